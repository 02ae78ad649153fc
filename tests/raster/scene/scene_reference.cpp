/*
 * Software reference for the rasterizer tests. Decompose splits each primitive into triangles,
 * each with a provoking vertex. Triangle culls each triangle and interpolates depth and colour at
 * the pixel centres that CoverTriangle selects on an exact integer grid. Fragment then runs the
 * scissor, stipple, alpha, stencil and depth tests into each pixel's RefPixel record. When a
 * result is too close to call, such as alpha near its reference or depths within epsilon on
 * different surfaces, the pixel is marked ambiguous and the comparison skips it. Clear sets every
 * pixel's initial colour and stencil, and Retarget resizes and resets the pixels.
 */
#include "tests/raster/scene/scene_reference.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <utility>

namespace scene_test {

namespace {

// v on the grid of 2^-12, as an integer number of grid steps.
bool OnGrid(double v, int64_t *out) {
  const double scaled = v * 4096.0;
  const double whole = nearbyint(scaled);
  // Rejects values that are not exact multiples of 2^-12 and caps magnitudes at 1e12 steps. For
  // example, 3.5 gives 14336, while 0.1 is rejected.
  if (whole != scaled || fabs(whole) > 1e12) return false;
  *out = int64_t(whole);
  return true;
}

// Shared by the alpha, stencil and depth tests. Any function not listed, GL_ALWAYS among them,
// passes.
bool Compare(GLenum func, double a, double b) {
  switch (func) {
    case GL_NEVER: return false;
    case GL_LESS: return a < b;
    case GL_EQUAL: return a == b;
    case GL_LEQUAL: return a <= b;
    case GL_GREATER: return a > b;
    case GL_NOTEQUAL: return a != b;
    case GL_GEQUAL: return a >= b;
    default: return true;
  }
}

// A name for the triangle's depth plane: the same vertices give the same
// depths, bit for bit, in the driver as here.
uint64_t SurfaceOf(const SceneVertex *v[3]) {
  // Hashes the raw bytes of each vertex's x, y and z, so identical coordinates always give the
  // same name.
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < 3; i++) {
    const double coords[3] = {v[i]->x, v[i]->y, v[i]->z};
    uint8_t bytes[sizeof coords];
    memcpy(bytes, coords, sizeof coords);
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  // Setting the low bit keeps the name nonzero, because RefPixel.surface uses 0 for depths that
  // have no surface.
  return h | 1;
}

}  // namespace

// On an off-grid coordinate, records one failure and marks the triangle invalid, so Covers then
// rejects every pixel.
bool CoverTriangle::Set(const double a[2], const double b[2], const double c[2]) {
  const double *in[3] = {a, b, c};
  for (int k = 0; k < 3; k++)
    for (int d = 0; d < 2; d++)
      if (!OnGrid(in[k][d], &p_[k][d])) {
        ADD_FAILURE() << "vertex coordinate " << in[k][d] << " is off the reference's grid";
        return valid_ = false;
      }
  // Three compare-and-swaps sort the vertex indexes by ascending y.
  lo_ = 0, mid_ = 1, hi_ = 2;
  if (p_[lo_][1] > p_[mid_][1]) std::swap(lo_, mid_);
  if (p_[mid_][1] > p_[hi_][1]) std::swap(mid_, hi_);
  if (p_[lo_][1] > p_[mid_][1]) std::swap(lo_, mid_);
  // The cross product of lo→mid with lo→hi. It is positive when mid lies right of the long edge,
  // as with mid at (1, 0) and hi at (0, 1) from lo, and zero for a degenerate triangle.
  side_ = (p_[mid_][0] - p_[lo_][0]) * (p_[hi_][1] - p_[lo_][1]) -
          (p_[mid_][1] - p_[lo_][1]) * (p_[hi_][0] - p_[lo_][0]);
  return valid_ = true;
}

bool CoverTriangle::Covers(int32_t i, int32_t j) const {
  if (!valid_) return false;
  const int64_t(*p)[2] = p_;
  // Pixel centres on the same grid: pixel 3 gives 3 × 4096 + 2048 = 14336, which is 3.5 steps.
  const int64_t xc = int64_t(i) * 4096 + 2048, yc = int64_t(j) * 4096 + 2048;
  // Rows are half-open: a centre exactly at the lowest vertex's y is excluded, while one at the
  // highest vertex's y is included.
  if (!(yc > p[lo_][1] && yc <= p[hi_][1])) return false;
  // Positive: the centre lies right of the edge from e0 up to e1 on its row.
  auto right = [&](int e0, int e1) {
    return (xc - p[e0][0]) * (p[e1][1] - p[e0][1]) - (yc - p[e0][1]) * (p[e1][0] - p[e0][0]);
  };
  if (side_ == 0) return false;
  const int64_t longEdge = right(lo_, hi_);
  // Centres at or below mid's y are bounded by the lower short edge, and centres above it by the
  // upper short edge.
  const bool low = yc <= p[mid_][1];
  const int s0 = low ? lo_ : mid_, s1 = low ? mid_ : hi_;
  const int64_t shortEdge = right(s0, s1);
  const int64_t leftEdge = side_ > 0 ? longEdge : shortEdge;
  const int64_t rightEdge = side_ > 0 ? shortEdge : longEdge;
  // The left edge is strict and the right edge inclusive. A centre lying exactly on an edge shared
  // by two triangles is therefore taken by only one of them.
  return leftEdge > 0 && rightEdge <= 0;
}

bool Covers(const double a[2], const double b[2], const double c[2], int32_t i, int32_t j) {
  CoverTriangle t;
  return t.Set(a, b, c) && t.Covers(i, j);
}

std::vector<TriangleIndexes> Decompose(GLenum mode, int32_t n) {
  std::vector<TriangleIndexes> out;
  Decompose(mode, n, &out);
  return out;
}

// Clears the output first, so a reused vector holds only this primitive's triangles. The fourth
// index is the provoking vertex. Odd strip triangles swap their first two indexes to keep the
// winding: n = 5 gives (0,1,2), (2,1,3) and (2,3,4). Any other mode yields no triangles.
void Decompose(GLenum mode, int32_t n, std::vector<TriangleIndexes> *triangles) {
  std::vector<TriangleIndexes> &out = *triangles;
  out.clear();
  switch (mode) {
    case GL_TRIANGLES:
      for (int32_t i = 0; i + 2 < n; i += 3) out.push_back({i, i + 1, i + 2, i + 2});
      break;
    case GL_TRIANGLE_STRIP:
      for (int32_t i = 0; i + 2 < n; i++)
        out.push_back(i & 1 ? TriangleIndexes{i + 1, i, i + 2, i + 2}
                            : TriangleIndexes{i, i + 1, i + 2, i + 2});
      break;
    case GL_TRIANGLE_FAN:
      for (int32_t i = 1; i + 1 < n; i++) out.push_back({0, i, i + 1, i + 1});
      break;
    case GL_QUADS:
      for (int32_t i = 0; i + 3 < n; i += 4) {
        out.push_back({i, i + 1, i + 2, i + 3});
        out.push_back({i, i + 2, i + 3, i + 3});
      }
      break;
    // Each quad i, i+1, i+3, i+2 is split along its i→i+3 diagonal, and vertex i+3 provokes both
    // halves.
    case GL_QUAD_STRIP:
      for (int32_t i = 0; i + 3 < n; i += 2) {
        out.push_back({i, i + 1, i + 3, i + 3});
        out.push_back({i, i + 3, i + 2, i + 3});
      }
      break;
    case GL_POLYGON:
      for (int32_t i = 1; i + 1 < n; i++) out.push_back({0, i, i + 1, 0});
      break;
    default:
      break;
  }
}

SceneReference::SceneReference(const SceneTarget &target)
    : t_(target), pixels_(size_t(target.width) * target.height) {}

void SceneReference::Retarget(const SceneTarget &target) {
  t_ = target;
  pixels_.assign(size_t(target.width) * target.height, RefPixel{});
}

// colors must hold width × height entries in pixel order. The stencil value is masked to
// stencilBits, so 0x1FF with 8 bits becomes 0xFF.
void SceneReference::Clear(const std::vector<uint32_t> &colors, uint32_t stencil) {
  for (size_t i = 0; i < pixels_.size(); i++) {
    pixels_[i] = RefPixel{};
    pixels_[i].initial = colors[i];
    pixels_[i].stencil = stencil & ((1u << t_.stencilBits) - 1);
  }
}

// Flips y for top-down drawables. The epsilon is subtracted so that flipped coordinates line up
// with the target's viewport epsilon.
double SceneReference::DeviceY(double y) const {
  return t_.yInverted ? double(t_.height) - t_.epsilon - y : y;
}

void SceneReference::Draw(const SceneStep &step) {
  const std::vector<SceneVertex> &v = step.primitive.v;
  Decompose(step.primitive.mode, int32_t(v.size()), &triangles_);
  for (const TriangleIndexes &t : triangles_)
    Triangle(step.state, &v[t.a], &v[t.b], &v[t.c], &v[t.provoking]);
}

void SceneReference::Triangle(const SceneState &s, const SceneVertex *a, const SceneVertex *b,
                              const SceneVertex *c, const SceneVertex *provoking) {
  // Facing is taken from the unflipped GL coordinates, so inverting y does not change which faces
  // are culled. A zero-area triangle draws nothing.
  const double glArea = (b->x - a->x) * (c->y - a->y) - (c->x - a->x) * (b->y - a->y);
  if (glArea == 0) return;
  const bool front = (s.frontFace == GL_CCW) == (glArea > 0);
  if (s.cull && (s.cullFace == GL_FRONT_AND_BACK || (s.cullFace == GL_FRONT) == front)) return;

  const SceneVertex *v[3] = {a, b, c};
  // RGBA colours outside [0, 1] are reported because nothing here clamps them.
  for (const SceneVertex *w : {a, b, c, provoking})
    for (int k = 0; k < 4 && t_.format.rgba; k++)
      if (w->c[k] < 0 || w->c[k] > 1) ADD_FAILURE() << "colours are clamped: keep them in [0, 1]";
  double p[3][2];
  for (int k = 0; k < 3; k++) p[k][0] = v[k]->x, p[k][1] = DeviceY(v[k]->y);
  // Gradients are solved in device coordinates so that they apply directly to centre offsets from
  // vertex 0.
  const double det = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) -
                     (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
  auto plane = [&](double v0, double v1, double v2, double *ddx, double *ddy) {
    *ddx = ((v1 - v0) * (p[2][1] - p[0][1]) - (v2 - v0) * (p[1][1] - p[0][1])) / det;
    *ddy = ((v2 - v0) * (p[1][0] - p[0][0]) - (v1 - v0) * (p[2][0] - p[0][0])) / det;
  };
  double dzdx, dzdy;
  plane(a->z, b->z, c->z, &dzdx, &dzdy);
  double dcdx[4], dcdy[4];
  for (int k = 0; k < 4; k++) plane(a->c[k], b->c[k], c->c[k], &dcdx[k], &dcdy[k]);
  // For example, a factor of 1 with slopes 0.01 and 0.02, plus 2 units with an offsetUnit of
  // 2^-16, gives 0.02 + 2^-15.
  const double offset =
      s.offset ? s.factor * std::max(fabs(dzdx), fabs(dzdy)) + s.units * t_.offsetUnit : 0;
  const uint64_t surface = SurfaceOf(v);

  // Centres covered lie inside the bounding box.
  const auto lowest = [&](int d) { return std::min({p[0][d], p[1][d], p[2][d]}); };
  const auto highest = [&](int d) { return std::max({p[0][d], p[1][d], p[2][d]}); };
  // The box is widened by one pixel on each side and clipped to the target.
  const int32_t x0 = int32_t(std::max(0.0, floor(lowest(0)) - 1));
  const int32_t x1 = int32_t(std::min(double(t_.width), ceil(highest(0)) + 1));
  const int32_t y0 = int32_t(std::max(0.0, floor(lowest(1)) - 1));
  const int32_t y1 = int32_t(std::min(double(t_.height), ceil(highest(1)) + 1));
  // The vertices go to the grid once; a vertex off it fails once a triangle.
  CoverTriangle cover;
  // An empty box skips Set altogether. A failed Set returns here, so there is one failure per
  // triangle and no pixels.
  if (x0 < x1 && y0 < y1 && !cover.Set(p[0], p[1], p[2])) return;
  for (int32_t row = y0; row < y1; row++)
    for (int32_t x = x0; x < x1; x++) {
      if (!cover.Covers(x, row)) continue;
      const double dx = x + 0.5 - p[0][0], dy = row + 0.5 - p[0][1];
      double color[4];
      for (int k = 0; k < 4; k++)
        color[k] = s.smooth ? a->c[k] + dcdx[k] * dx + dcdy[k] * dy : provoking->c[k];
      double z = a->z + dzdx * dx + dzdy * dy + offset;
      bool exact = false;
      // When offset is on, a clamped depth is flagged exact: Fragment compares it bit for bit and
      // stores it with no surface.
      if (z <= 0) z = 0, exact = s.offset;
      if (z >= 1) z = 1, exact = s.offset;
      Fragment(s, x, row, color, z, exact, surface);
    }
}

// The tests run in this order: scissor, stipple, alpha, stencil, depth. Stencil ops run only on a
// stencil fail, a depth fail or a pass, never after an earlier rejection.
void SceneReference::Fragment(const SceneState &s, int32_t x, int32_t row, const double color[4],
                              double z, bool exactDepth, uint64_t surface, double zSlack) {
  RefPixel &p = At(x, row);
  const int32_t glx = x, gly = GlRow(row);
  if (s.scissor && !(glx >= s.box[0] && glx < s.box[0] + s.box[2] && gly >= s.box[1] &&
                     gly < s.box[1] + s.box[3]))
    return;
  if (s.stipple) {
    // The pattern is 32 × 32 bits, four bytes per row, with the most significant bit first. For
    // example, glx 10 uses byte 1, bit 5.
    const uint8_t byte = s.pattern[(gly & 31) * 4 + (glx & 31) / 8];
    if (!((byte >> (7 - (glx & 7))) & 1)) return;
  }
  if (s.alphaTest && t_.format.rgba && s.alphaFunc != GL_ALWAYS && s.alphaFunc != GL_NEVER) {
    // An alpha within kAlphaEpsilon of the reference could round either way in the driver, so the
    // pixel is marked ambiguous.
    if (fabs(color[3] - s.alphaRef) < kAlphaEpsilon) {
      p.ambiguous = true;
      return;
    }
  }
  if (s.alphaTest && t_.format.rgba && !Compare(s.alphaFunc, color[3], s.alphaRef)) return;

  const uint32_t stencilMax = (1u << t_.stencilBits) - 1;
  auto stencilOp = [&](GLenum op) {
    if (!s.stencil.on) return;
    uint32_t value = p.stencil;
    switch (op) {
      case GL_ZERO: value = 0; break;
      // The reference value is clamped to the stencil range. Every result, including an inverted
      // one, is then limited to the bits that both writeMask and the range allow.
      case GL_REPLACE: value = std::min(s.stencil.ref, stencilMax); break;
      case GL_INCR: value = value < stencilMax ? value + 1 : value; break;
      case GL_DECR: value = value > 0 ? value - 1 : 0; break;
      case GL_INVERT: value = ~value; break;
      default: break;
    }
    const uint32_t mask = s.stencil.writeMask & stencilMax;
    p.stencil = (p.stencil & ~mask) | (value & mask);
  };
  if (s.stencil.on) {
    // Compares the reference and the stored value, both masked with the test mask.
    const uint32_t ref = std::min(s.stencil.ref, stencilMax) & s.stencil.mask;
    if (!Compare(s.stencil.func, double(ref), double(p.stencil & s.stencil.mask))) {
      stencilOp(s.stencil.fail);
      return;
    }
  }
  if (s.depthTest) {
    // Equal depths are compared exactly only when both lie on the same surface, or when an exact
    // depth meets a pixel that has no surface.
    const bool exactPair = (exactDepth && p.surface == 0) || surface == p.surface;
    bool pass;
    if (s.depthFunc == GL_NEVER || s.depthFunc == GL_ALWAYS) {
      pass = s.depthFunc == GL_ALWAYS;
    } else if (z == p.depth && exactPair) {
      pass = Compare(s.depthFunc, z, z);
    } else if (fabs(z - p.depth) < t_.DepthEpsilon() + zSlack + p.depthSlack || z == p.depth) {
      p.ambiguous = true;
      return;
    } else {
      pass = Compare(s.depthFunc, z, p.depth);
    }
    if (!pass) {
      stencilOp(s.stencil.zfail);
      return;
    }
    if (s.depthWrite) {
      p.depth = z;
      p.surface = exactDepth ? 0 : surface;
      p.depthSlack = zSlack;
    }
  }
  stencilOp(s.stencil.zpass);
  p.drawn = true;
  p.writes++;
  // The last fragment to pass wins. Its colour is stored in buffer units, and writes counts how
  // many fragments landed.
  for (int k = 0; k < 4; k++) p.color[k] = color[k] * t_.scale[k];
}

}  // namespace scene_test
