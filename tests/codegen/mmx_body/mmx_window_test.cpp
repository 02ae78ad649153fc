// Spans of at most four pixels are drawn as one window from their first
// pixel, those of five to eight (without texels, blending or 32-bit depth)
// as two windows, longer ones in the destination's aligned groups. Every
// route must give a pixel the same colour and depth: triangles whose planes
// change along x only, with one upright edge, so that every row starts on
// the same pixel and the rows run from one pixel to twelve and back; each
// column then holds one colour and one depth from its first row to its
// last, whichever route its rows took. Steep gradients make the group step
// differ from four pixel steps, at every start lane and in both walk
// directions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/codegen/mmx_body/mmx_fixture.h"

namespace mmx_test {
namespace {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::Tri;
using scene_test::V;

struct Slope {
  const char *name;
  double r0, r1, g0, g1, b0, b1;  // at the upright edge and at the far end
};

const Slope kSlopes[] = {
    {"rising", 0.05, 0.95, 0.85, 0.1, 0.3, 0.8},
    {"falling fast", 0.9, 0.0, 0.0, 1.0, 0.97, 0.11},
};

// A triangle in rows top..top + 11 whose upright edge at x, on its left or
// its right, is its long edge, so that its spans start there; the far
// vertex lies 12 pixels away at mid height.
// The start colours move by `shift`, so that over a sweep some pixels lie
// next to a step of the buffer's channels, where a different rounding of
// the words would show.
SceneStep Wedge(const SceneState &s, const Slope &sl, double shift, double x, int32_t top,
                bool uprightRight) {
  const double far = uprightRight ? x - 12 : x + 12;
  const double r = sl.r0 + shift, g = sl.g0 + shift, b = sl.b0 - shift;
  const scene_test::SceneVertex a = V(x, top, 0.2, r, g, b), b2 = V(x, top + 12, 0.2, r, g, b),
                                c = V(far, top + 6, 0.7, sl.r1, sl.g1, sl.b1);
  return uprightRight ? Tri(s, a, c, b2) : Tri(s, a, b2, c);
}

TEST_F(MmxBodyTest, ShortSpansTakeThePixelsOfLongerOnes) {
  for (uint32_t depthBits : {16u, 32u})
    for (const ColorFormat *f : {&kRgbFormats[0], &kRgbFormats[2]}) {
      // One context a format and depth: every drawing clears first.
      ASSERT_TRUE(OpenMmx(*f, depthBits));
      for (const Slope &sl : kSlopes)
        for (int32_t sweep = 0; sweep < 16; sweep++) {
          SceneState s;
          s.smooth = true;
          s.depthTest = true;
          s.depthFunc = GL_ALWAYS;
          // A band of rows for each start lane, with one wedge each way.
          std::vector<SceneStep> steps;
          bool leftToRight = false, rightToLeft = false;
          for (int32_t lane = 0; lane < 4; lane++)
            for (bool uprightRight : {false, true}) {
              const double x = (uprightRight ? 50.25 : 2.25) + lane;
              steps.push_back(Wedge(s, sl, 0.0043 * sweep, x, 12 * lane, uprightRight));
              (span_test::RightToLeft(steps.back().primitive.v.data()) ? rightToLeft
                                                                       : leftToRight) = true;
            }
          ASSERT_TRUE(leftToRight && rightToLeft);
          const std::string what = std::string(f->name) + ", " + std::to_string(depthBits) +
                                   "-bit, " + sl.name + " " + std::to_string(sweep);
          const Image cleared = DrawPart(Part::kMmx, {});
          const Image body = DrawPart(Part::kMmx, steps);
          // Per column of a band: the one colour and depth drawn there.
          std::map<int32_t, std::pair<uint32_t, uint32_t>> seen;
          int drawn = 0, wrong = 0;
          for (int32_t y = 0; y < kHeight; y++)
            for (int32_t x = 0; x < kWidth; x++) {
              const size_t i = size_t(y) * kWidth + x;
              if (body.color[i] == cleared.color[i] && body.depth[i] == cleared.depth[i]) continue;
              drawn++;
              const int32_t key = (y / 12) * kWidth + x;
              const auto here = std::make_pair(body.color[i], body.depth[i]);
              const auto it = seen.emplace(key, here).first;
              if (it->second != here && wrong++ < 6)
                ADD_FAILURE() << what << ": pixel " << x << ", " << y << " colour 0x" << std::hex
                              << here.first << " depth 0x" << here.second << ", above it colour 0x"
                              << it->second.first << " depth 0x" << it->second.second;
            }
          EXPECT_GT(drawn, 400) << what;
          ExpectNearGeneric(body, DrawPart(Part::kX86, steps), what);
        }
      Close();
    }
}

}  // namespace
}  // namespace mmx_test
