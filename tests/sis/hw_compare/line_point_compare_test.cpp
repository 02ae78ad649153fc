// Hardware lines and points against the generic ones through the drawing
// model: flat and smooth, depth-tested, lines in every octant, given either
// end first (a chip that sends the upper vertex first draws one given
// bottom-first from its far end, and the device hands such a line to the
// software beneath it unless both ends lie outside their diamonds; smooth
// ones, whose colour ramps would run from the other end, only upper end
// first there), covering the same pixels at the same depths, also where
// they pass exactly through a pixel boundary, and hardware work sent
// without the device lock caught at the next access.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/context.h"
#include "raster/s_line.h"
#include "raster/s_point.h"
#include "sis/sis_primitives.h"
#include "tests/platform/chip_model/model_support.h"
#include "tests/sis/hw_compare/hw_compare_fixture.h"

namespace {


struct End {
  double x, y, z;
  GlColor color;
};

// Spokes from near the window's centre in thirty-two directions, given
// hub first and tip first in turn, their ends off the pixel grid, each end
// with its own colour and depth; they cross near the hub, where the depth
// test decides.
std::vector<std::pair<End, End>> Spokes() {
  std::vector<std::pair<End, End>> out;
  for (int k = 0; k < 32; ++k) {
    const double a = (k + 0.3) * 0.196349540849362, r = 15.0 + (k % 5) * 1.37;
    const GLfloat shade = GLfloat(8 * k);
    const End hub = {32.2 + 0.11 * (k % 9), 24.35 - 0.07 * (k % 11), 0.2 + 0.02 * k,
                     {shade, 255 - shade, 40, 255}};
    const End tip = {hub.x + r * std::cos(a), hub.y + r * std::sin(a), 0.9 - 0.025 * k,
                     {255, shade, 255 - shade, 255}};
    if (k % 2 == 0)
      out.push_back({hub, tip});
    else
      out.push_back({tip, hub});
  }
  return out;
}

using LineAgainstSoftware = hwcompare::OnEachChip;

// Lines differ only by the chip's colour bytes: their pixels and depths,
// and so their depth tests, are the software's exactly.
void ExpectLinesExact(const SiS6326Comparison &c) {
  EXPECT_EQ(c.allowed[SIS6326_ALLOWED_DEPTH], 0u) << hwcompare::Describe(c);
  EXPECT_EQ(c.allowed[SIS6326_ALLOWED_DEPTH_TIE], 0u) << hwcompare::Describe(c);
}

TEST_P(LineAgainstSoftware, LinesInEveryOctantAgreeWithinTheTolerances) {
  Open(GetParam());
  Tail(gc)->softRenderLine = __glRenderAliasLine;
  const bool ordered = GetParam() == hwcompare::kRevisionOrdered;
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "flat");
    UseState(smooth, true);
    // A smooth line the chip draws from its far end ramps its colour from
    // that end, a step apart from the software's: smooth lines go upper end
    // first there.
    std::vector<std::pair<End, End>> lines;
    for (const auto &l : Spokes())
      if (!smooth || !ordered || l.first.y <= l.second.y) lines.push_back(l);
    ExpectLinesExact(ExpectAgree(smooth ? "smooth" : "flat", [&](bool hardware) {
      for (const auto &l : lines) {
        GlVertex a = hwcompare::Vertex(gc, l.first.x, l.first.y, l.first.z, l.first.color);
        GlVertex b = hwcompare::Vertex(gc, l.second.x, l.second.y, l.second.z, l.second.color);
        if (hardware)
          (smooth ? __glSiSRenderSmoothDepthLine : __glSiSRenderFlatDepthLine)(gc, &a, &b);
        else
          __glRenderAliasLine(gc, &a, &b);
      }
    }));
  }
}

// Lines through the centre of major pixel 32 (x-major) or 24 (y-major) on a
// pixel boundary exactly, and 2^-11 pixel (a window coordinate's step) to
// either side of it, in all eight octants, each at its own depth: the chip
// decides the minor index exactly, and so does the software.
TEST_P(LineAgainstSoftware, LinesOnAPixelBoundaryCoverTheSamePixels) {
  Open(GetParam());
  Tail(gc)->softRenderLine = __glRenderAliasLine;
  constexpr double kStep = 1.0 / 2048;
  struct Slope {
    double along, across;  // pixels a step
  } const slopes[] = {{3 + 77 * kStep, 1 + 555 * kStep}, {7 + kStep, 5 + 3 * kStep}, {2 + kStep, 3 * kStep}};
  std::vector<std::pair<End, End>> lines;
  for (const Slope &slope : slopes)
    for (int octant = 0; octant < 8; ++octant)
      for (double hair : {0.0, kStep, -kStep}) {
        const bool xMajor = octant < 4;
        const double dM = (octant & 1) ? -slope.along : slope.along;
        const double dm = (octant & 2) ? -slope.across : slope.across;
        const double dx = xMajor ? dM : dm, dy = xMajor ? dm : dM;
        const double px = xMajor ? 32.5 : 30 + hair, py = xMajor ? 20 + hair : 24.5;
        const double z = 0.05 + 0.012 * double(lines.size() % 72);
        const GlColor c = {GLfloat(40 + 3 * (lines.size() % 72)), 255, 128, 255};
        const End a = {px - 2 * dx, py - 2 * dy, z, c}, b = {px + 2 * dx, py + 2 * dy, z, c};
        lines.push_back({a, b});
      }
  UseState(false, true);
  ExpectLinesExact(ExpectAgree("on a boundary", [&](bool hardware) {
    for (const auto &l : lines) {
      GlVertex a = hwcompare::Vertex(gc, l.first.x, l.first.y, l.first.z, l.first.color);
      GlVertex b = hwcompare::Vertex(gc, l.second.x, l.second.y, l.second.z, l.second.color);
      if (hardware)
        __glSiSRenderFlatDepthLine(gc, &a, &b);
      else
        __glRenderAliasLine(gc, &a, &b);
    }
  }));
}

// An end at window coordinate 2048 - 2^-11 (column or row 2047 with the
// bias, an odd step below 8192): the software's half-pixel add rounds
// there. Each line meets a pixel boundary exactly at the centre of
// visible pixel 3, x-major and y-major: the rounded end would move the
// line below the boundary there. The device hands such a line to the
// software beneath it.
TEST_P(LineAgainstSoftware, LinesFromAnEndWhoseHalfPixelRoundsCoverTheSamePixels) {
  Open(GetParam());
  const double far = 2048.0 - 1.0 / 2048, near = 689.0 / 1024;
  const double farMinor = 45299.0 / 2048, nearMinor = 20477.0 / 1024;
  const GlColor c = {200, 255, 128, 255};
  UseState(false, true);
  Tail(gc)->softRenderLine = __glRenderAliasLine;
  ExpectLinesExact(ExpectAgree("end rounds", [&](bool hardware) {
    for (bool xMajor : {true, false}) {
      GlVertex a = xMajor ? hwcompare::Vertex(gc, near, nearMinor, 0.4, c)
                          : hwcompare::Vertex(gc, nearMinor, near, 0.4, c);
      GlVertex b = xMajor ? hwcompare::Vertex(gc, far, farMinor, 0.6, c)
                          : hwcompare::Vertex(gc, farMinor, far, 0.6, c);
      if (hardware)
        __glSiSRenderFlatDepthLine(gc, &a, &b);
      else
        __glRenderAliasLine(gc, &a, &b);
    }
  }));
}

TEST_P(LineAgainstSoftware, PointsAgree) {
  Open(GetParam());
  UseState(false, true);
  ExpectAgree("points", [&](bool hardware) {
    for (int k = 0; k < 40; ++k) {
      // Points on a spiral; every third one lands on an earlier one's
      // pixel nearer or farther.
      const double a = k * 0.9, r = 2.0 + k * 0.5;
      GlVertex v = hwcompare::Vertex(gc, 31.7 + r * std::cos(a), 23.3 + r * std::sin(a),
                                     0.1 + 0.02 * (k % 7),
                                     {GLfloat(6 * k), GLfloat(255 - 6 * k), 128, 255});
      if (hardware)
        __glSiSRenderAliasedPoint1_NoTex(gc, &v);
      else
        __glRenderAliasedPoint1_NoTex(gc, &v);
    }
  });
}

TEST_P(LineAgainstSoftware, WorkSentWithoutTheDeviceLockIsCaught) {
  Open(GetParam());
  UseState(true, true);
  struct Case {
    const char *name;
    std::function<void(GlVertex *, GlVertex *, GlVertex *)> send;
  } const cases[] = {
      {"a point", [&](GlVertex *a, GlVertex *, GlVertex *) {
         __glSiSRenderAliasedPoint1_NoTex(gc, a);
       }},
      {"a triangle", [&](GlVertex *a, GlVertex *b, GlVertex *c) {
         __glSiSRenderSmoothDepthTriangle(gc, a, b, c);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoadChip();
    GlVertex a = hwcompare::Vertex(gc, 10.5, 5.5, 0.5, {255, 255, 255, 255});
    GlVertex b = hwcompare::Vertex(gc, 30.5, 9.5, 0.5, {255, 255, 255, 255});
    GlVertex d = hwcompare::Vertex(gc, 12.5, 30.5, 0.5, {255, 255, 255, 255});
    c.send(&a, &b, &d);
    // Nothing fired it: the colour surface's lock meets it.
    DDSURFACEDESC locked;
    ASSERT_EQ(ddtest::Lock(colour, nullptr, &locked), DD_OK);
    ddtest::Unlock(colour, nullptr);
    std::vector<SiS6326Violation> v = modeltest::Violations();
    ASSERT_EQ(v.size(), 1u) << modeltest::Describe(v);
    EXPECT_STREQ(v[0].rule, "A5");
    PlatformSiS6326ClearViolations();
    EXPECT_TRUE(modeltest::Drawn().empty() || modeltest::Drawn().back().written == 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, LineAgainstSoftware,
                         ::testing::Values(hwcompare::kRevisionPlain, hwcompare::kRevisionOrdered),
                         hwcompare::ChipName);

}  // namespace
