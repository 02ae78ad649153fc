// Smooth triangles whose three vertices carry one colour take the walks of
// a flat routine: they must leave the pixels the same triangles leave when
// shaded flat. The MMX body with and without dither and depth, and the
// x86/x87 part and the 32-bit routine without dither, in both walk
// directions; colours off the buffers' steps, so that dither shows, and at
// the ends of their range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/codegen/mmx_body/mmx_fixture.h"

namespace mmx_test {
namespace {

using scene_test::Tri;
using scene_test::V;

struct Route {
  const char *name;
  const ColorFormat *format;
  bool mmx;     // the MMX body, else the x86/x87 routine or part
  bool dither;  // the x86/x87 part fills one colour flat only without it
  bool depth;   // likewise without depth
};

std::vector<Route> Routes() {
  std::vector<Route> routes;
  for (const ColorFormat *f : {&kRgbFormats[0], &kRgbFormats[2]})
    for (bool dith : {false, true})
      for (bool depth : {false, true}) routes.push_back({"MMX body", f, true, dith, depth});
  for (const ColorFormat *f : {&kRgbFormats[2], &kRgbFormats[5]})
    routes.push_back({"x86/x87", f, false, false, false});
  return routes;
}

// Overlapping triangles each of one colour, walked either way, spans from
// one pixel to the window's width. The last carries channels at full
// scale and at 0, whose words lie past the ends of the channels' steps.
std::vector<SceneStep> OneColorEach(const SceneState &s) {
  const double c[4][3] = {{0.3, 0.71, 0.13}, {0.94, 0.08, 0.52}, {0.61, 0.37, 0.86}, {1, 0, 1}};
  return {Tri(s, V(0.5, 1.25, 0.8, c[0][0], c[0][1], c[0][2]),
              V(63.75, 17.5, 0.85, c[0][0], c[0][1], c[0][2]),
              V(9.25, 46.75, 0.9, c[0][0], c[0][1], c[0][2])),
          Tri(s, V(62.25, 3.5, 0.2, c[1][0], c[1][1], c[1][2]),
              V(37.5, 47, 0.25, c[1][0], c[1][1], c[1][2]),
              V(1.75, 29.25, 0.3, c[1][0], c[1][1], c[1][2])),
          Tri(s, V(21.5, 25.5, 0.5, c[2][0], c[2][1], c[2][2]),
              V(63.25, 44.75, 0.55, c[2][0], c[2][1], c[2][2]),
              V(2.25, 46.5, 0.6, c[2][0], c[2][1], c[2][2])),
          Tri(s, V(40.5, 0.75, 0.4, c[3][0], c[3][1], c[3][2]),
              V(30.25, 62.5, 0.45, c[3][0], c[3][1], c[3][2]),
              V(5.5, 12.25, 0.35, c[3][0], c[3][1], c[3][2]))};
}

TEST_F(MmxBodyTest, SmoothTrianglesOfOneColorLeaveTheFlatPixels) {
  for (const Route &r : Routes()) {
    const bool opened = r.mmx ? OpenMmx(*r.format, 16) : OpenPlain(*r.format, 16);
    ASSERT_TRUE(opened);
    dither = r.dither;
    SceneState s;
    s.depthTest = r.depth;
    s.depthFunc = GL_LEQUAL;
    const std::string what = std::string(r.name) + ", " + r.format->name +
                             (r.dither ? ", dithered" : "") + (r.depth ? ", depth" : "");
    Image images[2];
    for (bool smooth : {false, true}) {
      s.smooth = smooth;
      const std::vector<SceneStep> steps = OneColorEach(s);
      images[smooth] = r.mmx ? DrawPart(Part::kMmx, steps) : DrawOn(Path::kGenerated, steps);
    }
    int drawn = 0, differ = 0;
    for (size_t i = 0; i < images[0].color.size(); i++) {
      drawn += images[1].color[i] != images[1].color[0];
      if (images[0].color[i] == images[1].color[i] && images[0].depth[i] == images[1].depth[i])
        continue;
      if (differ++ < 6)
        ADD_FAILURE() << what << ": pixel " << i % scene_test::kWidth << ", "
                      << i / scene_test::kWidth << ": smooth 0x" << std::hex << images[1].color[i]
                      << ", flat 0x" << images[0].color[i];
    }
    EXPECT_GT(drawn, 1000) << what;
    Close();
  }
}

}  // namespace
}  // namespace mmx_test
