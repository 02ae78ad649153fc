/*
 * Draws blended scenes and compares the generated path's pictures with the generic path's.
 * DrawBlend clears, paints a fixed background of one-pixel columns through the scissor and keeps a
 * copy of it. It then applies, validates and sends each step, forcing the generated triangle first
 * when that path is asked for. ExpectNear compares two such images channel by channel, skips
 * pixels close to any triangle edge, and lists the first eight differing pixels with their
 * background value. background_ is filled only by DrawBlend, so Background reads the last draw's
 * background.
 */
#include "tests/codegen/mmx_blend/blend_fixture.h"

#include <math.h>
#include <stdlib.h>

#include <sstream>

namespace blend_test {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::Tri;
using scene_test::V;

const std::vector<Pair> kAdmittedPairs = {{GL_SRC_ALPHA, GL_ZERO},
                                          {GL_SRC_ALPHA, GL_ONE},
                                          {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                          {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
                                          {GL_SRC_ALPHA_SATURATE, GL_ONE}};

SceneState Blended(GLenum src, GLenum dst, bool smooth) {
  SceneState s;
  s.smooth = smooth;
  s.blend = true;
  s.blendSrc = src;
  s.blendDst = dst;
  return s;
}

std::vector<SceneStep> BlendLayers(const SceneState &s) {
  return {Tri(s, V(0.75, 1.25, 0.5, 0.9, 0.1, 0.3, 0.0), V(40.25, 1.75, 0.5, 0.05, 0.95, 0.6, 1.0),
              V(1.25, 30.75, 0.5, 0.4, 0.5, 1.0, 0.5)),
          Tri(s, V(62.75, 1.25, 0.5, 0.0, 0.3, 0.95, 0.8), V(63.25, 46.75, 0.5, 1.0, 0.7, 0.02, 0.1),
              V(30.25, 24.75, 0.5, 0.6, 0.0, 0.5, 1.0)),
          Tri(s, V(3.25, 46.75, 0.5, 0.25, 0.75, 0.125, 0.3), V(58.25, 46.25, 0.5, 1.0, 1.0, 1.0, 0.9),
              V(30.75, 33.25, 0.5, 0.1, 0.9, 0.4, 0.6))};
}

Image BlendTest::DrawBlend(Path path, const std::vector<SceneStep> &steps) {
  scene_test::SceneReference &ref = Scratch();
  // Set before the clears, which GL dithers too, so both paths blend over the same background for
  // a given setting.
  dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
  ClearAll(&ref);
  // Columns one pixel wide and eight tall, so that neighbours in a group
  // differ, in colours from black to white, every channel at both ends of
  // its range somewhere.
  glEnable(GL_SCISSOR_TEST);
  for (int32_t by = 0; by < kHeight / 8; by++)
    for (int32_t x = 0; x < kWidth; x++) {
      // Each divisor is its modulus minus one, so every channel reaches both 0 and 1 somewhere;
      // for example by = 0, x = 1 gives n = 1 and the colour (5/6, 3/10, 2/4).
      const int32_t n = by * 5 + x;
      glClearColor(GLfloat((n * 5) % 7) / 6, GLfloat((n * 3) % 11) / 10, GLfloat((n * 7) % 5) / 4, 1);
      glScissor(x, by * 8, 1, 8);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  glDisable(GL_SCISSOR_TEST);
  // Taken before any step, so it is exactly the destination every blend in the scene reads.
  background_ = Snapshot().color;
  for (const SceneStep &step : steps) {
    Apply(step.state);
    Validate();
    if (path == Path::kGenerated) {
      // Comes after Validate, which would otherwise pick the routine itself; the expectation
      // checks that the generated triangle could be installed for this state.
      EXPECT_TRUE(__glForceGeneratedTriangle(gc, GL_FALSE));
    }
    Send(step.primitive);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glDisable(GL_BLEND);
  return Snapshot();
}

namespace {

int64_t Channel(const ColorFormat &f, uint32_t pixel, int k) {
  // Masks the channel, then shifts it down by the mask's trailing zeros: mask 0xF800 on a pixel
  // 0xFFFF gives 31. Each mask must be nonzero.
  return (pixel & f.masks[k]) >> __builtin_ctz(f.masks[k]);
}

// A triangle's edges, each from a to a + (dx, dy), with their lengths.
struct Edges {
  double ax[3], ay[3], dx[3], dy[3], len[3];
  explicit Edges(const scene_test::SceneVertex *v) {
    for (int k = 0; k < 3; k++) {
      const auto &a = v[k], &b = v[(k + 1) % 3];
      ax[k] = a.x, ay[k] = a.y, dx[k] = b.x - a.x, dy[k] = b.y - a.y;
      len[k] = hypot(dx[k], dy[k]);
    }
  }
};

// The distance of the pixel centre from the nearest edge.
double EdgeDistance(const Edges &e, double px, double py) {
  // Starts above any distance inside the window.
  double best = 1e9;
  for (int k = 0; k < 3; k++)
    best = fmin(best, fabs(e.dx[k] * (py - e.ay[k]) - e.dy[k] * (px - e.ax[k])) / e.len[k]);
  return best;
}

}  // namespace

void BlendTest::ExpectNear(const Image &gen, const Image &generic,
                           const std::vector<SceneStep> &steps, int64_t tolerance,
                           const std::string &what) {
  int wrong = 0, judged = 0;
  std::ostringstream first;
  std::vector<Edges> edges;  // once a call, not once a pixel
  for (const SceneStep &s : steps) edges.emplace_back(s.primitive.v.data());
  for (int32_t row = 0; row < kHeight; row++)
    for (int32_t x = 0; x < kWidth; x++) {
      // Window rows count up from the bottom in GL coordinates.
      const double px = x + 0.5, py = kHeight - row - 0.5;
      bool edge = false;
      for (const Edges &e : edges)
        edge = edge || EdgeDistance(e, px, py) < 0.125 || EdgeDistance(e, px, row + 0.5) < 0.125;
      if (edge) continue;
      judged++;
      const size_t i = size_t(row) * kWidth + size_t(x);
      for (int k = 0; k < 3; k++) {
        const int64_t a = Channel(format, gen.color[i], k), b = Channel(format, generic.color[i], k);
        if (llabs(a - b) <= tolerance) continue;
        if (wrong++ < 8)
          first << "\n  pixel " << x << ", " << row << " channel " << k << ": " << a << ", generic "
                << b << ", background " << Channel(format, Background(x, row), k);
        // Counts each pixel once, at its first channel out of tolerance.
        break;
      }
    }
  // Keeps the edge skip from excluding so much that the comparison proves little.
  EXPECT_GT(judged, kWidth * kHeight / 2) << what;
  if (wrong) ADD_FAILURE() << what << ": " << wrong << " pixels differ by more than " << tolerance << first.str();
}

}  // namespace blend_test
