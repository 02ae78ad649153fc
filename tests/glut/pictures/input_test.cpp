// State changed by the keyboard, a special key and a pop-up menu with a
// sub-menu, through the input script.
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/glut/pictures/glut_pictures.h"

namespace glut_pictures {
namespace {

TEST_P(Pictures, KeysAndMenuChangeWhatIsDrawn) {
  const GlutRun &run = RunOnce("menu_keys", GetParam(),
                               {{"VLX_GLUT_FRAMES", "12"}, {"VLX_GLUT_EVENTS", EventsFile(kMenuKeysEvents)}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "key 119 modifiers 0\n"
            "key 119 modifiers 0\n"
            "menu status 1\n"
            "menu status 0\n"
            "menu 1 value 2 window 1\n"
            "special 102\n"
            "menu status 1\n"
            "menu status 0\n"
            "menu 2 value 10 window 1\n"
            "key 43 modifiers 0\n"
            "menu status 1\n"
            "menu status 0\n");
  // Frames only where something changed; the last press popped the menu up
  // and down without a choice.
  EXPECT_EQ(run.FrameFiles(),
            (std::vector<std::string>{"window1-00000.png", "window1-00002.png", "window1-00004.png",
                                      "window1-00005.png", "window1-00007.png", "window1-00008.png",
                                      "window1-00009.png"}));
  // 16 pixels a unit: the unit cube covers 16 x 16 pixels about the centre
  // (moved 8 pixels right by the arrow key), the grown one 24 x 24.
  struct Expected {
    int frame;
    uint32_t colour;
    bool wire;
    int centre, side;
  };
  const Expected kFrames[] = {{0, kRed, false, 32, 16},  {2, kRed, true, 32, 16},
                              {4, kRed, false, 32, 16},  {5, kGreen, false, 32, 16},
                              {7, kGreen, false, 40, 16}, {8, kGreen, true, 40, 16},
                              {9, kGreen, true, 40, 24}};
  for (const Expected &e : kFrames) {
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    const GlutPicture p = run.Frame(1, e.frame);
    ASSERT_TRUE(p.Loaded());
    const Ink ink = InkIn(p, 0, 0, 64, 64);
    EXPECT_NEAR(ink.left, e.centre - e.side / 2, 1);
    EXPECT_NEAR(ink.right, e.centre + e.side / 2 - 1, 1);
    EXPECT_NEAR(ink.top, 32 - e.side / 2, 1);
    EXPECT_EQ(Hex(p.At(e.centre, 32)), Hex(e.wire ? kBlack : e.colour));
    EXPECT_EQ(Hex(p.At(ink.left, 32)), Hex(e.colour));
    if (e.wire)
      EXPECT_LT(ink.count, e.side * 4 + 8);
    else
      EXPECT_EQ(ink.count, e.side * e.side);
  }
}

}  // namespace
}  // namespace glut_pictures
