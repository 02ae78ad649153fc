// The SiS 6326 drawing model: triangles. Coverage is decided exactly on
// coordinates taken in units of 2^-24 pixel: each edge's crossing of the
// rows' centre lines is stepped from row to row as an exact quotient, so a
// row's covered pixels come as one span between the leftmost and rightmost
// crossing. Colour and texture terms are planes evaluated in double
// precision; depth is an integer plane (sis6326_model_depth.cpp).
#include <algorithm>
#include <cmath>

#include "platform/sis6326/sis6326_model.h"
#include "platform/sis6326/sis6326_model_exact.h"
#include "platform/sis6326/sis6326_model_internal.h"
#include "platform/sis6326/sis6326_model_raster.h"
#include "platform/sis6326/sis6326_model_texture.h"

namespace platform {
namespace {

constexpr double kUnit = 16777216.0;  // 2^24 units per pixel
constexpr int64_t kOne = int64_t(1) << 24;
constexpr int64_t kHalf = kOne / 2;

// A chip coordinate in units, floor(c × 2^24 + 0.5), with the 0.5 of the
// buffer frame added. From 0.5 up a float lies on the grid.
int64_t Units(float c) {
  const double scaled = double(c) * kUnit;
  if (std::fabs(c) >= 0.5f) return int64_t(scaled) + kHalf;
  const double x = scaled + 0.5;  // below 2^23 + 1/2 in magnitude
  const int whole = int(x);
  return int64_t(whole - (double(whole) > x ? 1 : 0)) + kHalf;
}

struct Point {
  int64_t x, y;
};

// By B3, pixel i of the row whose centre is cy is covered when some boundary
// crossing X at cy lies left of its centre and some at or right of it:
// min X < i + 1/2 <= max X. An edge from a to b (ay < by) crosses every
// centre line in [ay, by], ends included, at X = ax + (cy - ay)·dx/dy; a
// horizontal edge on a centre line crosses it at both ends, which the other
// two edges cross there too. In pixel indices each crossing counts as
// floor(X - 1/2): the row's span runs from the smaller plus one to the
// larger. With the vertices sorted by y, the long edge crosses every row
// and the upper or the lower short edge the other side.
// The crossing is kept as its pixel index and the rest: base + q = pixel ×
// 2^24 + fraction, q's remainder r in [0, dy). The remainder fits 32 bits
// when dy < 2^31 (an edge under 128 pixels tall), as in most triangles.
template <class Rest>
struct Edge {
  int pixel;          // floor((ax - 1/2 + q) / 2^24), q = floor((cy - ay)·dx / dy)
  uint32_t fraction;  // (ax - 1/2 + q) mod 2^24
  Rest r, d;
  int stepPixel = 0;  // the same parts of a row's step, 2^24·dx / dy
  uint32_t stepFraction = 0;
  Rest stepR = 0;

  // Its crossing of row `first` onwards (first <= last, both crossed).
  Edge(Point a, Point b, int first, int last) {
    // (cy - ay) lies in [0, dy] on the rows crossed, and dy >= 2^24 when there
    // are two of them: each quotient is at most |dx| < 2^51.
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const Quotient at = DivideProduct(dx, int64_t(first) * kOne + kHalf - a.y, dy);
    const int64_t crossing = a.x - kHalf + at.q;
    pixel = int(FloorPixel(crossing));
    fraction = uint32_t(crossing & (kOne - 1));
    r = Rest(at.r);
    d = Rest(dy);
    if (last > first) {
      const Quotient step = DivideProduct(dx, kOne, dy);
      stepPixel = int(FloorPixel(step.q));
      stepFraction = uint32_t(step.q & (kOne - 1));
      stepR = Rest(step.r);
    }
  }
  void Next() {
    pixel += stepPixel;
    fraction += stepFraction;
    r += stepR;
    if (r >= d) r -= d, ++fraction;
    if (fraction >= uint32_t(kOne)) fraction -= uint32_t(kOne), ++pixel;
  }
};

// Rows first to last between the long edge and one short edge.
template <class Rest>
void WalkRows(Edge<Rest> &lng, Edge<Rest> &shrt, int first, int last, const ClipBox &clip, SpanList *spans) {
  Span *out = spans->Reserve(size_t(last - first + 1)), *const start = out;
  const int left = clip.left, right = clip.right - 1;
  uint32_t pixels = 0;
  int lo = spans->first, hi = spans->last;
  for (int j = first;; ++j) {
    const int x0 = lng.pixel, x1 = shrt.pixel;
    const int from = std::max(std::min(x0, x1) + 1, left), to = std::min(std::max(x0, x1), right);
    if (from <= to) {
      *out++ = {j, from, to};
      pixels += uint32_t(to - from + 1);
      lo = std::min(lo, from);
      hi = std::max(hi, to);
    }
    if (j == last) break;
    lng.Next();
    shrt.Next();
  }
  spans->count += size_t(out - start);
  spans->pixels += pixels;
  spans->first = lo;
  spans->last = hi;
}

// The rows rowLo to rowHi of the triangle with vertices o sorted by y: the
// long edge runs from the first to the last, the upper short edge to the
// middle one's row, the lower one below it.
template <class Rest>
void WalkTriangle(const Point o[3], int rowLo, int rowHi, const ClipBox &clip, SpanList *spans) {
  const int upperLast = int(std::clamp<int64_t>(FloorPixel(o[1].y - kHalf), rowLo - 1, rowHi));
  Edge<Rest> lng(o[0], o[2], rowLo, rowHi);
  if (rowLo <= upperLast) {
    Edge<Rest> upper(o[0], o[1], rowLo, upperLast);
    WalkRows(lng, upper, rowLo, upperLast, clip, spans);
  }
  if (upperLast < rowHi) {
    if (rowLo <= upperLast) lng.Next();
    Edge<Rest> lower(o[1], o[2], upperLast + 1, rowHi);
    WalkRows(lng, lower, upperLast + 1, rowHi, clip, spans);
  }
}

// Planes through three values over buffer coordinates, for one triangle.
struct PlaneMaker {
  double x0, y0, ax, ay, bx, by, det;

  PlaneMaker(const double x[3], const double y[3])
      : x0(x[0]), y0(y[0]), ax(x[1] - x[0]), ay(y[1] - y[0]), bx(x[2] - x[0]), by(y[2] - y[0]),
        det(ax * by - bx * ay) {}
  Plane Of(double v0, double v1, double v2) const {
    return {v0, ((v1 - v0) * by - (v2 - v0) * ay) / det, ((v2 - v0) * ax - (v1 - v0) * bx) / det, x0, y0};
  }
};

// The texture terms of a textured triangle (F3, F4): planes of A = S·Q,
// B = T·Q, C = Q (S, T and 1 without mode bit 9) and of the level-of-detail
// term.
void TexturePlanesOf(const SiS6326Event &e, const ChipVertex v[3], const PlaneMaker &planes, Plane out[kPlanes]) {
  bool perspective = (StateWord(e, 0x8A00) & (1u << 9)) != 0;
  double a[3], b[3], c[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = perspective ? double(v[k].q) : 1.0;
    a[k] = double(v[k].s) * c[k];
    b[k] = double(v[k].t) * c[k];
  }
  const Plane pa = planes.Of(a[0], a[1], a[2]), pb = planes.Of(b[0], b[1], b[2]), pc = planes.Of(c[0], c[1], c[2]);
  int width, height;
  Level0Size(e, &width, &height);
  double term[3];
  for (int k = 0; k < 3; ++k) {
    Gradients g = {NarrowFloat(a[k]), NarrowFloat(pa.dx), NarrowFloat(pa.dy),
                   NarrowFloat(b[k]), NarrowFloat(pb.dx), NarrowFloat(pb.dy),
                   NarrowFloat(c[k]), NarrowFloat(pc.dx), NarrowFloat(pc.dy)};
    term[k] = double(VertexTerm(g, float(width), float(height)));
  }
  out[kPlaneS] = pa;
  out[kPlaneT] = pb;
  out[kPlaneQ] = pc;
  out[kPlaneTerm] = planes.Of(term[0], term[1], term[2]);
}

bool CommandValid(uint32_t command) {
  uint32_t rest = command & ~0x80u;
  for (uint32_t shade : {0x40000u, 0x100000u})
    for (uint32_t kind : {0x500u, 0x600u})
      if (rest == (0x6002u | shade | kind)) return true;
  return false;
}

// Vertex order and the side bit on the chips that take ordered vertices (B4).
bool CheckOrder(const SiS6326Event &e, const ChipVertex v[3], Judge &judge) {
  if (judge.quiet) return true;  // a footprint: the order changes no pixel
  bool side = (e.value & 0x80) != 0;
  if (!ChipTakesOrderedVertices()) {
    if (side) return judge.Fail("B4", "side bit 0x80 set on a chip that takes any order");
    return true;
  }
  if (v[0].y > v[1].y || v[0].y > v[2].y || v[2].y < v[1].y)
    return judge.Fail("B4", "vertices not ordered top to bottom (y %g, %g, %g)", double(v[0].y),
                      double(v[1].y), double(v[2].y));
  double top = v[0].y, bottom = v[2].y;
  if (top == bottom) return true;
  double along = double(v[0].x) + (double(v[2].x) - v[0].x) * (double(v[1].y) - top) / (bottom - top);
  constexpr double kNear = 1.0 / 1024.0;
  if (double(v[1].x) < along - kNear && !side)
    return judge.Fail("B4", "middle vertex left of the long edge but side bit clear");
  if (double(v[1].x) > along + kNear && side)
    return judge.Fail("B4", "middle vertex right of the long edge but side bit set");
  return true;
}

}  // namespace

bool PrepareTriangle(const SiS6326Event &e, Judge &judge, SpanList *spans, TrianglePlanes *planes) {
  spans->Clear();
  if (!CommandValid(e.value)) return judge.Fail("C1", "triangle command 0x%X", e.value);
  ChipVertex v[3];
  for (int k = 0; k < 3; ++k)
    if (!ReadVertex(e, k, judge, &v[k])) return false;
  if (!CheckOrder(e, v, judge)) return false;
  if ((e.value & 0x40000) && (v[0].colourWord != v[1].colourWord || v[0].colourWord != v[2].colourWord))
    return judge.Fail("C1", "flat triangle with colour words 0x%08X, 0x%08X, 0x%08X", v[0].colourWord,
                      v[1].colourWord, v[2].colourWord);
  Point p[3];
  for (int k = 0; k < 3; ++k) p[k] = {Units(v[k].x), Units(v[k].y)};
  if (CompareProducts(p[1].x - p[0].x, p[2].y - p[0].y, p[1].y - p[0].y, p[2].x - p[0].x) == 0)
    return true;  // no area: nothing covered
  // Rows whose centre lies in (yMin, yMax], inside the clip rectangle.
  const ClipBox clip = ClipOf(e);
  const int64_t yMin = std::min({p[0].y, p[1].y, p[2].y}), yMax = std::max({p[0].y, p[1].y, p[2].y});
  const int rowLo = int(std::max<int64_t>(FloorPixel(yMin - kHalf) + 1, clip.top));
  const int rowHi = int(std::min<int64_t>(FloorPixel(yMax - kHalf), clip.bottom - 1));
  if (rowLo > rowHi || clip.left >= clip.right) return true;
  // Sorted by y as an insertion sort does, equal ones kept in order.
  Point o[3] = {p[0], p[1], p[2]};
  if (o[1].y < o[0].y) std::swap(o[0], o[1]);
  if (o[2].y < o[1].y) {
    std::swap(o[1], o[2]);
    if (o[1].y < o[0].y) std::swap(o[0], o[1]);
  }
  if (o[2].y - o[0].y < (int64_t(1) << 31))
    WalkTriangle<uint32_t>(o, rowLo, rowHi, clip, spans);
  else
    WalkTriangle<uint64_t>(o, rowLo, rowHi, clip, spans);
  if (spans->empty()) return true;
  double x[3], y[3];
  for (int k = 0; k < 3; ++k) {
    x[k] = double(p[k].x) / kUnit;
    y[k] = double(p[k].y) / kUnit;
  }
  const PlaneMaker maker(x, y);
  Plane *plane = planes->plane;
  plane[kPlaneA] = maker.Of(v[0].a, v[1].a, v[2].a);
  plane[kPlaneR] = maker.Of(v[0].r, v[1].r, v[2].r);
  plane[kPlaneG] = maker.Of(v[0].g, v[1].g, v[2].g);
  plane[kPlaneB] = maker.Of(v[0].b, v[1].b, v[2].b);
  planes->depth = DepthPlaneOf(v, Depth16(e) ? kDepthScale16 : kDepthScale32);
  planes->textured = Textured(e.value);
  if (planes->textured)
    TexturePlanesOf(e, v, maker, plane);
  else
    for (int k = kPlaneS; k <= kPlaneTerm; ++k) plane[k] = {0, 0, 0, 0, 0};
  return true;
}

}  // namespace platform
