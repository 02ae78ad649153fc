// The run's DDA, exact: the minor index at each pixel is the floor of the
// line's minor coordinate there, with no fraction cut short.
#include "raster/s_line_steps.h"

#include "core/context.h"

namespace {

// Coordinates are taken on a grid of 2^-19 pixel. Every float of magnitude
// 16 or more lies on it, so with the window bias every vertex does; a
// smaller coordinate is rounded to it (halves up). On that grid the major
// length of a run the span arrays hold stays below 2^31 units (the DDA's
// modulus), and the start's products below 2^53.
constexpr int kGridBits = 19;
constexpr int64_t kUnit = int64_t(1) << kGridBits;
static_assert((int64_t(GL_SPAN_PIXELS) + 2) * kUnit < (int64_t(1) << 31),
              "a run's major length in grid units fits the modulus");

int64_t OnGrid(double c) { return int64_t(floor(c * double(kUnit) + 0.5)); }

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

void __glSetLineSteps(GlLineMachine &l, bool xMajor, int32_t start, int32_t majorDir,
                      int32_t minorDir, const GlLineEnds &ends, int32_t halfPixels) {
  const int64_t M0 = OnGrid(ends.M0), m0 = OnGrid(ends.m0);
  int64_t length = OnGrid(ends.M1) - M0, rise = OnGrid(ends.m1) - m0;
  if (length < 0) length = -length;
  // Rounding to the grid can leave a minor change just past the major one.
  if (rise > length) rise = length;
  if (rise < -length) rise = -length;
  // Ends within one grid step: the run's pixels take the first end's index.
  if (length == 0) length = 1, rise = 0;

  // The first pixel's centre, along the line from the first end.
  const int64_t along = ((int64_t(start) << kGridBits) + kUnit / 2 - M0) * majorDir;
  // The whole pixels of the minor start apart, so that the products stay
  // small: position = pixel + (base + rise along / length) / kUnit.
  int64_t base = (m0 & (kUnit - 1)) + int64_t(halfPixels) * (kUnit / 2);
  const int64_t pixel = (m0 >> kGridBits) + FloorDiv(base, kUnit);
  base -= FloorDiv(base, kUnit) * kUnit;
  // With n = base length + rise along, the index is floor(n / (kUnit length)).
  // A step along the major axis adds rise kUnit to n, so floor(n / kUnit)
  // moves by exactly rise: it is the walked value, modulo length.
  const int64_t n = (base * length + rise * along) >> kGridBits;
  const int64_t q = FloorDiv(n, length);
  const int32_t rest = int32_t(n - q * length);  // 0 .. length - 1
  const int32_t minorStart = int32_t(pixel + q);

  l.majorAxis = xMajor ? 0 : 1;
  l.modulus = int32_t(length);
  l.dfraction = -int32_t(rise < 0 ? -rise : rise);
  // The fraction counts down to the boundary the minor index crosses next:
  // mirrored when it rises, so that one borrow test serves both ways.
  l.fraction = minorDir > 0 ? int32_t(length) - 1 - rest : rest;
  if (xMajor) {
    l.xStart = start, l.yStart = minorStart;
    l.xLittle = l.xBig = majorDir;
    l.yLittle = 0, l.yBig = minorDir;
  } else {
    l.yStart = start, l.xStart = minorStart;
    l.yLittle = l.yBig = majorDir;
    l.xLittle = 0, l.xBig = minorDir;
  }
}
