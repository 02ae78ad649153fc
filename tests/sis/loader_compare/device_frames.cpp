/*
 * Draws one state row on the SiS device and then on the software-only device in one process,
 * switching driver libraries through VLX_GL_DRIVER and unloading the loaded one in between. Each
 * frame comes back as 5-6-5 pixels. The SiS frame also keeps the chip's record entries added
 * during the row and the model's first violation. WorkOf counts that record, and WithinTolerances
 * compares the two frames.
 */
#include "tests/sis/loader_compare/device_frames.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/vlxdesktop.h"
#include "tests/support/loader_windows.h"

namespace loadercmp {
namespace {

bool Draw(const hwstates::StateRow &row, DeviceFrame *frame, std::string *why) {
  if (!hwstates::SetDisplay(16)) {
    *why = "no 16-bit display";
    return false;
  }
  PlatformSiS6326ClearViolations();
  const size_t start = PlatformSiS6326Drawn(nullptr, 0);
  std::vector<uint32_t> argb;
  if (!hwstates::DrawState(row, &argb, &frame->vendor, why)) return false;
  frame->pixels = hwstates::ScreenPixels(argb, 16);
  // The first call, with no buffer, sizes the vector; the second fills it, and the resize keeps
  // the count it returns.
  std::vector<SiS6326Drawn> drawn(PlatformSiS6326Drawn(nullptr, 0));
  drawn.resize(PlatformSiS6326Drawn(drawn.data(), drawn.size()));
  frame->drawn.assign(drawn.begin() + ptrdiff_t(start < drawn.size() ? start : drawn.size()),
                      drawn.end());
  SiS6326Violation v[1];
  frame->violation = PlatformSiS6326Violations(v, 1) ? std::string(v[0].rule) + ": " + v[0].what : "";
  return true;
}

}  // namespace

bool DrawOnSiS(const hwstates::StateRow &row, DeviceFrame *frame, std::string *why,
               BYTE revision) {
  // With the variable gone and the library unloaded, the next GL call loads the loader's own
  // library, not one left by DrawOnSoft.
  unsetenv("VLX_GL_DRIVER");
  VlxGlUnloadDriver();
  // A record of this frame alone: the comparison looks the tolerances up there.
  PlatformSiS6326Reset();
  PlatformSiS6326SetChip(0x6326, revision);
  PlatformSiS6326SetLogging(FALSE);
  return Draw(row, frame, why);
}

bool DrawOnSoft(const hwstates::StateRow &row, DeviceFrame *frame, std::string *why) {
  setenv("VLX_GL_DRIVER", VLX_SOFT_DRIVER_PATH, 1);
  VlxGlUnloadDriver();
  const bool ok = Draw(row, frame, why);
  // Undone after the draw, whether it succeeded or not, so later draws go to the SiS library
  // again.
  unsetenv("VLX_GL_DRIVER");
  VlxGlUnloadDriver();
  return ok;
}

bool DrawOnBoth(const hwstates::StateRow &row, DeviceFrame *sis, DeviceFrame *soft,
                BYTE revision) {
  std::string why;
  if (!DrawOnSiS(row, sis, &why, revision)) {
    ADD_FAILURE() << "the SiS device: " << why;
    return false;
  }
  if (!DrawOnSoft(row, soft, &why)) {
    ADD_FAILURE() << "the software-only device: " << why;
    return false;
  }
  EXPECT_EQ(sis->vendor, "SiS");
  EXPECT_NE(soft->vendor, "SiS");
  EXPECT_EQ(sis->violation, "");
  return true;
}

void BeginPixelFrame(int32_t width, int32_t height, GLbitfield clear) {
  UsePixelCoordinates(width, height);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glClear(clear);
}

uint32_t Rgb(const DeviceFrame &frame, int32_t x, int32_t y) {
  const uint32_t p = frame.pixels[size_t(y) * size_t(kWidth) + size_t(x)];
  // Each channel is widened by repeating its top bits below it: 31 becomes 255, 0 stays 0, and
  // green 32 becomes 130.
  const uint32_t r = p >> 11 & 0x1F, g = p >> 5 & 0x3F, b = p & 0x1F;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

bool WithinTolerances(const DeviceFrame &sis, const DeviceFrame &soft, std::string *report) {
  const SiS6326Frame hw{sis.pixels.data(), kWidth, kHeight, kWidth * 2, 0x11};
  const SiS6326Frame sw{soft.pixels.data(), kWidth, kHeight, kWidth * 2, 0x11};
  SiS6326Comparison c{};
  const bool same = PlatformSiS6326Compare(&hw, &sw, nullptr, nullptr, &c) != FALSE;
  *report = hwstates::DescribeComparison(c);
  // A comparison that covered no pixels fails, so an empty frame cannot pass.
  return same && c.compared > 0;
}

ChipWork WorkOf(const DeviceFrame &frame) {
  ChipWork w;
  for (const SiS6326Drawn &d : frame.drawn) {
    if (d.refused) continue;
    if (d.kind == SIS6326_EVENT_FILL_2D) {
      w.fills++;
      w.fillPixels += d.covered;
    } else if (d.command & 0x6000) {
      w.triangles++;
      if ((d.command & 0x700) == 0x600) w.texturedTriangles++;
    } else if (d.command == 0x100 || d.command == 0x200) {
      w.points++;
      if (d.command == 0x200) w.texturedPoints++;
    } else {
      w.lines++;
    }
  }
  return w;
}

}  // namespace loadercmp
