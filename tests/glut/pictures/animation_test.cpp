// An animation by the idle callback and a timer: the square moves a step a
// frame and changes colour on the timer's frames, on the frame clock of
// either step or on the real clock; the same run gives the same pictures.
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/glut/pictures/glut_pictures.h"

namespace glut_pictures {
namespace {

TEST_P(Pictures, AnimationMovesEachFrameAndFlipsOnTheTimersFrames) {
  const GlutRun &run = RunOnce("anim", GetParam(), {{"VLX_GLUT_FRAMES", "12"}});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ostringstream expected;
  for (int f = 0; f < 12; f++) {
    // The timer is due every 100 ms: at the 20 ms clock's frames 5 and 10.
    const int flips = f / 5;
    expected << "display " << f << " elapsed " << 20 * f << " steps " << f + 1 << " flips " << flips
             << "\n";
    const GlutPicture p = run.Frame(1, f);
    ASSERT_TRUE(p.Loaded()) << "frame " << f;
    ASSERT_EQ(p.width, 64);
    const int x = 4 * (f + 1) % 56;
    const Ink ink = InkIn(p, 0, 0, 64, 64);
    EXPECT_EQ(ink.count, 64) << "frame " << f;
    EXPECT_EQ(ink.left, x) << "frame " << f;
    EXPECT_EQ(ink.top, 64 - 36) << "frame " << f;
    EXPECT_EQ(Hex(p.At(x + 4, 31)), Hex(flips % 2 ? kGreen : kRed)) << "frame " << f;
  }
  EXPECT_EQ(run.out, expected.str());
  EXPECT_EQ(run.FrameFiles().size(), 12u);
}

TEST_P(Pictures, AnimationTimersFollowTheClockStep) {
  const GlutRun &run = RunOnce("anim", GetParam(), {{"VLX_GLUT_FRAMES", "3"}, {"VLX_GLUT_CLOCK", "50"}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "display 0 elapsed 0 steps 1 flips 0\n"
            "display 1 elapsed 50 steps 2 flips 0\n"
            "display 2 elapsed 100 steps 3 flips 1\n");
}

TEST_P(Pictures, AnimationRunsOnTheRealClockToo) {
  const GlutRun &run = RunOnce("anim", GetParam(), {{"VLX_GLUT_FRAMES", "4"}, {"VLX_GLUT_CLOCK", "real"}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.FrameFiles().size(), 4u);
  // Times never run backwards.
  std::istringstream lines(run.out);
  int frame, elapsed, steps, flips, last = -1;
  std::string word;
  while (lines >> word >> frame >> word >> elapsed >> word >> steps >> word >> flips) {
    EXPECT_GE(elapsed, last);
    last = elapsed;
  }
  EXPECT_GE(last, 0) << run.out;
}


TEST(GlutRuns, TheSameRunGivesTheSamePicturesAndOutput) {
  GlutRunRequest request;
  request.program = std::string(VLX_GLUT_PROGRAM_DIR) + "/glut_anim";
  request.environment = {{"VLX_GLUT_FRAMES", "6"}};
  const auto first = RunGlutProgram(request), second = RunGlutProgram(request);
  ASSERT_EQ(first->status, 0) << first->err;
  ASSERT_EQ(second->status, 0) << second->err;
  EXPECT_EQ(first->out, second->out);
  for (int f = 0; f < 6; f++) {
    const GlutPictureDifference d = ComparePictures(first->Frame(1, f), second->Frame(1, f), 0);
    EXPECT_EQ(d.pixels, 0) << "frame " << f;
  }
}

}  // namespace
}  // namespace glut_pictures
