// An edge of a triangle walk worked out from its definition, for the tests
// of every walker: the crossing of a row's centre line with the edge, as an
// exact fraction of integers in units of 2^-11 pixel, computed afresh for
// any row (never stepped). Window coordinates with the half pixel added,
// bias included; rows are window rows (centre line at row + 1).
#pragma once

#include <stdint.h>

namespace edge_model {

inline int64_t FloorDiv(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }

inline int64_t Units(double v) { return int64_t(v * 2048.0); }

struct Edge {
  int64_t x0, y0, dx, dy;  // units; dy > 0

  static Edge Of(double xTop, double yTop, double xBottom, double yBottom) {
    return {Units(xTop), Units(yTop), Units(xBottom) - Units(xTop), Units(yBottom) - Units(yTop)};
  }
  // floor(crossing / 2^11): the crossing's units, floored, and their
  // quotient and remainder by dy.
  int64_t FlooredUnits(int32_t row) const {
    const int64_t yc = (int64_t(row) + 1) * 2048;
    return FloorDiv(x0 * dy + (yc - y0) * dx, 2048);
  }
  // The column holding the crossing (a crossing on a column counts as it).
  int32_t Column(int32_t row) const { return int32_t(FloorDiv(FlooredUnits(row), dy)); }
  // What the crossing lacks of the next column, counted down, as the walkers
  // keep it: dy - 1 - the remainder.
  int32_t Frac(int32_t row) const {
    const int64_t p = FlooredUnits(row);
    return int32_t(dy - 1 - (p - FloorDiv(p, dy) * dy));
  }
  int32_t Little() const { return int32_t(FloorDiv(dx, dy)); }
  int32_t DFrac() const { return -int32_t(dx - int64_t(Little()) * dy); }
  int32_t One() const { return int32_t(dy); }
};

}  // namespace edge_model
