// Every shape, solid and wire: each covers the extent its geometry gives
// (ten pixels a unit), solid ones without holes but the torus's, wire ones
// with less ink than solid ones.
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/glut/pictures/glut_pictures.h"

namespace glut_pictures {
namespace {

struct ShapeExtent {
  const char *name;
  double left, right, bottom, top;  // seen along -z, in the shape's units
};

// Ten pixels a unit about each cell's centre.
constexpr double kPhi = 1.6180339887;
const ShapeExtent kShapes[] = {
    {"sphere", -1, 1, -1, 1},
    {"cube", -0.75, 0.75, -0.75, 0.75},
    {"cone", -1, 1, -1, 1},
    {"torus", -1, 1, -1, 1},
    {"tetrahedron", -1, 1, -1, 1},
    {"octahedron", -1, 1, -1, 1},
    {"dodecahedron", -kPhi, kPhi, -kPhi, kPhi},
    {"icosahedron", -0.8507, 0.8507, -0.8507, 0.8507},
    // Half size: from the handle (x -3) to the spout's lip (x 3.434), from
    // the bottom (0) to the knob (3.15) less half the height of 3.
    {"teapot", -1.5, 1.717, -0.75, 0.825},
};

TEST_P(Pictures, EveryShapeSolidAndWireFillsItsExtent) {
  const GlutRun &run = RunOnce("shapes", GetParam());
  ASSERT_EQ(run.status, 0) << run.err;
  const GlutPicture p = run.Frame(1, 0);
  ASSERT_TRUE(p.Loaded());
  ASSERT_EQ(p.width, 9 * 40);
  for (int column = 0; column < 9; column++) {
    const ShapeExtent &s = kShapes[column];
    for (int row = 0; row < 2; row++) {
      SCOPED_TRACE(std::string(s.name) + (row == 0 ? " solid" : " wire"));
      const Ink ink = InkIn(p, column * 40, row * 40, column * 40 + 40, row * 40 + 40);
      ASSERT_GT(ink.count, 0);
      const double centreX = column * 40 + 20, centreY = row * 40 + 20;
      // Polygons stand in for curves: their extents may fall a pixel short.
      EXPECT_NEAR(ink.left, centreX + 10 * s.left, 1.5);
      EXPECT_NEAR(ink.right + 1, centreX + 10 * s.right, 1.5);
      EXPECT_NEAR(ink.top, centreY - 10 * s.top, 1.5);
      EXPECT_NEAR(ink.bottom + 1, centreY - 10 * s.bottom, 1.5);
      if (row == 0) {
        // Solid and lit: no hole in the middle of the sphere, cube and the
        // regular solids; the torus has its hole.
        const uint32_t middle = p.At(int(centreX), int(centreY));
        if (strcmp(s.name, "torus") == 0) {
          EXPECT_EQ(Hex(middle), Hex(kBlack));
        } else if (strcmp(s.name, "teapot") != 0) {
          EXPECT_NE(Hex(middle), Hex(kBlack));
        }
      }
    }
    // The wire form is the solid's outline and inner edges, less ink (but
    // for the teapot, whose mesh is as fine as the pixels at this size).
    const Ink solid = InkIn(p, column * 40, 0, column * 40 + 40, 40);
    const Ink wire = InkIn(p, column * 40, 40, column * 40 + 40, 80);
    if (strcmp(s.name, "teapot") != 0) {
      EXPECT_LT(wire.count, solid.count) << s.name;
    }
  }
}

}  // namespace
}  // namespace glut_pictures
