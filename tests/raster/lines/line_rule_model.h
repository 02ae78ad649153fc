// An independent model of the aliased line rule in exact rational
// arithmetic: end points on a grid of 1/unit pixel, nearest pixels with
// ties to even, the octant, the diamond test at both ends and, per pixel,
// the exact minor position at the pixel's major centre (for a wide line,
// that of its first row).
#pragma once

#include <stdint.h>

#include <vector>

namespace line_test {

struct ModelPixel {
  int32_t major, minor;
  // The exact line passes within 2^-12 pixel of a minor pixel boundary: a
  // path that rounds the ends to another grid may draw the neighbour on
  // that side.
  int32_t alternative;  // == minor when there is none
};

struct ModelLine {
  bool xMajor = true;
  std::vector<ModelPixel> pixels;
};

// Ends in units of 1/unit pixel (unit even), unbiased window coordinates
// (pixel i's centre at i + 0.5).
ModelLine ModelAliasedLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t unit = 16,
                           int32_t width = 1);
// The same into *line, whose memory is kept.
void ModelAliasedLine(ModelLine *line, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                      int64_t unit, int32_t width);

}  // namespace line_test
