// The flat fill as a table: every span length from 1 to 10 starting at
// every address alignment, for 1-, 2- and 4-byte pixels, dithered or not,
// walked left to right and right to left; and the same with the MMX group
// stores on 2- and 4-byte pixels.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "raster/s_shader.h"
#include "tests/codegen/span/span_fixture.h"

namespace span_test {
namespace {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::Tri;
using scene_test::V;

// Rows 2..2 + n hold spans of 1 to n + 1 pixels from column x (left to
// right) or ending at column x + n (right to left, the mirror image about
// x + n / 2 + 0.5).
SceneStep Staircase(const SceneState &s, int32_t x, bool rightToLeft, int32_t n = 10) {
  const double near = x + 0.25, far = x + n + 0.75, bottom = 2.5 + n;
  const double a = rightToLeft ? far : near, c = rightToLeft ? near : far;
  return Tri(s, V(a, 2, 0.5, 0.8, 0.3, 0.55), V(a, bottom, 0.5, 0.8, 0.3, 0.55),
             V(c, bottom, 0.5, 0.8, 0.3, 0.55));
}

std::set<std::pair<int32_t, int32_t>> Covered(const Image &im, const Image &cleared) {
  std::set<std::pair<int32_t, int32_t>> out;
  for (int32_t y = 0; y < kHeight; y++)
    for (int32_t x = 0; x < kWidth; x++)
      if (im.color[y * kWidth + x] != cleared.color[y * kWidth + x]) out.insert({x, y});
  return out;
}

// The x87 tag word: 0xFFFF when every register is empty, as C code expects
// the floating-point stack after a call. MMX use without emms leaves it 0.
uint16_t X87Tags() {
  struct {
    uint16_t control, pad0, status, pad1, tags, pad2;
    uint32_t rest[4];
  } env;
  asm volatile("fnstenv %0" : "=m"(env));
  asm volatile("fldcw %0" : : "m"(env.control));  // fnstenv masked the exceptions
  return env.tags;
}

class FlatFillTest : public SpanSceneTest {
 protected:
  // Every span length from 1 to n + 1 at every alignment; `mmx` keeps the
  // processor's MMX flag.
  void Table(const std::vector<const ColorFormat *> &formats, bool mmx, int32_t n);
};

void FlatFillTest::Table(const std::vector<const ColorFormat *> &formats, bool mmx, int32_t n) {
  for (const ColorFormat *f : formats)
    for (bool dith : {false, true}) {
      ASSERT_TRUE(mmx ? OpenMmx(*f, 16) : OpenPlain(*f, 16));
      dither = dith;
      // Each drawing clears every pixel of the reference first.
      SceneReference ref(Target());
      SceneState s;
      s.smooth = false;
      for (int32_t x = 0; x < 8; x++) {
        std::set<std::pair<int32_t, int32_t>> covered[2];
        for (bool rtl : {false, true}) {
          const std::vector<SceneStep> steps =
              scene_test::ForFormat({Staircase(s, 20 + x, rtl, n)}, *f);
          const std::string what = std::string(f->name) + (mmx ? ", MMX" : "") +
                                   (dith ? ", dithered" : "") + ", column " +
                                   std::to_string(20 + x) +
                                   (rtl ? ", right to left" : ", left to right");
          const Image gen = DrawOn(Path::kGenerated, steps, &ref);
          EXPECT_EQ(X87Tags(), 0xFFFF) << what;
          ASSERT_EQ(Flags() & (__GL_SHADE_ITERATE_COLOR | __GL_SHADE_DEPTH_TEST), 0u);
          if (dith) {
            ExpectDitherModel(ref, steps[0], true, what);
          } else {
            const Image generic = DrawOn(Path::kGeneric, steps);
            EXPECT_EQ(gen.color, generic.color) << what;
          }
          covered[rtl] = Covered(gen, DrawOn(Path::kGeneric, {}));
          EXPECT_GE(covered[rtl].size(), size_t((n + 1) * (n + 2) / 2)) << what;
        }
        // Column i of one is column 2 (20 + x) + n - i of the other.
        std::set<std::pair<int32_t, int32_t>> mirrored;
        for (const auto &p : covered[0]) mirrored.insert({2 * (20 + x) + n - p.first, p.second});
        EXPECT_EQ(mirrored, covered[1]) << f->name << ", column " << 20 + x;
      }
      Close();
    }
}

TEST_F(FlatFillTest, StoresEveryLengthAtEveryAlignment) {
  Table({&kRgbFormats[0], &kIndexFormats[0], &kRgbFormats[2], &kRgbFormats[5]}, false, 10);
}

// With MMX the groups go out by movq: the same pixels, and the x87 stack
// empty again when the triangle returns. On 5-6-5 the spans stay short
// enough for the x86 part behind the MMX body's size test.
TEST_F(FlatFillTest, WithMmxStoresTheSamePixelsAndEmptiesTheMmxState) {
  Table({&kRgbFormats[2], &kRgbFormats[5]}, true, 5);
}

}  // namespace
}  // namespace span_test
