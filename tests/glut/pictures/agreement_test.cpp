// The devices against the reference: every program's picture on the
// software-only device's fast paths and on the SiS 6326 device, compared
// with the generic path's.
#include <stdio.h>
#include <string.h>

#include <sstream>
#include <string>
#include <algorithm>
#include <map>
#include <vector>

#include "tests/glut/pictures/glut_pictures.h"

namespace glut_pictures {
namespace {

struct Agreement {
  const char *program;
  const char *events;
  int frames;  // 0: the program ends by itself
  int tolerance;  // on the SiS device, in each channel; the software-only device agrees exactly
};

// Flat colours, bitmaps, lines and rectangles agree exactly; lit, smooth
// shapes on the chip within one step of the 5-6-5 display's channels (8 or
// 9 of 255), as the chip's colour interpolation truncates where the
// software rounds.
const Agreement kAgreements[] = {
    {"anim", "", 12, 0},
    {"menu_keys", kMenuKeysEvents, 12, 0},
    {"fonts", "", 0, 0},
    {"shapes", "", 0, 9},
    {"subwindow", kSubWindowEvents, 8, 0},
    {"reshape", kReshapeEvents, 8, 0},
};

class AgainstReference : public testing::TestWithParam<Agreement> {};

// Every picture the reference kept, on each device.
TEST_P(AgainstReference, DevicesAgreeWithTheGenericPath) {
  const Agreement &a = GetParam();
  std::map<std::string, std::string> environment;
  if (a.frames > 0) environment["VLX_GLUT_FRAMES"] = std::to_string(a.frames);
  if (*a.events) environment["VLX_GLUT_EVENTS"] = EventsFile(a.events);
  const GlutRun &reference = RunOnce(a.program, kReference, environment);
  const std::vector<std::string> files = reference.FrameFiles();
  ASSERT_FALSE(files.empty()) << reference.err;
  for (const Device &device : {kSoft, kSiS}) {
    SCOPED_TRACE(device.name);
    const GlutRun &run = RunOnce(a.program, device, environment);
    ASSERT_EQ(run.FrameFiles(), files) << run.err;
    const int tolerance = device.soft ? 0 : a.tolerance;
    int differing = 0, largest = 0;
    for (const std::string &file : files) {
      int window = 0, frame = 0;
      ASSERT_EQ(sscanf(file.c_str(), "window%d-%d.png", &window, &frame), 2) << file;
      const GlutPicture expected = reference.Frame(window, frame), p = run.Frame(window, frame);
      const GlutPictureDifference d = ComparePictures(p, expected, tolerance);
      EXPECT_EQ(d.pixels, 0) << file << ": pixels differing by more than " << tolerance
                             << " (-1: sizes differ)";
      differing += ComparePictures(p, expected, 0).pixels;
      largest = std::max(largest, d.largest);
    }
    printf("%s on %s: %zu pictures, %d pixels differ, the largest by %d\n", a.program, device.name,
           files.size(), differing, largest);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, AgainstReference, testing::ValuesIn(kAgreements),
                         [](const testing::TestParamInfo<Agreement> &info) {
                           return std::string(info.param.program);
                         });

}  // namespace
}  // namespace glut_pictures
