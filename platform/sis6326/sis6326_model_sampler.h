// Internal: the SiS 6326 drawing model's sampler (rules F4, F5 and E3):
// level of detail from rho, the level choice of each filter, nearest and
// linear filtering with repeat and clamp, the black border and the texture
// environment. Inline, since the fragment pipeline runs it per pixel; the
// texel reads come from a reader, checked or not.
#pragma once

#include <stdint.h>

#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "platform/sis6326/sis6326_model_texture.h"

namespace platform {

// floor(x) for a float, exactly, without a library call: beyond 2^23 every
// float is whole.
inline float FloorFloat(float x) {
  if (!(std::fabs(x) < 8388608.0f) || x == 0.0f) return x;
  const float whole = float(int(x));
  return whole > x ? whole - 1.0f : whole;
}

// A whole number wrapped into [0, size) by AND (size - 1), size a power of
// two; exact for any finite value. Below 2^31 in integers.
inline int RepeatWhole(double whole, int size) {
  if (std::fabs(whole) < 2147483648.0) return int(whole) & (size - 1);
  double m = std::fmod(whole, double(size));
  return int(m < 0 ? m + size : m);
}

inline int RepeatWhole(float whole, int size) {
  if (std::fabs(whole) < 2147483648.0f) return int(whole) & (size - 1);
  return RepeatWhole(double(whole), size);
}

// The texel a nearest sample at u takes on a level `size` texels across:
// trunc(u), then wrapped or clamped into [0, size - 1].
inline int NearestTexel(double u, int size, bool repeat) {
  if (std::fabs(u) < 2147483648.0) {
    const int whole = int(u);  // truncates
    return repeat ? whole & (size - 1) : whole < 0 ? 0 : whole > size - 1 ? size - 1 : whole;
  }
  if (!repeat) return u < 0 ? 0 : size - 1;
  return RepeatWhole(std::trunc(u), size);
}

// One axis of a linear filter: the two taps (-1 for the border) and the
// fraction of the second.
struct Taps {
  int i0, i1;
  float a;
};

inline Taps LinearTaps(float u, int size, bool repeat) {
  if (!repeat) u = u < 0.0f ? 0.0f : u > float(size) ? float(size) : u;
  const float shifted = u - 0.5f;  // never -0: a difference is -0 only of -0 and +0
  float low = shifted;
  if (std::fabs(shifted) < 8388608.0f) {
    const float whole = float(int(shifted));
    low = whole > shifted ? whole - 1.0f : whole;
  }
  Taps t;
  t.a = shifted - low;
  if (repeat) {
    t.i0 = RepeatWhole(low, size);
    t.i1 = (t.i0 + 1) & (size - 1);
  } else {
    t.i0 = int(low);
    t.i1 = t.i0 + 1;
    if (t.i0 < 0) t.i0 = -1;
    if (t.i1 > size - 1) t.i1 = -1;
  }
  return t;
}

// Half a piecewise-linear log2 of a finite rho, exact at powers of two:
// e = floor(log2(trunc(rho))) and 2^e taken from the float's exponent.
inline float Lambda(float rho) {
  if (rho == 0.0f) return 0.0f;
  const float whole = std::fabs(rho) < 8388608.0f ? float(int(rho)) : rho;
  int e = 0;
  if (whole > 1.0f) {
    uint32_t bits;
    std::memcpy(&bits, &whole, sizeof bits);
    e = int(bits >> 23) - 127;  // whole >= 2 is a normal float
  }
  const uint32_t powerBits = uint32_t(e + 127) << 23;
  float power;
  std::memcpy(&power, &powerBits, sizeof power);
  return ((rho - power) / power + float(e)) * 0.5f;
}

// The levels a mipmap filter (2-5) takes at lambda: the plan's levels,
// level[] and blend.
inline void ChooseLevels(const TextureSetup &texture, float lambda, SamplePlan *p) {
  const int n = texture.highest;
  p->levels = 1;
  p->level[1] = 0;
  p->blend = 0;
  // A NaN or infinite rho, or a level beyond n, takes level n unconverted.
  if (!std::isfinite(lambda)) {
    p->level[0] = n;
  } else if (texture.filter <= 3) {
    const float rounded = lambda + 0.49995f;
    p->level[0] = lambda <= 0.5f ? 0 : rounded >= float(n + 1) ? n : int(rounded);
  } else if (lambda >= float(n)) {
    p->level[0] = n;
  } else {
    const int d = int(lambda) + 1;
    p->levels = 2;
    p->level[0] = d - 1;
    p->level[1] = d;
    p->blend = lambda - FloorFloat(lambda);
  }
}

inline SamplePlan PlanSample(const TextureSetup &texture, float s, float t, float rho) {
  SamplePlan p{};
  p.s = s;
  p.t = t;
  p.rho = rho;
  p.levels = 1;
  const bool mipmap = texture.filter >= 2;
  if (rho <= texture.switchOver) {
    p.magnified = true;
    p.linear = texture.magnifyLinear;
  } else if (!mipmap) {
    p.linear = texture.filter == 1;
    p.lambda = std::isfinite(rho) ? Lambda(rho) : rho;
  } else {
    p.linear = texture.filter == 3 || texture.filter == 5;
    p.lambda = std::isfinite(rho) ? Lambda(rho) : rho;
    ChooseLevels(texture, p.lambda, &p);
  }
  for (int k = 0; k < p.levels; ++k) {
    const TextureLevel &level = texture.level[p.level[k]];
    p.u[k] = s * float(level.width);
    p.v[k] = t * float(level.height);
  }
  return p;
}

inline Texel TexelOf(const uint8_t *p) { return {{p[3], p[2], p[1], p[0]}}; }

// Texel reads that check every address against the live surfaces (A6).
struct CheckedTexels {
  const TextureSetup &texture;
  VideoView &view;
  Judge &judge;
  size_t hint = 0;

  // Texel (col, row) of level i; -1 in either reads the border.
  bool Read(int i, int col, int row, Texel *out) {
    *out = {{0, 0, 0, 0}};
    if (col < 0 || row < 0) return true;
    const TextureLevel &level = texture.level[i];
    const uint64_t at = level.address + uint64_t(row) * level.pitch + uint64_t(col) * 4;
    const uint8_t *p = view.At(at, 4, level.pool, &hint);
    if (p == nullptr)
      return judge.Fail("A6", "level %d texel (%d, %d) at %s offset 0x%llX lies in no live surface", i, col,
                        row, level.pool == VideoPool::kLocal ? "local" : "non-local", (unsigned long long)at);
    *out = TexelOf(p);
    return true;
  }
  bool NotFinite(float u, float v) {
    return judge.Fail("F5", "sample position (%g, %g) is not finite", double(u), double(v));
  }
};

// Texel reads of levels whose every read was checked before.
struct KnownTexels {
  uintptr_t base[kTextureLevels];
  uint32_t pitch[kTextureLevels];

  // Null: an untextured primitive, which reads none.
  KnownTexels(const TextureSetup *texture, const VideoView &view) : base{}, pitch{} {
    for (int i = 0; texture != nullptr && i <= texture->highest; ++i) {
      const TextureLevel &level = texture->level[i];
      base[i] = uintptr_t(view.Base(level.pool)) + uintptr_t(level.address);
      // A pitch of 2^32 or more reaches no row but the first (offset 0) live.
      pitch[i] = uint32_t(level.pitch);
    }
  }
  bool Read(int i, int col, int row, Texel *out) {
    if (col < 0 || row < 0) {
      *out = {{0, 0, 0, 0}};
      return true;
    }
    *out = TexelOf(reinterpret_cast<const uint8_t *>(base[i] + uintptr_t(row) * pitch[i] + uintptr_t(col) * 4));
    return true;
  }
  bool NotFinite(float, float) { return false; }
};

// A level's texels when every one a sample reads is live: row by row.
struct LiveLevel {
  const uint8_t *base;
  uint32_t pitch;
  int width, height;
  bool repeatS, repeatT;

  // Row `row` (-1: the border's) and the word of its texel `col` (-1: the border).
  const uint8_t *Row(int row) const { return row < 0 ? nullptr : base + size_t(row) * pitch; }
  static uint32_t Word(const uint8_t *row, int col) {
    uint32_t w = 0;
    if (row != nullptr && col >= 0) std::memcpy(&w, row + size_t(col) * 4, 4);
    return w;
  }
};

// x0 moved the fraction f of the way to x1, in double (F4, F5). The
// weights 1 - f and f sum to exactly one: equal values come back as they
// are and no result leaves the two, where weights rounded to single
// precision one by one can sum to just under one and truncate 100 to 99.
inline double Towards(double x0, double x1, float f) { return x0 + (x1 - x0) * double(f); }

// The linear filter's value of taps T00, T10, T01, T11 (F5): each row's two
// moved by a, then the rows by b, each channel truncated (the values lie
// between bytes, never below 0).
inline Texel BlendTaps(const Texel tap[4], float a, float b) {
  Texel out;
  for (int c = 0; c < 4; ++c)
    out.c[c] = int(Towards(Towards(tap[0].c[c], tap[1].c[c], a), Towards(tap[2].c[c], tap[3].c[c], a), b));
  return out;
}

// Two levels' samples moved by the level fraction f (F4), each channel truncated.
inline Texel BlendLevels(const Texel &t0, const Texel &t1, float f) {
  Texel out;
  for (int c = 0; c < 4; ++c) out.c[c] = int(Towards(t0.c[c], t1.c[c], f));
  return out;
}

// Towards on two channels a vector, which rounds each lane as scalar
// arithmetic does.
inline __m128d TowardsPair(__m128d x0, __m128d x1, __m128d f) {
  return _mm_add_pd(x0, _mm_mul_pd(_mm_sub_pd(x1, x0), f));
}

// SampleLevel's linear filter on such a level: BlendTaps with two channels
// a vector (blue and green, red and alpha).
__attribute__((always_inline)) inline Texel Bilinear(const LiveLevel &l, float u, float v) {
  const Taps s = LinearTaps(u, l.width, l.repeatS), t = LinearTaps(v, l.height, l.repeatT);
  const uint8_t *row0 = l.Row(t.i0), *row1 = l.Row(t.i1);
  const uint32_t tap[4] = {LiveLevel::Word(row0, s.i0), LiveLevel::Word(row0, s.i1), LiveLevel::Word(row1, s.i0),
                           LiveLevel::Word(row1, s.i1)};
  const __m128i zero = _mm_setzero_si128();
  __m128d blueGreen[4], redAlpha[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(tap[k])), zero), zero);
    blueGreen[k] = _mm_cvtepi32_pd(bytes);
    redAlpha[k] = _mm_cvtepi32_pd(_mm_shuffle_epi32(bytes, 0xEE));
  }
  const __m128d a = _mm_set1_pd(double(s.a)), b = _mm_set1_pd(double(t.a));
  const __m128d bg = TowardsPair(TowardsPair(blueGreen[0], blueGreen[1], a),
                                 TowardsPair(blueGreen[2], blueGreen[3], a), b);
  const __m128d ra = TowardsPair(TowardsPair(redAlpha[0], redAlpha[1], a),
                                 TowardsPair(redAlpha[2], redAlpha[3], a), b);
  int bgOut[4], raOut[4];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(bgOut), _mm_cvttpd_epi32(bg));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(raOut), _mm_cvttpd_epi32(ra));
  return {{raOut[1], raOut[0], bgOut[1], bgOut[0]}};
}

__attribute__((always_inline)) inline Texel Nearest(const LiveLevel &l, float u, float v) {
  const uint32_t w = LiveLevel::Word(l.Row(NearestTexel(v, l.height, l.repeatT)), NearestTexel(u, l.width, l.repeatS));
  return {{int(w >> 24), int((w >> 16) & 0xFF), int((w >> 8) & 0xFF), int(w & 0xFF)}};
}

// One level's sample at (u, v) texels.
template <class Reader>
inline bool SampleLevel(const TextureSetup &x, Reader &reader, int i, bool linear, float u, float v, Texel *out) {
  const TextureLevel &level = x.level[i];
  if (!std::isfinite(u) || !std::isfinite(v)) return reader.NotFinite(u, v);
  if (!linear)
    return reader.Read(i, NearestTexel(u, level.width, x.repeatS), NearestTexel(v, level.height, x.repeatT), out);
  const Taps s = LinearTaps(u, level.width, x.repeatS), t = LinearTaps(v, level.height, x.repeatT);
  Texel tap[4];
  if (!reader.Read(i, s.i0, t.i0, &tap[0]) || !reader.Read(i, s.i1, t.i0, &tap[1]) ||
      !reader.Read(i, s.i0, t.i1, &tap[2]) || !reader.Read(i, s.i1, t.i1, &tap[3]))
    return false;
  *out = BlendTaps(tap, s.a, t.a);
  return true;
}

// The plan's texels, filtered and, for two levels, blended; false, judged,
// when one is not finite or lies in no live surface.
template <class Reader>
inline bool Fetch(const TextureSetup &texture, const SamplePlan &plan, Reader &reader, Texel *out) {
  Texel level[2];
  for (int k = 0; k < plan.levels; ++k)
    if (!SampleLevel(texture, reader, plan.level[k], plan.linear, plan.u[k], plan.v[k], &level[k])) return false;
  if (plan.levels == 1) {
    *out = level[0];
    return true;
  }
  *out = BlendLevels(level[0], level[1], plan.blend);
  return true;
}

// The texture environment: the fragment's colour (A, R, G, B in [0, 255])
// combined with the texel (E3).
__attribute__((always_inline)) inline void ApplyEnvironment(const TextureSetup &texture, const Texel &texel,
                                                          double colour[4]) {
  double t[4];
  for (int c = 0; c < 4; ++c) t[c] = double(texel.c[c]);
  // Colour channels are 1-3; alpha is 0. Each texel value acts as a fraction of 255.
  switch (texture.environment) {
    case kEnvironmentReplace:
      for (int c = 1; c < 4; ++c) colour[c] = t[c];
      if (texture.alpha) colour[0] = t[0];
      break;
    case kEnvironmentAlphaReplace: colour[0] = t[0]; break;
    case kEnvironmentAlphaModulate: colour[0] = colour[0] * t[0] / 255.0; break;
    case kEnvironmentColourModulate:
      for (int c = 1; c < 4; ++c) colour[c] = colour[c] * t[c] / 255.0;
      break;
    case kEnvironmentModulate:
      for (int c = 1; c < 4; ++c) colour[c] = colour[c] * t[c] / 255.0;
      if (texture.alpha) colour[0] = colour[0] * t[0] / 255.0;
      break;
    case kEnvironmentDecal:
      for (int c = 1; c < 4; ++c)
        colour[c] = texture.alpha ? colour[c] * (1.0 - t[0] / 255.0) + t[c] * t[0] / 255.0 : t[c];
      break;
  }
}

}  // namespace platform
