// The texture runs of the general span: at most 16 pixels each, the packed
// coordinate (t's 16-bit fraction of the height over s's of the width)
// stepped by one add per pixel. Affine runs add the packed fraction step at
// every run end; perspective runs divide once per run, one run ahead, and
// step linearly between the exact ends of each run.
#include "codegen/raster/og_ras_span.h"

#include "fastraster/fr_setup.h"

using namespace og;

namespace og_raster {

extern const std::array<float, 17> reciprocals = [] {
  std::array<float, 17> r{};
  for (int n = 1; n <= 16; n++) r[size_t(n)] = 1.0f / float(n);
  return r;
}();

OgCode *PackedCoord(Gen &g) { return g.F(offsetof(FrSpan, texels)); }
OgCode *PixelWord(Gen &g) { return g.F(offsetof(FrSpan, texels) + 4); }
OgCode *DitherWord(Gen &g) { return g.F(offsetof(FrSpan, texels) + 8); }

namespace {

// Data-area words by their offset.
enum { kS = 0, kT = 1, kEnd = 3, kStep = 4, kFracStep = 5, kSq = 6, kTq = 7,
       kSqBefore = 8, kTqBefore = 9 };

constexpr size_t kRunLength = 16;

// eax = min(eax, 16).
void AtMost16(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *ok = near_label(ogs);
  g.E(cmp(ogs, eax, g.V(int32_t(kRunLength))));
  g.E(jle(ogs, ok));
  g.E(mov(ogs, eax, g.V(int32_t(kRunLength))));
  g.Place(ok);
}

// Data word 8 = min(pixels left - 16, 16), at least 0: the length of the
// run after the current one.
void FollowingRun(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *some = near_label(ogs);
  g.E(mov(ogs, eax, g.Local(g.pixelsLeft)));
  g.E(sub(ogs, eax, g.V(int32_t(kRunLength))));
  g.E(jg(ogs, some));
  g.E(xor_(ogs, eax, eax));
  g.Place(some);
  AtMost16(g);
  g.E(mov(ogs, g.scratch[kT], eax));
}

// eax = the low words of the fixed-point doubles at 0 (s) and 8 (t) packed.
void PackEnds(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.scratch[kT]));
  g.E(shl(ogs, eax, g.V(16)));
  g.E(mov(ogs, ecx, g.scratch[kS]));
  g.E(and_(ogs, ecx, g.V(0xFFFF)));
  g.E(or_(ogs, eax, ecx));
}

void KeepBefore(Gen &g) {
  memov(g, g.scratch[kSqBefore], g.scratch[kSq]);
  memov(g, g.scratch[kTqBefore], g.scratch[kTq]);
}

// A perspective run begins: the divide issued for the run after it is
// used, the run starts exactly where the run before it was computed to
// end, and its steps come from its two exact ends.
void NextRun(Gen &g) {
  KeepBefore(g);
  FollowingRun(g);
  pcstep(g, g.scratch[kT]);
  memov(g, PackedCoord(g), g.scratch[kEnd]);
  PackEnds(g);
  g.E(mov(&g.gc->ogs, g.scratch[kEnd], eax));
  pcstepnext(g);
}

// The perspective start: [1/q, q, s, t] at edge A, the first run's ends and
// steps, and the divide for the end of the second run.
void PerspectiveStart(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(fld(ogs, g.F(offsetof(FrSpan, tfEdge))));
  g.E(fld(ogs, g.F(offsetof(FrSpan, sfEdge))));
  g.E(fld(ogs, g.F(offsetof(FrSpan, qfEdge))));
  g.E(fld(ogs, fpk(ogs, 1.0)));
  g.E(fdiv(ogs, st1));
  pcstep(g, g.Local(g.pixelCount));
  PackEnds(g);
  g.E(mov(ogs, g.scratch[kEnd], eax));
  NextRun(g);
}

// The affine start: t << (16 - heightLog2) over the low half of
// s >> widthLog2.
void AffineStart(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.F(offsetof(FrSpan, tEdge))));
  if (g.heightLog2 < 16) g.E(shl(ogs, eax, g.V(16 - g.heightLog2)));
  g.E(and_(ogs, eax, g.V(int32_t(0xFFFF0000u))));
  g.E(mov(ogs, ecx, g.F(offsetof(FrSpan, sEdge))));
  if (g.widthLog2) g.E(sar(ogs, ecx, g.V(g.widthLog2)));
  g.E(and_(ogs, ecx, g.V(0xFFFF)));
  g.E(or_(ogs, eax, ecx));
  g.E(mov(ogs, PackedCoord(g), eax));
}

}  // namespace

void pcstep(Gen &g, OgCode *length) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  // [n, 1/q, q, s, t]: the length first, its word is overwritten below.
  g.E(fild(ogs, length));
  const struct {
    OgCode *from, *quotient, *fixed, *k;
  } coords[2] = {{st3, g.scratch[kSq], g.scratch[kS], g.rounding[g.widthLog2 & 15]},
                 {st4, g.scratch[kTq], g.scratch[kT], g.rounding[g.heightLog2 & 15]}};
  for (const auto &c : coords) {
    g.E(fld(ogs, c.from));
    g.E(fmul(ogs, st2));
    g.E(fst(ogs, c.quotient));
    g.E(fadd(ogs, c.k));
    g.E(fstpq(ogs, c.fixed));
  }
  g.E(fxch(ogs, st1));
  g.E(fstp(ogs, st0));
  // [n, q, s, t] -> [q + n dq, s + n ds, t + n dt]
  g.E(fld(ogs, g.F(offsetof(FrSpan, dsfdx))));
  g.E(fmul(ogs, st1));
  g.E(faddp(ogs, st3, st0));
  g.E(fld(ogs, g.F(offsetof(FrSpan, dtfdx))));
  g.E(fmul(ogs, st1));
  g.E(faddp(ogs, st4, st0));
  g.E(fmul(ogs, g.F(offsetof(FrSpan, dqfdx))));
  g.E(faddp(ogs, st1, st0));
  // The next divide, overlapping the run's pixels.
  g.E(fld(ogs, fpk(ogs, 1.0)));
  g.E(fdiv(ogs, st1));
}

void pcstepnext(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.Local(g.pixelCount)));
  OgCode *recip = mem(ogs, g.V(int32_t(uintptr_t(reciprocals.data()))), nullptr, eax, 4);
  const struct {
    OgCode *now, *before, *fixed, *k;
  } coords[2] = {{g.scratch[kSq], g.scratch[kSqBefore], g.scratch[kS], g.rounding[g.widthLog2 & 15]},
                 {g.scratch[kTq], g.scratch[kTqBefore], g.scratch[kT], g.rounding[g.heightLog2 & 15]}};
  for (const auto &c : coords) {
    g.E(fld(ogs, c.now));
    g.E(fsub(ogs, c.before));
    g.E(fmul(ogs, recip));
    g.E(fadd(ogs, c.k));
    g.E(fstpq(ogs, c.fixed));
  }
  KeepBefore(g);
  // A negative s step borrows from t, so that the packed add walks both.
  g.E(mov(ogs, eax, g.scratch[kT]));
  g.E(shl(ogs, eax, g.V(16)));
  g.E(movsxw(ogs, ecx, g.scratch[kS]));
  g.E(add(ogs, eax, ecx));
  g.E(mov(ogs, g.scratch[kStep], eax));
}

void TextureSpanStart(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, g.Local(g.pixelsLeft), ebx));
  g.E(mov(ogs, eax, ebx));
  AtMost16(g);
  g.E(mov(ogs, g.Local(g.pixelCount), eax));
  if (g.perspective)
    PerspectiveStart(g);
  else
    AffineStart(g);
}

void TextureStep(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.scratch[kStep]));
  g.E(add(ogs, PackedCoord(g), eax));
}

void TextureRunEnd(Gen &g, OgCode *pixel) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *spanDone = label(ogs);
  g.E(sub(ogs, g.Local(g.pixelCount), g.V(1)));
  g.E(jne(ogs, pixel));
  g.E(mov(ogs, eax, g.Local(g.pixelsLeft)));
  g.E(sub(ogs, eax, g.V(int32_t(kRunLength))));
  g.E(jle(ogs, spanDone));
  g.E(mov(ogs, g.Local(g.pixelsLeft), eax));
  AtMost16(g);
  g.E(mov(ogs, g.Local(g.pixelCount), eax));
  if (g.perspective) {
    NextRun(g);
  } else {
    g.E(mov(ogs, eax, g.scratch[kFracStep]));
    g.E(add(ogs, PackedCoord(g), eax));
  }
  g.E(jmp(ogs, pixel));
  g.Place(spanDone);
}

void TextureSpanEnd(Gen &g) {
  if (!g.perspective) return;
  for (int i = 0; i < 4; i++) g.E(fstp(&g.gc->ogs, st0));
}

}  // namespace og_raster
