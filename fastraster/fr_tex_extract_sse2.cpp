// The SSE2 texel-extraction spanlets: the walk of fr_tex_extract.h with
// runs whose samples come from the SSE2 samplers. A run whose filter slots
// hold procedures the samplers do not know, or with a bilinear sum in the
// near gap, is taken again by the plain run, which writes the same entries.
#include <atomic>

#include "fastraster/fr_tables.h"
#include "fastraster/fr_tex_extract.h"
#include "fastraster/fr_tex_runs_sse2.h"
#include "fastraster/fr_tex_sample_sse2.h"
#include "fastraster/fr_tex_sse2.h"

namespace {

std::atomic<uint32_t> nearGapRuns;

// What a filter slot samples: level 0 of a plain filter, or the levels of a
// mipmap filter at a level value.
enum class Kind { kUnknown, kNearest, kLinear, kNearestLevel, kBlendLevels };
struct Filter {
  Kind kind;
  bool linear;  // within a level
};
[[gnu::always_inline]] inline Filter FilterOf(FrTexelFilterProc proc) {
  if (proc == __glFRNearestFilter) return {Kind::kNearest, false};
  if (proc == __glFRLinearFilter) return {Kind::kLinear, true};
  if (proc == __glFR_NMNFilter) return {Kind::kNearestLevel, false};
  if (proc == __glFR_LMNFilter) return {Kind::kNearestLevel, true};
  if (proc == __glFR_NMLFilter) return {Kind::kBlendLevels, false};
  if (proc == __glFR_LMLFilter) return {Kind::kBlendLevels, true};
  return {Kind::kUnknown, false};
}

// Level n sampled nearest or bilinearly, along a run or at one pixel; the
// level is looked up once. An unused sampler looks at nothing.
class LevelSampler {
 public:
  enum Use { kUnused, kNearest, kLinear };
  LevelSampler() : linear_(false) {}
  [[gnu::always_inline]] LevelSampler(GlTextureObject *tex, uint32_t n, Use use)
      : linear_(use == kLinear) {
    if (use == kLinear) {
      wrapped_ = FrWrappedLinearOf(tex, n, &wrap_);
      if (!wrapped_) bilinear_ = FrLinearSse2(tex, n);
    } else if (use == kNearest) {
      nearest_ = FrNearestSse2(tex, n);
      wrapped_ = nearest_.WrappedImage() != nullptr;
    }
  }
  LevelSampler(GlTextureObject *tex, uint32_t n, bool linear)
      : LevelSampler(tex, n, linear ? kLinear : kNearest) {}

  template <FrTexVariant V>
  [[gnu::always_inline]] uint8_t *Run(uint32_t mask, int32_t s, int32_t t, int32_t dsdx,
                                      int32_t dtdx, uint8_t *out, __m128i *gaps) const {
    if (linear_) {
      if (wrapped_) return FrWrappedLinearRun<V>(wrap_, mask, s, t, dsdx, dtdx, out, gaps);
      return FrEachLive<V>(mask, s, t, dsdx, dtdx, out,
                           [&](int32_t ss, int32_t tt) { return bilinear_.At(ss, tt, gaps); });
    }
    if (wrapped_)
      return FrWrappedNearestRun<V>(nearest_.WrappedImage(), nearest_.WidthLog2(),
                                    nearest_.RowsLog2(), mask, s, t, dsdx, dtdx, out);
    return FrEachLive<V>(mask, s, t, dsdx, dtdx, out,
                         [&](int32_t ss, int32_t tt) { return nearest_.At(ss, tt); });
  }
  // The wrapped bilinear level's data, or null.
  const FrWrappedLinear *WrappedLinear() const { return linear_ && wrapped_ ? &wrap_ : nullptr; }
  uint32_t At(int32_t s, int32_t t, __m128i *gaps) const {
    if (!linear_) return nearest_.At(s, t);
    return wrapped_ ? FrWrappedLinearAt(wrap_, s, t, gaps) : bilinear_.At(s, t, gaps);
  }

 private:
  bool linear_, wrapped_ = false;
  FrNearestSse2 nearest_;
  FrLinearSse2 bilinear_;
  FrWrappedLinear wrap_;  // set where wrapped_
};

// lambda rounded to the nearest level, halves upwards, at most the last.
uint32_t NearestLevelOf(const GlTextureObject *tex, uint32_t lod) {
  const uint32_t n = uint32_t(int32_t(lod + 0x8000u) >> 16);
  return n > uint32_t(tex->maxLog2) ? uint32_t(tex->maxLog2) : n;
}

// The two levels a blend reads, d and d - 1, and the step between them;
// one level alone past the last and below level 1.
struct Blend {
  uint32_t d;
  bool single;
  const int16_t *row;
};
Blend BlendOf(const GlTextureObject *tex, uint32_t lod) {
  const uint32_t d = uint32_t(int32_t(lod + 0x10000u) >> 16);
  if (d > uint32_t(tex->maxLog2)) return {uint32_t(tex->maxLog2), true, nullptr};
  if (d == 0) return {0, true, nullptr};
  return {d, false, __glFRLerpRow((lod >> 8) & 0xFF)};
}

// Level d - 1's texel stepped towards level d's, each byte rounded once.
uint32_t Blended(uint32_t a, uint32_t b, const int16_t *row) {
  uint32_t out = 0;
  for (int c = 0; c < 4; c++)
    out |= __glFRLerp(row, (b >> (8 * c)) & 0xFF, (a >> (8 * c)) & 0xFF) << (8 * c);
  return out;
}

// The runs of one chunk: FrExtractRun with the SSE2 samplers. The filter
// slots and level 0 are looked at once a chunk. A run the samplers cannot
// take (a slot with a procedure they do not know) or with a bilinear sum in
// the near gap is taken by the plain run.
template <FrTexFamily F>
class Sse2Runs {
 public:
  Sse2Runs(GlContext *gc, GlTextureObject *tex)
      : gc_(gc),
        tex_(tex),
        minify_(FilterOf(gc->procs.texMinFilter)),
        magnify_(FilterOf(gc->procs.texMagFilter)),
        known_(Known(minify_, magnify_)),
        minifyLevel_(tex, 0, UseOf(known_ && !mipmap, minify_)),
        magnifyLevel_(tex, 0, UseOf(known_ && withRho, magnify_)) {}

  template <FrTexFamily, FrTexVariant V>
  uint8_t *Run(uint32_t mask, int32_t s, int32_t t, int32_t dsdx, int32_t dtdx, FrLodRun lod,
               uint8_t *out) const {
    if (mask == 0) return out;
    if (known_) {
      __m128i gaps = _mm_setzero_si128();
      uint8_t *end = Samples<V>(mask, s, t, dsdx, dtdx, lod, out, &gaps);
      if (!FrLinearSse2AnyGap(gaps)) return end;
      nearGapRuns.fetch_add(1, std::memory_order_relaxed);
    }
    return FrExtractRun<F, V>(gc_, tex_, mask, s, t, dsdx, dtdx, lod, out);
  }
  // The segments of a chunk in order. Where each samples one repeated RGBA8
  // level bilinearly, the same for all (no level of detail, or one fixed
  // along each segment that picks the same level), in one walk.
  template <FrTexFamily, FrTexVariant V>
  uint8_t *RunSegments(const FrSegment *segments, int count, uint8_t *out) const {
    const FrWrappedLinear *level = known_ ? WrappedLevelOf(segments[0]) : nullptr;
    for (int i = 1; i < count && level != nullptr; i++)
      if (WrappedLevelOf(segments[i]) != level) level = nullptr;
    if (level != nullptr) {
      __m128i gaps = _mm_setzero_si128();
      uint8_t *end = FrWrappedLinearRuns<V>(*level, segments, count, out, &gaps);
      if (!FrLinearSse2AnyGap(gaps)) return end;
      nearGapRuns.fetch_add(1, std::memory_order_relaxed);
      for (int i = 0; i < count; i++) {
        const FrSegment &g = segments[i];
        out = FrExtractRun<F, V>(gc_, tex_, g.mask, g.s, g.t, g.dsdx, g.dtdx, g.lod, out);
      }
      return out;
    }
    for (int i = 0; i < count; i++) {
      const FrSegment &g = segments[i];
      out = Run<F, V>(g.mask, g.s, g.t, g.dsdx, g.dtdx, g.lod, out);
    }
    return out;
  }

 private:
  static constexpr bool withRho = FrFamilyTakesRho(F), mipmap = F == FrTexFamily::kPCMipmap;

  static LevelSampler::Use UseOf(bool used, Filter f) {
    return !used      ? LevelSampler::kUnused
           : f.linear ? LevelSampler::kLinear
                      : LevelSampler::kNearest;
  }

  // The slots hold filters the samplers know: the mipmap family's
  // minification takes the level value, every other filter is plain.
  static bool Known(Filter minify, Filter magnify) {
    const bool plainMagnify = magnify.kind == Kind::kNearest || magnify.kind == Kind::kLinear;
    const bool plainMinify = minify.kind == Kind::kNearest || minify.kind == Kind::kLinear;
    const bool levelsMinify =
        minify.kind == Kind::kNearestLevel || minify.kind == Kind::kBlendLevels;
    return (mipmap ? levelsMinify : plainMinify) && (!withRho || plainMagnify);
  }

  template <FrTexVariant V>
  [[gnu::always_inline]] uint8_t *Samples(uint32_t mask, int32_t s, int32_t t, int32_t dsdx,
                                          int32_t dtdx, FrLodRun lod, uint8_t *out,
                                          __m128i *gaps) const {
    if constexpr (!withRho) {
      return minifyLevel_.Run<V>(mask, s, t, dsdx, dtdx, out, gaps);
    } else {
      const float switchover = gc_->texture.picked.switchover;
      // Neither q nor the term steps: one choice for the run.
      if (lod.dq == 0.0f && lod.dterm == 0.0f) {
        const float rho = lod.Rho();
        if (switchover >= rho) return magnifyLevel_.Run<V>(mask, s, t, dsdx, dtdx, out, gaps);
        if constexpr (mipmap)
          return MipmapRun<V>(FrLambdaOfRho(rho), mask, s, t, dsdx, dtdx, out, gaps);
        else
          return minifyLevel_.Run<V>(mask, s, t, dsdx, dtdx, out, gaps);
      }
      for (; mask; mask <<= 1) {
        if (mask & 0x80000000u) {
          const float rho = lod.Rho();
          uint32_t texel;
          if (switchover >= rho)
            texel = magnifyLevel_.At(s, t, gaps);
          else if constexpr (mipmap)
            texel = MipmapAt(FrLambdaOfRho(rho), s, t, gaps);
          else
            texel = minifyLevel_.At(s, t, gaps);
          out = FrStoreEntry<V>(out, texel);
        }
        s = int32_t(uint32_t(s) + uint32_t(dsdx));
        t = int32_t(uint32_t(t) + uint32_t(dtdx));
        lod.Step();
      }
      return out;
    }
  }

  // Level n as the mipmap filter samples it, made once a chunk for each of
  // the (at most two) levels its runs read.
  const LevelSampler &LevelAt(uint32_t n) const {
    for (int i = 0; i < levelsMade_; i++)
      if (levelNumbers_[i] == n) return levels_[i];
    const int slot = levelsMade_ < 2 ? levelsMade_++ : 1;
    levelNumbers_[slot] = n;
    levels_[slot] = LevelSampler(tex_, n, minify_.linear);
    return levels_[slot];
  }

  // Level n when it is a repeated RGBA8 level, or null; looked at once a
  // chunk for each of the (at most two) levels its segments read, without
  // the rest of a LevelSampler.
  const FrWrappedLinear *WrappedAt(uint32_t n) const {
    for (int i = 0; i < wrappedMade_; i++)
      if (wrappedNumbers_[i] == n) return wrappedOk_[i] ? &wrapped_[i] : nullptr;
    const int slot = wrappedMade_ < 2 ? wrappedMade_++ : 1;
    wrappedNumbers_[slot] = n;
    wrappedOk_[slot] = FrWrappedLinearOf(tex_, n, &wrapped_[slot]);
    return wrappedOk_[slot] ? &wrapped_[slot] : nullptr;
  }

  // The repeated RGBA8 level a segment samples bilinearly throughout, or
  // null.
  const FrWrappedLinear *WrappedLevelOf(const FrSegment &g) const {
    if constexpr (!withRho) {
      return minifyLevel_.WrappedLinear();
    } else {
      if (g.lod.dq != 0.0f || g.lod.dterm != 0.0f) return nullptr;
      const float rho = g.lod.Rho();
      if (gc_->texture.picked.switchover >= rho) return magnifyLevel_.WrappedLinear();
      if constexpr (!mipmap) {
        return minifyLevel_.WrappedLinear();
      } else {
        if (!minify_.linear) return nullptr;
        const uint32_t lod = FrLambdaOfRho(rho);
        if (minify_.kind == Kind::kNearestLevel) return WrappedAt(NearestLevelOf(tex_, lod));
        const Blend b = BlendOf(tex_, lod);
        return b.single ? WrappedAt(b.d) : nullptr;
      }
    }
  }

  // The mipmap filter at level value lod: one pixel, or a run.
  uint32_t MipmapAt(uint32_t lod, int32_t s, int32_t t, __m128i *gaps) const {
    if (minify_.kind == Kind::kNearestLevel)
      return LevelAt(NearestLevelOf(tex_, lod)).At(s, t, gaps);
    const Blend b = BlendOf(tex_, lod);
    const uint32_t at = LevelAt(b.d).At(s, t, gaps);
    if (b.single) return at;
    return Blended(at, LevelAt(b.d - 1).At(s, t, gaps), b.row);
  }
  template <FrTexVariant V>
  uint8_t *MipmapRun(uint32_t lod, uint32_t mask, int32_t s, int32_t t, int32_t dsdx,
                     int32_t dtdx, uint8_t *out, __m128i *gaps) const {
    if (minify_.kind == Kind::kNearestLevel)
      return LevelAt(NearestLevelOf(tex_, lod)).template Run<V>(mask, s, t, dsdx, dtdx, out, gaps);
    const Blend b = BlendOf(tex_, lod);
    if (b.single) return LevelAt(b.d).template Run<V>(mask, s, t, dsdx, dtdx, out, gaps);
    const LevelSampler &at = LevelAt(b.d), &below = LevelAt(b.d - 1);
    return FrEachLive<V>(mask, s, t, dsdx, dtdx, out, [&](int32_t ss, int32_t tt) {
      const uint32_t a = at.At(ss, tt, gaps);
      return Blended(a, below.At(ss, tt, gaps), b.row);
    });
  }

  GlContext *gc_;
  GlTextureObject *tex_;
  Filter minify_, magnify_;
  bool known_;
  // Level 0 as the plain minification and the magnification sample it.
  LevelSampler minifyLevel_, magnifyLevel_;
  mutable LevelSampler levels_[2] = {LevelSampler(), LevelSampler()};
  mutable uint32_t levelNumbers_[2];
  mutable int levelsMade_ = 0;
  mutable FrWrappedLinear wrapped_[2];
  mutable uint32_t wrappedNumbers_[2];
  mutable bool wrappedOk_[2];
  mutable int wrappedMade_ = 0;
};

constexpr FrTexFamily kFamily__glSSE2ExtractTexels = FrTexFamily::kAffine;
constexpr FrTexFamily kFamily__glSSE2ExtractTexelsPC = FrTexFamily::kPC;
constexpr FrTexFamily kFamily__glSSE2ExtractTexelsPCRho = FrTexFamily::kPCRho;
constexpr FrTexFamily kFamily__glSSE2ExtractTexelsPCMipmap = FrTexFamily::kPCMipmap;

}  // namespace

#define FR_DEFINE_EXTRACT(family, variant)                               \
  void GLFASTCALL family##_##variant(uint32_t mask, FrSpan *span) {      \
    FrExtractTexels<kFamily##family, kFrTex##variant, FrPlainReciprocal, \
                    Sse2Runs<kFamily##family>>(mask, span);              \
  }
FR_EXTRACT_SSE2_FAMILIES(FR_DEFINE_EXTRACT)
#undef FR_DEFINE_EXTRACT

uint32_t __glFRSSE2NearGapRuns(void) { return nearGapRuns.load(std::memory_order_relaxed); }
