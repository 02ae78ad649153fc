// The runs the GLUT picture tests share: each program run on a device (the
// SiS 6326 device, the software-only device, or the software-only device's
// generic path, the reference) once a process, and what the tests read of
// the pictures.
#pragma once

#include <stdint.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/glut_run.h"

namespace glut_pictures {

struct Device {
  const char *name;
  bool soft;
  bool generic;  // __GL_DISABLE_FASTPATH=1
};

constexpr Device kSiS = {"sis", false, false};
constexpr Device kSoft = {"soft", true, false};
constexpr Device kReference = {"reference", true, true};
constexpr Device kDevices[] = {kSiS, kSoft, kReference};

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0;

// The users' input each program is given where a test reads its frames.
// Keys and menu choices change the cube; the last press pops the menu up
// and down without a choice.
constexpr char kMenuKeysEvents[] =
    "2 key w\n"
    "4 key w\n"
    "5 menu right Colour/Green\n"
    "7 special right\n"
    "8 menu right #2   # the second item of the menu: Wire\n"
    "9 key +\n"
    "10 mouse right down 5 5\n";
// The user makes the main window larger; the sub-window hides itself at 'h'
// and the main window shows it again at 's'.
constexpr char kSubWindowEvents[] = "2 reshape 128 80\n4 @2 key h\n6 key s\n";
// The user resizes and moves the window, then the program resizes it.
constexpr char kReshapeEvents[] = "2 reshape 100 50\n4 position 200 100\n5 key r\n";

// A file holding the input script, one a script for the whole process, so
// that runs of the same program with the same script are the same run.
std::string EventsFile(const char *text);

// One run of a program (glut_NAME) on a device with the variables given;
// each distinct run happens once in the process, as several tests read it.
const GlutRun &RunOnce(const char *program, const Device &device,
                       std::map<std::string, std::string> environment = {});

// The pixels of the picture inside [x0, x1) x [y0, y1) (rows from the top)
// that are not `background`, and their bounding box.
struct Ink {
  int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink InkIn(const GlutPicture &p, int x0, int y0, int x1, int y1, uint32_t background = kBlack);

// "0xRRGGBB", for messages that show colours.
std::string Hex(uint32_t rgb);

// Tests run on every device.
class Pictures : public testing::TestWithParam<Device> {};

}  // namespace glut_pictures
