// The SiS 6326 drawing model: lines by the diamond rule, their command
// table, colour along the line, and the line stipple. Their depth run is
// made with the triangle's plane (sis6326_model_depth.cpp).
#include <cmath>
#include <cstdlib>

#include "platform/sis6326/sis6326_model.h"
#include "platform/sis6326/sis6326_model_exact.h"
#include "platform/sis6326/sis6326_model_internal.h"
#include "platform/sis6326/sis6326_model_raster.h"

namespace platform {
namespace {

constexpr uint32_t kModeStipple = 1u << 12;

// The command for (y-major, backwards, smooth).
constexpr uint32_t kLineCommands[2][2][2] = {
    {{0xC1301, 0x101301}, {0x50301, 0x110301}},
    {{0xC1381, 0x101381}, {0x50381, 0x110381}},
};

// The nearest integer, ties to even, without the processor's rounding mode.
double NearestEven(double v) {
  double low = std::floor(v), rest = v - low;
  if (rest > 0.5) return low + 1.0;
  if (rest < 0.5) return low;
  return std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
}

// An end's pixel index along one axis and its offset from that pixel's centre.
struct EndAxis {
  double index, f;
};

EndAxis AxisOf(double c) {
  double r = NearestEven(c + 0.5);
  return {r - 1.0, c + 0.5 - r};
}

// The end's major index: moved by d when the end lies past its diamond.
double EndIndex(double major, double minor, int d) {
  EndAxis mj = AxisOf(major), mn = AxisOf(minor);
  return d * mj.f + std::fabs(mn.f) > 0.5 ? mj.index + d : mj.index;
}

constexpr double kUnit = 16777216.0;  // 2^24

int64_t Units(double c) { return int64_t(std::floor(c * kUnit + 0.5)); }

}  // namespace

double LineMinorEstimate(const LineWalk &line, double s) {
  const double n1 = line.n1, n2 = line.n2, m1 = line.m1, m2 = line.m2;
  return std::floor(n1 + (n2 - n1) * ((s + 0.5 - m1) / (m2 - m1)));
}

bool PrepareLine(const SiS6326Event &e, Judge &judge, LineWalk *line) {
  bool known = false, smooth = false;
  for (int ym = 0; ym < 2; ++ym)
    for (int back = 0; back < 2; ++back)
      for (int s = 0; s < 2; ++s)
        if (kLineCommands[ym][back][s] == e.value) known = true, smooth = s != 0;
  if (!known) return judge.Fail("B6", "line command 0x%X", e.value);
  LineWalk &l = *line;
  ChipVertex *v = l.v;
  for (int k = 0; k < 2; ++k)
    if (!ReadVertex(e, k, judge, &v[k])) return false;
  if (!judge.quiet && ChipTakesOrderedVertices() && v[1].y < v[0].y)
    return judge.Fail("B4", "line sent bottom first (y %g, %g)", double(v[0].y), double(v[1].y));
  if (!smooth && v[0].colourWord != v[1].colourWord)
    return judge.Fail("C2", "flat line with colour words 0x%08X, 0x%08X", v[0].colourWord,
                      v[1].colourWord);
  // Buffer coordinates: X = x + 0.5, Y = y.
  double x1 = double(v[0].x) + 0.5, y1 = v[0].y, x2 = double(v[1].x) + 0.5, y2 = v[1].y;
  l.yMajor = !(std::fabs(y2 - y1) < std::fabs(x2 - x1));
  const bool yMajor = l.yMajor;
  double m1 = yMajor ? y1 : x1, m2 = yMajor ? y2 : x2, n1 = yMajor ? x1 : y1, n2 = yMajor ? x2 : y2;
  l.d = m2 >= m1 ? 1 : -1;
  const int d = l.d;
  uint32_t expected = kLineCommands[yMajor][d < 0][smooth];
  if (e.value != expected)
    return judge.Fail("B6", "line command 0x%X where its direction needs 0x%X", e.value, expected);
  uint32_t mode = StateWord(e, 0x8A00), pattern = StateWord(e, 0x8A1C);
  l.stipple = (mode & kModeStipple) != 0;
  l.pattern = pattern;
  l.repeat = Bits(pattern, 0, 16);
  if (l.stipple && l.repeat == 0) return judge.Fail("B7", "line stipple with repeat 0");
  l.start = EndIndex(m1, n1, d);
  double end = EndIndex(m2, n2, d);
  l.count = long((end - l.start) * d);
  l.length = std::fabs(m2 - m1);
  l.m1 = m1, l.m2 = m2, l.n1 = n1, l.n2 = n2;
  l.clip = ClipOf(e);
  l.depth = DepthRunOf(v, yMajor, Depth16(e) ? kDepthScale16 : kDepthScale32);
  // Only pixels whose major index lies inside the clip rectangle can be written.
  const double lo = yMajor ? l.clip.top : l.clip.left, hi = yMajor ? l.clip.bottom : l.clip.right;
  const double kLo = d > 0 ? lo - l.start : l.start - hi + 1, kHi = d > 0 ? hi - l.start : l.start - lo + 1;
  l.kFirst = long(std::max(0.0, kLo));
  l.kEnd = long(std::max(std::min(double(l.count), kHi), double(l.kFirst)));
  // Pixel k's minor index is floor(n1 + (n2 - n1)(s + 0.5 - m1) / (m2 - m1)),
  // decided exactly on the grid: floor((un1 + floor(dn·along / dm)) / 2^24)
  // with along = (s + 0.5 - m1) in units, which grows by d·2^24 a pixel.
  int64_t un1 = Units(n1), dn = Units(n2) - un1, dm = Units(m2) - Units(m1);
  l.exact = dm != 0;
  if (dm < 0) dn = -dn, dm = -dm;
  l.minorBase = un1;
  // Pixel k's (s + 0.5 - m1) in units: s + 0.5 lies on the grid.
  const int64_t along = Units(l.start + 0.5) - Units(m1), step = int64_t(d) * int64_t(kUnit);
  if (l.exact) {
    // Of those, only the pixels whose minor index lies inside the clip too.
    const int64_t mlo = yMajor ? l.clip.left : l.clip.top, mhi = yMajor ? l.clip.right : l.clip.bottom;
    const LineRun run = MinorRun({un1, dn, along, step, dm}, l.kFirst, l.kEnd, mlo, mhi);
    l.kFirst = long(run.first);
    l.kEnd = long(run.end);
  }
  if (l.exact && l.kFirst < l.kEnd)
    l.minor = ExactStep::Start(dn, along + int64_t(l.kFirst) * step, step, dm, true);
  else
    l.minor = {0, 0, 0, 0, 1};
  return true;
}

}  // namespace platform
