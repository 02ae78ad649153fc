// Colour index: the colour map set by glutSetColor shows on an 8-bit
// display with the software-only device; where no format has colour index,
// the program ends with GLUT's message.
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/glut/pictures/glut_pictures.h"

namespace glut_pictures {
namespace {

TEST(GlutColourIndex, TheColourMapShowsOnAnEightBitDisplay) {
  const GlutRun &run = RunOnce("color_index", kSoft, {{"VLX_GLUT_DISPLAY", "8"}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "rgba 0 colormap 256 index 2 green 1.0\n");
  const GlutPicture p = run.Frame(1, 0);
  ASSERT_TRUE(p.Loaded());
  EXPECT_EQ(Hex(p.At(5, 10)), Hex(kRed));
  EXPECT_EQ(Hex(p.At(15, 10)), Hex(kGreen));
  EXPECT_EQ(Hex(p.At(25, 10)), Hex(kBlue));
  EXPECT_EQ(Hex(p.At(35, 10)), Hex(0x333333));
  // The generic path draws the same.
  const GlutPicture reference = RunOnce("color_index", kReference, {{"VLX_GLUT_DISPLAY", "8"}}).Frame(1, 0);
  EXPECT_EQ(ComparePictures(p, reference, 0).pixels, 0);
}

// Where no format has colour index (the SiS device, or a deeper display),
// GLUT refuses the window as it refuses a visual it cannot find.
TEST(GlutColourIndex, WithoutAnIndexFormatTheProgramEndsWithGlutsError) {
  for (const auto &[device, display] : {std::pair{kSiS, "8"}, std::pair{kSiS, "16"}, std::pair{kSoft, "16"}}) {
    SCOPED_TRACE(std::string(device.name) + " display " + display);
    const GlutRun &run = RunOnce("color_index", device, {{"VLX_GLUT_DISPLAY", display}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.signal, 0);
    EXPECT_NE(run.err.find("GLUT: Fatal Error in glut_color_index: visual with necessary capabilities not found."),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.FrameFiles().empty());
  }
}

}  // namespace
}  // namespace glut_pictures
