// GLUT used wrongly: each fatal misuse ends the program with GLUT's message
// and status 1, never a crash; each recoverable one warns and the program
// goes on to its frames. A sweep then calls every entry with arguments
// drawn from seeds, bad ones among them: every run ends through its frame
// limit, warnings only.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/glut_run.h"

namespace {

// Runs a built program from VLX_GLUT_PROGRAM_DIR and collects its result. VLX_GLUT_FRAMES is set
// after the caller's environment is taken in, so every run here is limited to 1 frame, whatever
// the caller passed.
std::unique_ptr<GlutRun> Launch(const char *program, std::vector<std::string> arguments,
                             std::map<std::string, std::string> environment = {}) {
  GlutRunRequest request;
  request.program = std::string(VLX_GLUT_PROGRAM_DIR) + "/" + program;
  request.arguments = std::move(arguments);
  request.environment = std::move(environment);
  request.environment["VLX_GLUT_FRAMES"] = "1";
  return RunGlutProgram(request);
}

// Holds one fatal case: the argument that selects it in bad_input.c and the exact text GLUT must
// print.
struct FatalCase {
  const char *name;
  const char *message;
};

// These names must match the strcmp strings in Fatal. They also become test names, so they may
// hold only letters and underscores.
const FatalCase kFatalCases[] = {
    {"no_init", "glutCreateWindow called without first calling glutInit."},
    {"init_twice", "illegal glutInit reinitialization attempt."},
    {"null_display", "NULL display callback not allowed in GLUT 3.0; update your code."},
    {"menu_on_destroyed_window", "glutAttachMenu called with no current window defined."},
    {"callback_without_window", "glutKeyboardFunc called with no current window defined."},
    {"entry_without_menu", "glutAddMenuEntry called with no current menu defined."},
    {"sub_window_of_bogus", "glutCreateSubWindow attempted on bogus window 7."},
    {"no_windows", "main loop entered with no windows created."},
    {"no_display_callback", "redisplay needed for window 1, but no display callback."},
    {"overlay", "glutEstablishOverlay: overlay not possible."},
};

class FatalMisuse : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalMisuse, EndsWithGlutsMessage) {
  const auto run = Launch("glut_bad_input", {GetParam().name});
  // Signal 0 means the program exited on its own rather than crashing.
  EXPECT_EQ(run->signal, 0);
  EXPECT_EQ(run->status, 1) << run->err;
  // Before glutInit the program's name is not known.
  const std::string program = strcmp(GetParam().name, "no_init") == 0 ? "(unnamed)" : "glut_bad_input";
  // The whole of stderr must be this one line, so nothing may be printed before the fatal error.
  EXPECT_EQ(run->err, "GLUT: Fatal Error in " + program + ": " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, FatalMisuse, testing::ValuesIn(kFatalCases),
                         [](const testing::TestParamInfo<FatalCase> &info) { return std::string(info.param.name); });

// The bogus ids leave window 1 and menu 1 current. Stderr must hold exactly these warnings, in the
// order the calls were made.
TEST(RecoverableMisuse, BogusIdsWarnAndChangeNothing) {
  const auto run = Launch("glut_bad_input", {"bogus_ids"});
  EXPECT_EQ(run->signal, 0);
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->out, "window 1 menu 1\n");
  const char *const kWarnings[] = {
      "glutSetWindow attempted on bogus window 5.",
      "glutDestroyWindow attempted on bogus window 5.",
      "glutPostWindowRedisplay attempted on bogus window -1.",
      "glutSetMenu attempted on bogus menu 9.",
      "glutDestroyMenu attempted on bogus menu 9.",
      "glutAddSubMenu attempted on bogus menu 9.",
      "glutChangeToSubMenu attempted on bogus menu 9.",
      "glutCopyColormap: current window is RGBA.",
  };
  std::string expected;
  for (const char *warning : kWarnings) expected += std::string("GLUT: Warning in glut_bad_input: ") + warning + "\n";
  EXPECT_EQ(run->err, expected);
  // The main loop still ran, since frame 0 of window 1 was kept.
  EXPECT_TRUE(run->HasFrame(1, 0));
}

TEST(RecoverableMisuse, BadArgumentsWarnAndAnswerNothing) {
  const auto run = Launch("glut_bad_input", {"bad_arguments"});
  EXPECT_EQ(run->signal, 0);
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->out,
            "get -1 device -1 layer -1 bitmap width 0 length 0 stroke width 0 length 0\n"
            "extension 0 0 0 colour -1.0\n");
  // Each warning must appear somewhere. The bitmap-font one is matched by its end only, because
  // its start prints the pointer's value.
  const char *const kWarnings[] = {
      "glutReshapeWindow: non-positive width or height not allowed.",
      "glutRemoveMenuItem: menu item 4 out of range.",
      "glutChangeToMenuEntry: menu item 0 out of range.",
      "glutAttachMenu: bogus mouse button 7.",
      "is not a bitmap font.",
      "glutStrokeCharacter: (nil) is not a stroke font.",
      "glutSetColor: current window is RGBA.",
      "glutTimerFunc: NULL callback ignored.",
      "glutUseLayer: unknown layer 77.",
      "glutSetKeyRepeat: invalid repeat mode 9.",
      "Unrecognized display string word: nonsense (ignoring)",
      "glutGet: invalid parameter 12345.",
      "glutDeviceGet: invalid parameter 9999.",
      "glutLayerGet: invalid parameter 9999.",
      "glutGetColor: current window is RGBA.",
  };
  for (const char *warning : kWarnings) EXPECT_NE(run->err.find(warning), std::string::npos) << warning;
  // Warnings only, one a line.
  size_t lines = 0;
  // Counts newline characters, one for each line of stderr.
  for (size_t at = 0; (at = run->err.find('\n', at)) != std::string::npos; at++) lines++;
  size_t warnings = 0;
  for (size_t at = 0; (at = run->err.find("GLUT: Warning in glut_bad_input: ", at)) != std::string::npos; at++)
    warnings++;
  // The counts are equal when every line carries the warning prefix once; a fatal error or any
  // other line breaks the equality.
  EXPECT_EQ(warnings, lines) << run->err;
  // The window asked to be INT_MAX wide is as wide as the desktop allows.
  const GlutPicture p = run->Frame(1, 0);
  // The INT_MAX width was clamped to 4096, while the height of 5 was taken as asked.
  EXPECT_EQ(p.width, 4096);
  EXPECT_EQ(p.height, 5);
}

// Seeds fixed for every run, and one that changes each run (printed).
class Sweep : public testing::TestWithParam<unsigned> {};

// Runs glut_sweep with 30 steps a call. The scripted key, click, menu and move events make the
// input and menu callbacks run steps too. Odd seeds use the software driver, even ones the default
// device.
void ExpectCleanSweep(unsigned seed, bool soft) {
  std::map<std::string, std::string> environment = {
      {"VLX_GLUT_EVENTS", "1 key a; 2 click left 3 3; 3 menu right #1; 3 menu middle #2; 4 move 2 2"}};
  if (soft) environment["VLX_GL_DRIVER"] = VLX_SOFT_DRIVER_PATH;
  const auto run = Launch("glut_sweep", {std::to_string(seed), "30"}, environment);
  SCOPED_TRACE("seed " + std::to_string(seed) + (soft ? " soft" : " sis"));
  EXPECT_EQ(run->signal, 0);
  EXPECT_EQ(run->status, 0) << run->err;
  // Warnings are allowed, but any fatal error is not.
  EXPECT_EQ(run->err.find("Fatal"), std::string::npos) << run->err;
  // Stdout must begin with the seed line, which is printed before any step.
  EXPECT_EQ(run->out.rfind("seed ", 0), 0u) << run->out;
}

TEST_P(Sweep, EveryEntryAnswersBadArgumentsWithoutCrashing) {
  ExpectCleanSweep(GetParam(), GetParam() % 2 == 1);
}

// Runs three odd seeds on the software driver and three even ones on the default device.
INSTANTIATE_TEST_SUITE_P(Seeds, Sweep, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

TEST(SweepOfThisRun, EveryEntryAnswersBadArgumentsWithoutCrashing) {
  // A new seed each run widens the sweep. It is printed so a failing run can be repeated with that
  // seed.
  const unsigned seed = unsigned(time(nullptr));
  printf("sweep seed of this run: %u\n", seed);
  ExpectCleanSweep(seed, seed % 2 == 1);
}

}  // namespace
