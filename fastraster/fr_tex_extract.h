// The texel-extraction spanlets as one template over the coordinate family
// and the entry variant (the named procedures of fr_tex.h instantiate it).
// The reciprocal is a policy so that a test can count the divisions; the
// run of texels between two divisions is one too, so that the SSE2
// spanlets (fr_tex_sse2.h) share the walk.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_setup_fixed.h"
#include "fastraster/fr_tex.h"
#include "fastraster/fr_tex_linear.h"
#include "pixels/px_texture.h"

enum class FrTexFamily { kAffine, kPC, kPCRho, kPCMipmap };

// The families that take the level of detail; the set-ups leave its words
// unset for the others.
constexpr bool FrFamilyTakesRho(FrTexFamily f) {
  return f == FrTexFamily::kPCRho || f == FrTexFamily::kPCMipmap;
}

// Which filter bytes an entry takes: `first` and `count` of R, G, B, A.
struct FrTexVariant {
  int first, count;
};
inline constexpr FrTexVariant kFrTexA{3, 1}, kFrTex1{0, 1}, kFrTex3{0, 3}, kFrTex4{0, 4};

struct FrPlainReciprocal {
  static float Of(float q) { return 1.0f / q; }
};

// lambda in 16.16 from the bits of rho: a piecewise-linear log2 of rho with
// 15 fraction bits, which read as 16.16 is half of it.
inline uint32_t FrLambdaOfRho(float rho) {
  const uint32_t b = FrFloatBits(rho);
  return ((((b & 0x7F800000u) >> 23) - 127u) << 15) | ((b & 0x7FFF00u) >> 8);
}

// q read as a signed integer below this is negative, zero or a tiny
// denormal: a segment end there is not divided by.
constexpr int32_t kFrSmallestQBits = 0x3FFFFF;

template <FrTexVariant V>
inline uint8_t *FrStoreTexel(uint8_t *out, const uint8_t texel[4]) {
  for (int c = 0; c < V.count; c++) out[c] = texel[V.first + c];
  return out + V.count;
}

// A filter slot as a run of texels calls it with level value 0: the plain
// bilinear filter inline, its level looked up once for the run, any other
// procedure through the slot. The stored bytes are the same either way.
class FrRunFilter {
 public:
  FrRunFilter(FrTexelFilterProc proc, GlTextureObject *tex)
      : proc_(proc), tex_(tex), linear_(proc == __glFRLinearFilter) {
    if (linear_) level_ = FrLinearLevelOf(tex, 0);
    wrapped_ = linear_ && FrLinearWrapsInImage(level_);
  }
  // The plain bilinear filter on a level it samples without checks.
  bool Wrapped() const { return wrapped_; }
  // Stores the variant's bytes of the mask's live texels from bit 31 on, s
  // and t stepping every pixel, and returns the next entry; only when
  // Wrapped(). Repeated coordinates scale into the level before stepping
  // (the shift is a product modulo 2^32) and move half a texel back once.
  template <FrTexVariant V>
  uint8_t *StoreWrapped(uint32_t mask, int32_t s, int32_t t, int32_t dsdx, int32_t dtdx,
                        uint8_t *out) const {
    const FrLinearWrap wrap = FrLinearWrapOf(level_);
    const int32_t sl = level_.widthLog2, tl = level_.heightLog2;
    uint32_t su = (uint32_t(s) << sl) - 0x8000u, tu = (uint32_t(t) << tl) - 0x8000u;
    const uint32_t dsu = uint32_t(dsdx) << sl, dtu = uint32_t(dtdx) << tl;
    for (; mask; mask <<= 1, su += dsu, tu += dtu)
      if (mask & 0x80000000u) {
        FrLinearSampleWrapped<V.first, V.count>(wrap, su, tu, out);
        out += V.count;
      }
    return out;
  }
  // Stores the variant's bytes of the texel at out and returns the next
  // entry; inline, only those bytes are summed, straight into the entry.
  template <FrTexVariant V>
  uint8_t *Store(int32_t s, int32_t t, uint8_t *out) const {
    if (linear_) {
      FrLinearSampleScaled<V.first, V.count>(level_, s, t, out);
      return out + V.count;
    }
    uint8_t texel[4] = {};
    proc_(tex_, 0, s, t, texel);
    return FrStoreTexel<V>(out, texel);
  }

 private:
  FrTexelFilterProc proc_;
  GlTextureObject *tex_;
  bool linear_, wrapped_;
  FrLinearLevel level_{};
};

// The level of detail along a run: the term (texel steps times q squared)
// and q at its first pixel and their steps per pixel. rho at a pixel is the
// term over q squared, squared there: a plane cannot carry rho itself under
// perspective, nor can a line between two pixels 16 apart.
struct FrLodRun {
  float term, dterm, q, dq;
  // rho at the current pixel; where q is zero, negative or a tiny denormal
  // 0, as at a segment end behind the eye.
  float Rho() const {
    if (int32_t(FrFloatBits(q)) < kFrSmallestQBits) return 0.0f;
    return __glRhoOfTerm(term, 1.0f / q);
  }
  void Step() {
    term += dterm;
    q += dq;
  }
};

// Walks the mask from bit 31, stepping s and t (and the level of detail
// where it varies) for every pixel, live or not, until no live pixel is
// left; returns the next entry. Out of line, so that the perspective walk's
// values are kept once a segment and not around every texel's call.
template <FrTexFamily F, FrTexVariant V, bool kLodVaries = true>
[[gnu::noinline]] uint8_t *FrExtractRun(GlContext *gc, GlTextureObject *tex, uint32_t mask,
                                        int32_t s, int32_t t, int32_t dsdx, int32_t dtdx,
                                        FrLodRun lod, uint8_t *out) {
  constexpr bool withRho = FrFamilyTakesRho(F);
  if (mask == 0) return out;
  // Neither q nor the term steps (an affine triangle): rho once for the run.
  if constexpr (withRho && kLodVaries) {
    if (lod.dq == 0.0f && lod.dterm == 0.0f)
      return FrExtractRun<F, V, false>(gc, tex, mask, s, t, dsdx, dtdx, lod, out);
  }
  const float runRho = withRho && !kLodVaries ? lod.Rho() : 0.0f;
  // The mipmap family hands the minification filter a level value: that
  // call always goes through the slot.
  const FrTexelFilterProc minify = gc->procs.texMinFilter;
  const FrRunFilter minifyRun(F == FrTexFamily::kPCMipmap ? nullptr : minify, tex);
  const FrRunFilter magnifyRun(withRho ? gc->procs.texMagFilter : nullptr, tex);
  if constexpr (!withRho) {
    if (minifyRun.Wrapped()) return minifyRun.StoreWrapped<V>(mask, s, t, dsdx, dtdx, out);
  }
  const float switchover = gc->texture.picked.switchover;
  for (; mask; mask <<= 1) {
    if (mask & 0x80000000u) {
      if constexpr (!withRho) {
        out = minifyRun.Store<V>(s, t, out);
      } else {
        const float rho = kLodVaries ? lod.Rho() : runRho;
        if (switchover >= rho) {
          out = magnifyRun.Store<V>(s, t, out);
        } else if constexpr (F == FrTexFamily::kPCMipmap) {
          uint8_t texel[4] = {};
          minify(tex, FrLambdaOfRho(rho), s, t, texel);
          out = FrStoreTexel<V>(out, texel);
        } else {
          out = minifyRun.Store<V>(s, t, out);
        }
      }
    }
    s = int32_t(uint32_t(s) + uint32_t(dsdx));
    t = int32_t(uint32_t(t) + uint32_t(dtdx));
    if constexpr (withRho && kLodVaries) lod.Step();
  }
  return out;
}

// One perspective segment of a chunk: its live pixels from bit 31, its
// 16.16 coordinates at its first pixel and their steps, its level of
// detail.
struct FrSegment {
  uint32_t mask;
  int32_t s, t, dsdx, dtdx;
  FrLodRun lod;
};

// The runs of the plain spanlets; a spanlet makes one for its chunk.
class FrScalarRuns {
 public:
  FrScalarRuns(GlContext *gc, GlTextureObject *tex) : gc_(gc), tex_(tex) {}
  template <FrTexFamily F, FrTexVariant V>
  uint8_t *Run(uint32_t mask, int32_t s, int32_t t, int32_t dsdx, int32_t dtdx, FrLodRun lod,
               uint8_t *out) const {
    return FrExtractRun<F, V>(gc_, tex_, mask, s, t, dsdx, dtdx, lod, out);
  }
  // The segments of a chunk in order.
  template <FrTexFamily F, FrTexVariant V>
  uint8_t *RunSegments(const FrSegment *segments, int count, uint8_t *out) const {
    for (int i = 0; i < count; i++) {
      const FrSegment &g = segments[i];
      out = Run<F, V>(g.mask, g.s, g.t, g.dsdx, g.dtdx, g.lod, out);
    }
    return out;
  }

 private:
  GlContext *gc_;
  GlTextureObject *tex_;
};

template <FrTexFamily F, FrTexVariant V, class Reciprocal = FrPlainReciprocal,
          class Runs = FrScalarRuns>
void FrExtractTexels(uint32_t mask, FrSpan *span) {
  GlContext *gc = span->gc;
  GlTextureObject *tex = gc->texture.current;
  uint8_t *out = reinterpret_cast<uint8_t *>(span->texels);
  const Runs runs(gc, tex);
  if constexpr (F == FrTexFamily::kAffine) {
    runs.template Run<F, V>(mask, span->s, span->t, span->dsdx, span->dtdx, FrLodRun{}, out);
  } else {
    constexpr bool withRho = FrFamilyTakesRho(F);
    float sf = span->sf, tf = span->tf, q = span->qf;
    FrLodRun lod{withRho ? span->rho : 0.0f, withRho ? span->drhodx : 0.0f, q, span->dqfdx};
    float r = Reciprocal::Of(q);
    float s0 = sf * r, t0 = tf * r;
    // The first segment always, the second only when one of its pixels
    // is live, moved into the top half. Both are found before either runs.
    FrSegment segments[2];
    int count = 0;
    uint32_t segment = mask & 0xFFFF0000u;
    const uint32_t second = mask << 16;
    for (int half = 0; half < 2; half++) {
      q += span->dqfdxHalf;
      sf += span->dsfdxHalf;
      tf += span->dtfdxHalf;
      float s1 = 0.0f, t1 = 0.0f;
      // Behind the eye the segment end moves towards 0 instead.
      if (int32_t(FrFloatBits(q)) >= kFrSmallestQBits) {
        r = Reciprocal::Of(q);
        s1 = sf * r;
        t1 = tf * r;
      }
      const float ds = (s1 - s0) * 0.0625f, dt = (t1 - t0) * 0.0625f;
      span->dsdx = FrFixed16(ds);
      span->dtdx = FrFixed16(dt);
      segments[count++] = {segment, FrFixed16(s0), FrFixed16(t0), span->dsdx, span->dtdx,
                           withRho ? lod : FrLodRun{}};
      s0 = s1;
      t0 = t1;
      if (second == 0) break;
      segment = second;
      if constexpr (withRho) lod.term = span->rho + span->drhodxHalf;
      lod.q = q;
    }
    runs.template RunSegments<F, V>(segments, count, out);
  }
}
