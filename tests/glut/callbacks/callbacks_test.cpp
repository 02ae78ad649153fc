// The main loop's order and the callbacks' arguments, heard by a program
// that prints every callback: the first reshape, visibility and display;
// input events with their modifiers and the pointer's place; timers
// earliest first; menus and sub-menus; what a window manager does; exit
// from a callback, with the frames shown until then kept. The expected
// log is written down in echo_expected.txt.
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/glut_run.h"

namespace {

std::string ReadText(const char *path) {
  std::string text;
  if (FILE *file = fopen(path, "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
  }
  return text;
}

std::unique_ptr<GlutRun> RunEcho(bool soft, const std::string &events, const char *frames = "20",
                                 std::vector<std::string> arguments = {}) {
  GlutRunRequest request;
  request.program = VLX_GLUT_ECHO_PATH;
  request.arguments = std::move(arguments);
  request.environment = {{"VLX_GLUT_FRAMES", frames}, {"VLX_GLUT_EVENTS", events}};
  if (soft) request.environment["VLX_GL_DRIVER"] = VLX_SOFT_DRIVER_PATH;
  return RunGlutProgram(request);
}

class Callbacks : public testing::TestWithParam<bool> {};

TEST_P(Callbacks, ComeInGlutsOrderWithTheirArguments) {
  const auto run = RunEcho(GetParam(), VLX_GLUT_ECHO_EVENTS);
  ASSERT_EQ(run->signal, 0);
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->out, ReadText(VLX_GLUT_ECHO_EXPECTED));
  // glutGetModifiers outside an input callback warns and answers 0, and
  // game mode is refused.
  EXPECT_NE(run->err.find("GLUT: Warning in glut_echo: glutGetModifiers: do not call outside core "
                          "input callback."),
            std::string::npos)
      << run->err;
  EXPECT_NE(run->err.find("glutEnterGameMode: game mode not possible."), std::string::npos) << run->err;
  // exit() in the keyboard callback ended the run with the frames shown so
  // far: the first display, and the two after the window came back and was
  // resized.
  EXPECT_EQ(run->FrameFiles(),
            (std::vector<std::string>{"window1-00000.png", "window1-00007.png", "window1-00008.png"}));
  const GlutPicture resized = run->Frame(1, 8);
  EXPECT_EQ(resized.width, 64);
  EXPECT_EQ(resized.height, 40);
}

// Given the events inline, ';' between them, the same happens.
TEST_P(Callbacks, TheScriptMayBeGivenInline) {
  const auto run = RunEcho(GetParam(), "1 key x; 2 key q");
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_NE(run->out.find("t=20 win=1 keyboard 120 at 0,0 modifiers 0\n"
                          "t=20 win=1 keyboard up 120 at 0,0 modifiers 0\n"),
            std::string::npos)
      << run->out;
  EXPECT_NE(run->out.find("t=40 win=1 exit\n"), std::string::npos) << run->out;
}

// A script line that cannot be read ends the program before its first
// frame, naming the line; an event for a window that does not exist, or a
// menu choice that leads nowhere, is a warning.
TEST_P(Callbacks, ScriptErrorsAreNamed) {
  const auto bad = RunEcho(GetParam(), "1 key a; 2 wiggle 3 4");
  EXPECT_EQ(bad->status, 1);
  EXPECT_NE(bad->err.find("GLUT: Fatal Error in glut_echo: VLX_GLUT_EVENTS line 2: not an event."),
            std::string::npos)
      << bad->err;
  EXPECT_TRUE(bad->FrameFiles().empty());

  const auto strays = RunEcho(GetParam(), "1 @9 key a; 2 menu middle More/Nothing; 3 menu left One; 4 key q");
  EXPECT_EQ(strays->status, 0) << strays->err;
  EXPECT_NE(strays->err.find("VLX_GLUT_EVENTS line 1: no window 9 to send the event to."),
            std::string::npos)
      << strays->err;
  EXPECT_NE(strays->err.find("VLX_GLUT_EVENTS line 2: menu 1 has no item Nothing."), std::string::npos)
      << strays->err;
  EXPECT_NE(strays->err.find("VLX_GLUT_EVENTS line 3: no menu on that button of window 1."),
            std::string::npos)
      << strays->err;
  EXPECT_EQ(strays->out.find("keyboard 97"), std::string::npos) << strays->out;
  EXPECT_EQ(strays->out.find("menu status"), std::string::npos) << strays->out;
}

// The frame limit ends a program that would run on: here it waits for its
// timers, which it has set for later.
TEST_P(Callbacks, TheFrameLimitEndsTheRun) {
  const auto run = RunEcho(GetParam(), "0 hide", "2");
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_NE(run->out.find("t=20 win=1 timer 3\n"), std::string::npos) << run->out;
  EXPECT_EQ(run->out.find("timer 4"), std::string::npos) << run->out;
}

// glutInit takes the options GLUT knows out of the arguments and leaves the
// program's own; -geometry gives the initial size and place.
TEST_P(Callbacks, GlutInitTakesItsOptions) {
  const auto run = RunEcho(GetParam(), "0 key q", "2",
                           {"-geometry", "40x30+5+6", "mine", "-gldebug", "-display", ":0", "-iconic", "last"});
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->out.rfind("glutInit left 3 arguments; initial window 5,6 40x30\n"
                           "argument mine\n"
                           "argument last\n",
                           0),
            0u)
      << run->out;
  // -iconic: the window starts hidden, so nothing is displayed or kept.
  EXPECT_EQ(run->out.find("display"), std::string::npos) << run->out;
  EXPECT_TRUE(run->FrameFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, Callbacks, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "soft" : "sis");
                         });

}  // namespace
