// A sub-window that follows its parent's reshape, hides and shows again;
// a window without a reshape callback, resized and moved by the user and by
// itself, drawn over its whole size.
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/glut/pictures/glut_pictures.h"

namespace glut_pictures {
namespace {

TEST_P(Pictures, SubWindowFollowsItsParentsReshapeAndHides) {
  const GlutRun &run = RunOnce("subwindow", GetParam(),
                               {{"VLX_GLUT_FRAMES", "8"}, {"VLX_GLUT_EVENTS", EventsFile(kSubWindowEvents)}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "main reshape 96x64\n"
            "main display: sub 2 at 56,8 size 32x24 parent 1; main 1 size 96x64 children 1\n"
            "main reshape 128x80\n"
            "main display: sub 2 at 88,8 size 32x24 parent 1; main 1 size 128x80 children 1\n"
            "main display: sub 2 at 88,8 size 32x24 parent 1; main 1 size 128x80 children 1\n");
  struct Expected {
    int frame, width, height, subX;  // subX -1: hidden
  };
  for (const Expected &e : {Expected{0, 96, 64, 56}, Expected{2, 128, 80, 88}, Expected{4, 128, 80, -1}}) {
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    const GlutPicture p = run.Frame(1, e.frame);
    ASSERT_TRUE(p.Loaded());
    EXPECT_EQ(p.width, e.width);
    EXPECT_EQ(p.height, e.height);
    // The parent's picture shows the sub-window over it, blue on red.
    const Ink blue = InkIn(p, 0, 0, p.width, p.height, kRed);
    if (e.subX < 0) {
      EXPECT_EQ(blue.count, 0);
      continue;
    }
    EXPECT_EQ(blue.count, 32 * 24);
    EXPECT_EQ(blue.left, e.subX);
    EXPECT_EQ(blue.top, 8);
    EXPECT_EQ(Hex(p.At(e.subX, 8)), Hex(kBlue));
  }
  // The sub-window's own pictures: when first shown and shown again.
  for (int frame : {0, 6}) {
    const GlutPicture sub = run.Frame(2, frame);
    ASSERT_TRUE(sub.Loaded()) << frame;
    EXPECT_EQ(sub.width, 32);
    EXPECT_EQ(InkIn(sub, 0, 0, 32, 24, kBlue).count, 0) << frame;
  }
}

TEST_P(Pictures, WindowsWithoutAReshapeCallbackDrawOverTheirWholeSize) {
  const GlutRun &run = RunOnce("reshape", GetParam(),
                               {{"VLX_GLUT_FRAMES", "8"}, {"VLX_GLUT_EVENTS", EventsFile(kReshapeEvents)}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "display 64x48 at 100,50 viewport 0 0 64 48\n"
            "display 100x50 at 100,50 viewport 0 0 100 50\n"
            "display 100x50 at 200,100 viewport 0 0 100 50\n"
            "display 40x30 at 200,100 viewport 0 0 40 30\n");
  struct Expected {
    int frame, width, height;
  };
  for (const Expected &e : {Expected{0, 64, 48}, Expected{2, 100, 50}, Expected{4, 100, 50},
                            Expected{5, 40, 30}}) {
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    const GlutPicture p = run.Frame(1, e.frame);
    ASSERT_TRUE(p.Loaded());
    EXPECT_EQ(p.width, e.width);
    EXPECT_EQ(p.height, e.height);
    // The triangle covers the lower left half of the window, to its corners.
    EXPECT_EQ(Hex(p.At(0, e.height - 1)), Hex(kGreen));
    EXPECT_EQ(Hex(p.At(e.width - 2, e.height - 1)), Hex(kGreen));
    EXPECT_EQ(Hex(p.At(0, 1)), Hex(kGreen));
    EXPECT_EQ(Hex(p.At(e.width - 1, 0)), Hex(kBlue));
  }
}

}  // namespace
}  // namespace glut_pictures
