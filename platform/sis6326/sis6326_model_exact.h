// Internal: exact arithmetic for the SiS 6326 drawing model. Coordinates
// are integers in units of 2^-24 pixel below 2^50, so products need 128 bits,
// which a 32-bit build has no type for: products are compared in two halves,
// and quotients of products are found from a double estimate corrected by
// their remainder, which is small.
#pragma once

#include <stdint.h>

namespace platform {

struct U128 {
  uint64_t hi, lo;
};

inline U128 Multiply(uint64_t a, uint64_t b) {
  uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (p00 & 0xFFFFFFFFu) | (middle << 32)};
}

inline int Sign(int64_t v) { return (v > 0) - (v < 0); }

inline uint64_t Magnitude(int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); }

// The sign of a*b - c*d, exactly.
inline int CompareProducts(int64_t a, int64_t b, int64_t c, int64_t d) {
  int s1 = Sign(a) * Sign(b), s2 = Sign(c) * Sign(d);
  if (s1 != s2) return s1 > s2 ? 1 : -1;
  if (s1 == 0) return 0;
  U128 m1 = Multiply(Magnitude(a), Magnitude(b)), m2 = Multiply(Magnitude(c), Magnitude(d));
  int order = m1.hi != m2.hi ? (m1.hi > m2.hi ? 1 : -1) : m1.lo != m2.lo ? (m1.lo > m2.lo ? 1 : -1) : 0;
  return s1 > 0 ? order : -order;
}

// floor(a·b / d) and the remainder a·b - q·d in [0, d), for d > 0, |a| and
// |b| below 2^53 and a quotient below 2^51 in magnitude. The double estimate
// is off by at most two, so the true remainder is small and its value modulo
// 2^64 is the value itself.
struct Quotient {
  int64_t q, r;
};

inline Quotient DivideProduct(int64_t a, int64_t b, int64_t d) {
  int64_t q = int64_t(double(a) * double(b) / double(d));  // truncated: the loops below make it floor
  int64_t r = int64_t(uint64_t(a) * uint64_t(b) - uint64_t(q) * uint64_t(d));
  while (r < 0) r += d, --q;
  while (r >= d) r -= d, ++q;
  return {q, r};
}

// floor(a·(b + n·c) / d) for n = 0, 1, 2, ..., stepped by Next(): the
// quotient q and remainder r of the current n, and of the step a·c / d.
struct ExactStep {
  int64_t q, r;
  int64_t stepQ, stepR, d;

  // Precondition as DivideProduct for a·b and, when stepping, a·c.
  static ExactStep Start(int64_t a, int64_t b, int64_t c, int64_t d, bool steps) {
    Quotient at = DivideProduct(a, b, d), step = steps ? DivideProduct(a, c, d) : Quotient{0, 0};
    return {at.q, at.r, step.q, step.r, d};
  }
  void Next() {
    q += stepQ;
    r += stepR;
    if (r >= d) r -= d, ++q;
  }
};

// floor(v / 2^24) and ceil(v / 2^24): pixel indices of a coordinate in units.
inline int64_t FloorPixel(int64_t v) { return v >> 24; }
inline int64_t CeilPixel(int64_t v) { return -((-v) >> 24); }

// A line's minor index at pixel k: floor((base + floor(a·(b + k·c) / d)) / 2^24),
// d > 0, with |b + k·c| below 2^53 over the pixels asked about. It never
// turns back along the line, so the pixels whose minor index lies in a
// range form one run.
struct LineMinor {
  int64_t base, a, b, c, d;
  int64_t At(int64_t k) const { return FloorPixel(base + DivideProduct(a, b + k * c, d).q); }
};

// The pixels k in [first, end) whose minor index lies in [lo, hi), found
// by halving: a line far outside the clip rectangle costs no more than its
// visible part, and the run starts at the very pixel the walk from pixel 0
// would reach first.
struct LineRun {
  int64_t first, end;
};

inline LineRun MinorRun(const LineMinor &m, int64_t first, int64_t end, int64_t lo, int64_t hi) {
  if (first >= end || lo >= hi) return {first, first};
  const bool falling = Sign(m.a) * Sign(m.c) < 0;
  // The first k in [first, end) past which `past` holds on (end when none).
  auto firstPast = [&](auto past) {
    int64_t low = first, high = end;
    while (low < high) {
      const int64_t mid = low + (high - low) / 2;
      if (past(m.At(mid)))
        high = mid;
      else
        low = mid + 1;
    }
    return low;
  };
  const int64_t in = falling ? firstPast([&](int64_t i) { return i < hi; })
                             : firstPast([&](int64_t i) { return i >= lo; });
  const int64_t out = falling ? firstPast([&](int64_t i) { return i < lo; })
                              : firstPast([&](int64_t i) { return i >= hi; });
  return {in, out < in ? in : out};
}

}  // namespace platform
