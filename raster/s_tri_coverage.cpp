// The exact edges of a triangle's walk (see s_tri_coverage.h). Integers in
// 64 bits; their quotients come from a double estimate corrected by the
// remainder, as a 64-bit divide is a library call on this processor.
#include "raster/s_tri_coverage.h"

#include <math.h>

namespace {

// Within 2^30 units no product the walk forms leaves 64 bits.
constexpr int64_t kReach = int64_t(1) << 30;

// v rounded to the nearest integer (ties to even), |v| below 2^51: 1.5 x 2^52
// added leaves it in the low bits.
inline int64_t Nearest(double v) {
  const double sum = v + 6755399441055744.0;
  return int64_t(sum - 6755399441055744.0);
}

// floor(n / d) and the remainder in [0, d), for d > 0 and both below 2^52.
// The estimate (truncated) is off by at most one either way.
inline void FloorDivide(int64_t n, int64_t d, int64_t *q, int64_t *r) {
  int64_t e = int64_t(double(n) / double(d));
  int64_t rest = n - e * d;
  if (rest < 0) rest += d, --e;
  if (rest >= d) rest -= d, ++e;
  *q = e;
  *r = rest;
}

}  // namespace

void __glTriangleGrid(GlTriangleGrid *grid, const GLfloat x[3], const GLfloat y[3]) {
  grid->near = true;
  for (int k = 0; k < 3; k++)
    grid->near = grid->near && __glNearCoordinate(x[k]) && __glNearCoordinate(y[k]);
  if (grid->near) {
    grid->shift = 0;
    for (int k = 0; k < 3; k++) grid->v[k] = {__glNearUnits(x[k]), __glNearUnits(y[k])};
    return;
  }
  // The extent in units of 2^-11 pixel; exact in double.
  double lo = x[0], hi = x[0], extent = 0.0;
  for (int k = 1; k < 3; k++) lo = fmin(lo, double(x[k])), hi = fmax(hi, double(x[k]));
  extent = hi - lo;
  lo = y[0], hi = y[0];
  for (int k = 1; k < 3; k++) lo = fmin(lo, double(y[k])), hi = fmax(hi, double(y[k]));
  extent = fmax(extent, hi - lo) * 2048.0;
  int32_t shift = 0;
  while (extent >= double(kReach) && shift < 11) extent *= 0.5, ++shift;
  grid->shift = shift;
  const double units = double(2048 >> shift);
  for (int k = 0; k < 3; k++)
    grid->v[k] = {Nearest(double(x[k]) * units), Nearest(double(y[k]) * units)};
}

void __glExactEdge(GlEdge *edge, GlGridPoint top, GlGridPoint bottom, int32_t row,
                   int32_t shift) {
  const int32_t bits = __GL_GRID_BITS - shift;  // a pixel is 2^bits units
  const int64_t dx = bottom.x - top.x, dy = bottom.y - top.y;
  // The top's column and where in it the top lies; the row's centre line
  // lies `down` below it. The crossing lies column + n / (unit dy) pixels
  // along, and floor(n / unit) keeps all that decides a pixel: the rest,
  // below one unit, never reaches a whole pixel of the remainder.
  const int64_t column = top.x >> bits, within = top.x - (column << bits);
  const int64_t down = ((int64_t(row) + 1) << bits) - top.y;
  const int64_t n = within * dy + down * dx;
  int64_t q, r;
  FloorDivide(n >> bits, dy, &q, &r);
  edge->x = int32_t(column + q);
  // The step: its whole part (floor) and the rest, which the remainder
  // counts down by, so a borrow is the crossing passing a column.
  int64_t little, rest;
  FloorDivide(dx, dy, &little, &rest);
  edge->little = int32_t(little);
  edge->big = int32_t(little + 1);
  edge->fracOne = int32_t(dy);
  edge->frac = int32_t(dy - 1 - r);
  edge->dfrac = int32_t(-rest);
}

