// The SiS 6326 drawing model: a triangle's depth plane and a line's depth
// run (D2). The software's integer walkers follow the same arithmetic, so
// every step is written out in the order the rule gives, in double
// precision on SSE, with no library call whose result could depend on the
// x87 control word.
#include <cmath>
#include <utility>

#include "platform/sis6326/sis6326_model_internal.h"
#include "platform/sis6326/sis6326_model_raster.h"

namespace platform {
namespace {

constexpr double kTwo52 = 4503599627370496.0, kTwo32 = 4294967296.0;

// The nearest integer, ties to even: adding and taking away 2^52 leaves no
// bit below the units, rounded by the processor's default mode. From 2^52
// up every double is whole already.
double NearestEven(double v) {
  if (!(std::fabs(v) < kTwo52)) return v;
  const double shift = v < 0 ? -kTwo52 : kTwo52;
  return (v + shift) - shift;
}

// floor(v) for a whole-number or small v (|v| < 2^52).
double FloorWhole(double v) {
  const double near = NearestEven(v);
  return near > v ? near - 1.0 : near;
}

// W(v): the nearest integer, ties to even, modulo 2^32; 0 when v is not
// finite. From 2^84 up a whole double is a multiple of 2^32.
uint32_t Wrap(double v) {
  if (!std::isfinite(v)) return 0;
  const double whole = NearestEven(v);
  if (!(std::fabs(whole) < 0x1p84)) return 0;
  const double low = whole - FloorWhole(whole / kTwo32) * kTwo32;  // exact, in [0, 2^32)
  return low >= 2147483648.0 ? uint32_t(int32_t(low - 2147483648.0)) + 0x80000000u : uint32_t(int32_t(low));
}

// floor(c) for a buffer coordinate (below 2^24 + 1 in magnitude).
int FloorCoordinate(double c) {
  const int t = int(c);
  return double(t) > c ? t - 1 : t;
}

struct Corner {
  double x, y, z;
};

// By Y, then by X.
bool Before(const Corner &a, const Corner &b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

}  // namespace

DepthPlane DepthPlaneOf(const ChipVertex v[3], uint32_t scale) {
  const double s = double(scale);
  Corner c[3];
  for (int k = 0; k < 3; ++k) c[k] = {double(v[k].x) + 0.5, double(v[k].y) + 0.5, v[k].z * s};
  if (Before(c[1], c[0])) std::swap(c[0], c[1]);
  if (Before(c[2], c[1])) {
    std::swap(c[1], c[2]);
    if (Before(c[1], c[0])) std::swap(c[0], c[1]);
  }
  const double ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, bx = c[2].x - c[0].x, by = c[2].y - c[0].y;
  const double dz1 = c[1].z - c[0].z, dz2 = c[2].z - c[0].z;
  const double det = (ax * by) - (bx * ay);
  const double gx = ((dz1 * by) - (dz2 * ay)) / det, gy = ((dz2 * ax) - (dz1 * bx)) / det;
  // Anchored at the centre of the pixel holding the first vertex.
  const int i0 = FloorCoordinate(c[0].x), j0 = FloorCoordinate(c[0].y);
  const double cx = (double(i0) + 0.5) - c[0].x, cy = (double(j0) + 0.5) - c[0].y;
  const double zc = (c[0].z + (gx * cx)) + (gy * cy);
  DepthPlane plane;
  plane.dx = Wrap(gx);
  plane.dy = Wrap(gy);
  plane.origin = Wrap(zc) - uint32_t(i0) * plane.dx - uint32_t(j0) * plane.dy;
  plane.scale = scale;
  return plane;
}

DepthRun DepthRunOf(const ChipVertex v[2], bool yMajor, uint32_t scale) {
  const double s = double(scale);
  // Buffer coordinates of lines: X = x + 0.5, Y = y.
  double m[2], z[2];
  for (int k = 0; k < 2; ++k) {
    m[k] = yMajor ? double(v[k].y) : double(v[k].x) + 0.5;
    z[k] = v[k].z * s;
  }
  const int a = m[1] < m[0] ? 1 : 0, b = 1 - a;
  const double g = (z[b] - z[a]) / (m[b] - m[a]);
  // Anchored at the centre of the pixel holding the lower end.
  const int a0 = FloorCoordinate(m[a]), b0 = FloorCoordinate(m[b]);
  const double zc = z[a] + (g * ((double(a0) + 0.5) - m[a]));
  DepthRun run;
  run.step = Wrap(g);
  run.origin = Wrap(zc) - uint32_t(a0) * run.step;
  run.scale = scale;
  run.low = double(a0) + 0.5 < m[a] ? a0 + 1 : a0;
  run.high = double(b0) + 0.5 > m[b] ? b0 - 1 : b0;
  run.lowEnd = Wrap(z[a]);
  run.highEnd = Wrap(z[b]);
  return run;
}

}  // namespace platform
