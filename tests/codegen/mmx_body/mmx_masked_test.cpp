// Groups where only some pixels pass the depth test: columns already drawn
// nearer (every second, every third, or a scattered set) block the pixels
// of steep gradients behind them, so every group stores its passing pixels
// alone in every pattern. Each passing pixel must get its own colour: a
// neighbour's differs by several units, which the comparison with the
// x86/x87 part would see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/codegen/mmx_body/mmx_fixture.h"

namespace mmx_test {
namespace {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::Tri;
using scene_test::V;

struct Blocking {
  const char *name;
  bool (*near)(int32_t column);
};

const Blocking kBlockings[] = {
    {"every second column", [](int32_t c) { return c % 2 == 0; }},
    {"every third column", [](int32_t c) { return c % 3 == 1; }},
    {"scattered columns", [](int32_t c) { return ((c * 37 + 11) % 7) < 3; }},
};

// One-pixel columns near the viewer, then bands eight pixels wide whose red
// and green run from 0 to 1 across the band (several units a pixel), walked
// left to right in the upper rows and right to left in the lower ones.
std::vector<SceneStep> Scene(const SceneState &s, const Blocking &b) {
  std::vector<SceneStep> steps;
  for (int32_t c = 0; c < kWidth; c++) {
    if (!b.near(c)) continue;
    steps.push_back(Tri(s, V(c, 0, 0.1, 0, 0, 1), V(c + 1, 0, 0.1, 0, 0, 1), V(c, kHeight, 0.1, 0, 0, 1)));
    steps.push_back(
        Tri(s, V(c + 1, 0, 0.1, 0, 0, 1), V(c + 1, kHeight, 0.1, 0, 0, 1), V(c, kHeight, 0.1, 0, 0, 1)));
  }
  const double half = kHeight / 2;
  for (int32_t x = 1; x + 8 < kWidth; x += 9) {
    steps.push_back(Tri(s, V(x, 0.5, 0.5, 0, 1, 0.5), V(x + 8.5, 0.5, 0.5, 1, 0, 0.5),
                        V(x, half - 0.5, 0.5, 0, 1, 0.5)));
    steps.push_back(Tri(s, V(x + 8.5, half + 0.5, 0.5, 1, 0, 0.5), V(x, kHeight - 0.5, 0.5, 0, 1, 0.5),
                        V(x + 8.5, kHeight - 0.5, 0.5, 1, 0, 0.5)));
  }
  return steps;
}

TEST_F(MmxBodyTest, PartlyBlockedGroupsStoreEachPassingPixel) {
  for (uint32_t depthBits : {16u, 32u})
    for (const ColorFormat *f : {&kRgbFormats[0], &kRgbFormats[2]})
      for (const Blocking &b : kBlockings) {
        ASSERT_TRUE(OpenMmx(*f, depthBits));
        SceneState s;
        s.depthTest = true;
        const std::vector<SceneStep> steps = Scene(s, b);
        bool leftToRight = false, rightToLeft = false;
        for (const SceneStep &st : steps)
          (span_test::RightToLeft(st.primitive.v.data()) ? rightToLeft : leftToRight) = true;
        ASSERT_TRUE(leftToRight && rightToLeft);
        const std::string what =
            std::string(f->name) + ", " + std::to_string(depthBits) + "-bit, " + b.name;
        const Image body = DrawPart(Part::kMmx, steps);
        ExpectNearGeneric(body, DrawPart(Part::kX86, steps), what);
        // Blocked columns keep the near colour; the others took the bands.
        int blocked = 0, drawn = 0;
        for (int32_t row = 1; row < kHeight - 1; row++)
          for (int32_t x = 2; x < kWidth - 8; x++) {
            const uint32_t near = body.color[x], here = body.color[row * kWidth + x];
            (b.near(x) ? blocked : drawn) += b.near(x) ? here == near : here != near;
          }
        EXPECT_GT(blocked, 0) << what;
        EXPECT_GT(drawn, 0) << what;
        Close();
      }
}

}  // namespace
}  // namespace mmx_test
