// A chip triangle's depth plane and a chip line's depth run (rule D2 of the
// model's rules) stated again for the tests, straight from the rule with the
// C library's rounding, apart from the model's own arithmetic: the model
// must store exactly these values.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace modeltest {

// The plane of a triangle given by its vertex blocks' x, y (chip frame) and z.
struct DepthRule {
  double scale;               // S
  uint32_t zw, dx, dy;        // W(zc), W(gx), W(gy)
  int i0, j0;                 // the anchor pixel
  double gx = 0, gy = 0;      // the gradients before W, for the tests' own checks

  static uint32_t W(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::fmod(std::nearbyint(v), 4294967296.0);
    if (r < 0) r += 4294967296.0;
    return uint32_t(uint64_t(r));
  }

  DepthRule(const float x[3], const float y[3], const float z[3], bool format16) {
    scale = format16 ? 4294901760.0 : 2143289344.0;
    struct V {
      double x, y, z;
    } v[3];
    for (int k = 0; k < 3; ++k) {
      const double clamped = std::min(1.0, std::max(0.0, double(z[k])));
      v[k] = {double(x[k]) + 0.5, double(y[k]) + 0.5, clamped * scale};
    }
    std::sort(v, v + 3, [](const V &a, const V &b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    const double ax = v[1].x - v[0].x, ay = v[1].y - v[0].y, bx = v[2].x - v[0].x, by = v[2].y - v[0].y;
    const double dz1 = v[1].z - v[0].z, dz2 = v[2].z - v[0].z;
    const double det = (ax * by) - (bx * ay);
    gx = ((dz1 * by) - (dz2 * ay)) / det;
    gy = ((dz2 * ax) - (dz1 * bx)) / det;
    i0 = int(std::floor(v[0].x));
    j0 = int(std::floor(v[0].y));
    const double cx = (i0 + 0.5) - v[0].x, cy = (j0 + 0.5) - v[0].y;
    const double zc = (v[0].z + (gx * cx)) + (gy * cy);
    zw = W(zc);
    dx = W(gx);
    dy = W(gy);
  }

  // The plane's word at pixel (i, j), before the range rule.
  uint32_t Word(int i, int j) const {
    return zw + uint32_t(int64_t(i) - i0) * dx + uint32_t(int64_t(j) - j0) * dy;
  }
  // The value stored at pixel (i, j).
  uint32_t Stored(int i, int j) const { return StoredOf(Word(i, j), uint32_t(scale)); }

  // A word held to the range and stored (steps 8 and 9).
  static uint32_t StoredOf(uint32_t p, uint32_t s) {
    if (p > s) p = uint64_t(p - s) > (4294967295ull - s) / 2 ? 0 : s;
    return s == 0xFFFF0000u ? p >> 16 : p;
  }
};

// The run of a line given by its vertex blocks' x, y (chip frame) and z.
struct LineDepthRule {
  double scale;
  uint32_t zw, dz;  // W(zc), W(g)
  int a0;           // the anchor pixel along the major axis
  double ma, mb;    // the ends' major coordinates, ascending
  uint32_t za, zb;  // W(Za), W(Zb): the words beyond the ends

  LineDepthRule(const float x[2], const float y[2], const float z[2], bool format16) {
    scale = format16 ? 4294901760.0 : 2143289344.0;
    // B6's axis in buffer coordinates: X = x + 0.5, Y = y.
    const double X[2] = {double(x[0]) + 0.5, double(x[1]) + 0.5}, Y[2] = {y[0], y[1]};
    const bool yMajor = !(std::fabs(Y[1] - Y[0]) < std::fabs(X[1] - X[0]));
    struct End {
      double m, z;
    } e[2];
    for (int k = 0; k < 2; ++k)
      e[k] = {yMajor ? Y[k] : X[k], std::min(1.0, std::max(0.0, double(z[k]))) * scale};
    if (e[1].m < e[0].m) std::swap(e[0], e[1]);
    const double g = (e[1].z - e[0].z) / (e[1].m - e[0].m);
    a0 = int(std::floor(e[0].m));
    const double zc = e[0].z + (g * ((a0 + 0.5) - e[0].m));
    zw = DepthRule::W(zc);
    dz = DepthRule::W(g);
    ma = e[0].m, mb = e[1].m;
    za = DepthRule::W(e[0].z), zb = DepthRule::W(e[1].z);
  }

  // The word at major index s, before the range rule.
  uint32_t Word(int s) const {
    if (s + 0.5 < ma) return za;
    if (s + 0.5 > mb) return zb;
    return zw + uint32_t(int64_t(s) - a0) * dz;
  }
  // The value stored at major index s.
  uint32_t Stored(int s) const { return DepthRule::StoredOf(Word(s), uint32_t(scale)); }
};

}  // namespace modeltest
