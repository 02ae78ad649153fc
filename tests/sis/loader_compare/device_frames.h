// One scene through the whole road on both driver libraries in turn, in one
// process: the SiS device (the chip model executing what it sends) and the
// software-only device (`libvlxdriver_soft.so`), each in a window of the
// state table's size on the 16-bit screen, swapped and read back. What the
// chip drew meanwhile and the model's first violation come with the SiS
// frame; the two frames compare by the model's tolerances.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include <GL/gl.h>

#include "platform/sis6326/sis6326.h"
#include "platform/sis6326/sis6326_compare.h"
#include "tests/sis/hw_states/state_road.h"
#include "tests/sis/hw_states/state_table.h"

namespace loadercmp {

using hwstates::kHeight;
using hwstates::kWidth;

struct DeviceFrame {
  std::string vendor;
  std::vector<uint16_t> pixels;      // 5-6-5, top row first
  std::vector<SiS6326Drawn> drawn;   // what the chip drew for it (SiS only)
  std::string violation;             // the model's first, empty when none
};

// The chips the SiS device meets: one that takes vertices in any order, and
// one that wants them top-first (PCI revisions).
constexpr BYTE kChipPlain = 0xD2, kChipOrdered = 0x0B;

// The row's frame on the SiS device of that chip; false with the reason.
bool DrawOnSiS(const hwstates::StateRow &row, DeviceFrame *frame, std::string *why,
               BYTE revision = kChipPlain);
// The row's frame on the software-only device; the SiS device's library is
// the loader's again afterwards.
bool DrawOnSoft(const hwstates::StateRow &row, DeviceFrame *frame, std::string *why);

// Draws the row on the SiS device of that chip, then on the software-only
// device; false, with a failure added, when either could not draw. Adds a
// failure too when the SiS device did not draw it or its model recorded a
// violation.
bool DrawOnBoth(const hwstates::StateRow &row, DeviceFrame *sis, DeviceFrame *soft,
                BYTE revision = kChipPlain);

// The start of a frame drawn in pixel coordinates: one unit a pixel from
// the bottom left, no dithering, depth from -1 to 1, and the buffers of
// `clear` cleared to black and depth 1.
void BeginPixelFrame(int32_t width, int32_t height, GLbitfield clear);

// Pixel (x, y) from the top left, as 0xRRGGBB with each channel widened.
uint32_t Rgb(const DeviceFrame &frame, int32_t x, int32_t y);

// Compares two frames by the model's tolerances; the report in *report.
bool WithinTolerances(const DeviceFrame &sis, const DeviceFrame &soft, std::string *report);

// The chip's work in a frame.
struct ChipWork {
  uint32_t triangles = 0, texturedTriangles = 0, lines = 0, points = 0, texturedPoints = 0;
  uint32_t fills = 0;
  uint32_t fillPixels = 0;  // pixels the fills wrote
};
ChipWork WorkOf(const DeviceFrame &frame);

}  // namespace loadercmp
