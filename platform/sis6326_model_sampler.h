// Internal: the SiS 6326 drawing model's sampler (rules F4, F5 and E3):
// level of detail from rho, the level choice of each filter, nearest and
// linear filtering with repeat and clamp, the black border and the texture
// environment. Inline, since the fragment pipeline runs it per pixel; the
// texel reads come from a reader, checked or not.
#pragma once

#include <stdint.h>

#include <cmath>
#include <cstring>

#include "platform/sis6326_model_texture.h"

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
  const float shifted = u - 0.5f;
  const float low = FloorFloat(shifted);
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
  const float weight[4] = {(1.0f - s.a) * (1.0f - t.a), s.a * (1.0f - t.a), (1.0f - s.a) * t.a, s.a * t.a};
  for (int c = 0; c < 4; ++c) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += double(tap[k].c[c]) * double(weight[k]);
    out->c[c] = int(sum);  // weights and texels are not negative: truncation
  }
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
  const float f = plan.blend, g = 1.0f - f;
  for (int c = 0; c < 4; ++c)
    out->c[c] = int(double(level[0].c[c]) * double(g) + double(level[1].c[c]) * double(f));
  return true;
}

// The texture environment: the fragment's colour (A, R, G, B in [0, 255])
// combined with the texel (E3).
inline void ApplyEnvironment(const TextureSetup &texture, const Texel &texel, double colour[4]) {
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
