// Perspective texturing in the MMX body: s/w and t/w are divided by q at
// the ends of sub-spans of 16 pixels and interpolated linearly in between.
// The division is a table reciprocal: q is normalised by a branch tree, the
// top bits of its fraction index `recips` and the next 15 interpolate it.
#include "codegen/raster/og_ras_mmx.h"
#include "fastraster/fr_setup.h"

using namespace og;

namespace og_raster {
namespace {

constexpr std::array<uint32_t, 256> MakeRecips() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; i++) {
    const int32_t here = int32_t((1u << 23) / (256 + i));
    const int32_t next = int32_t((1u << 23) / (257 + i));
    // The words feed signed multiplies: 32768 would read as -32768.
    // The step runs from the low half as stored to the next entry.
    const int32_t low = here > 0x7FFF ? 0x7FFF : here;
    t[i] = (uint32_t(next - low) << 17) | uint32_t(low);
  }
  return t;
}

constexpr std::array<uint32_t, 20> MakeFracs() {
  std::array<uint32_t, 20> t{};
  t[1] = 0x7FFF;
  for (uint32_t n = 2; n < 20; n++) t[n] = 32768 / n;
  return t;
}

// Lane words of a sub-span's first group: the pixel of each lane (memory
// order) counted from the sub-span's first pixel, by direction and lane a.
constexpr uint16_t kLaneOffsets[2][4][4] = {
    {{0, 0xFFFF, 0xFFFE, 0xFFFD}, {1, 0, 0xFFFF, 0xFFFE}, {2, 1, 0, 0xFFFF}, {3, 2, 1, 0}},
    {{0, 1, 2, 3}, {0xFFFF, 0, 1, 2}, {0xFFFE, 0xFFFF, 0, 1}, {0xFFFD, 0xFFFE, 0xFFFF, 0}},
};

OgCode *Dwords(GlContext *gc, uint32_t v) { return mxk4(&gc->ogs, v & 0xFFFF, v >> 16, v & 0xFFFF, v >> 16); }

// Slots and span words as a subroutine sees them: one return address lower.
struct Inside {
  Gen &g;
  OgCode *Slot(int32_t i, int32_t at = 0) const { return mem2(&g.gc->ogs, g.V(8 * i + at + 4), esp); }
  OgCode *F(size_t id) const { return mem2(&g.gc->ogs, g.V(g.bias + int32_t(g.Declare(id)) + 4), esp); }
};

// mknorm: ecx = x; leaves the fraction (leading one dropped) in ecx and
// the shift count in edx, then goes to `found`.
void Tree(Gen &g, int32_t lo, int32_t hi, OgCode *found) {
  OgState *const ogs = &g.gc->ogs;
  if (lo == hi) {
    if (lo == 0 || lo == 24) {
      // Out of range: the table's far end, as for x just below a power of two.
      g.E(mov(ogs, ecx, g.V(-1)));
      g.E(mov(ogs, edx, g.V(1)));
    } else {
      g.E(shl(ogs, ecx, g.V(8 + lo)));
      g.E(mov(ogs, edx, g.V(lo)));
    }
    g.E(jmp(ogs, found));
    return;
  }
  const int32_t mid = (lo + hi) / 2;
  OgCode *below = label(ogs);
  g.E(cmp(ogs, ecx, g.V(int32_t(1u << (24 - mid)))));
  g.E(jb(ogs, below));
  Tree(g, lo, mid, found);
  g.Place(below);
  Tree(g, mid + 1, hi, found);
}

// The start and step pair of a sub-span's two lanes as lane words: s by
// slot 83's count, t by slot 84's, rounded to the high word. mm6 scratch.
void ToWords(const Inside &in, OgCode *reg) {
  Gen &g = in.g;
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(movq(ogs, mm6, reg));
  g.E(pslld(ogs, mm6, in.Slot(kSlotTexShift)));
  g.E(pslld(ogs, reg, in.Slot(kSlotTexShift + 1)));
  g.E(psrlq(ogs, reg, g.V(32)));
  g.E(punpckldq(ogs, mm6, reg));
  g.E(paddd(ogs, mm6, Dwords(gc, 0x8000)));
  g.E(psrld(ogs, mm6, g.V(16)));
  g.E(movq(ogs, reg, mm6));
}

// Four copies of the s word (the low word) into `s`, of the t word (word
// 2 of `pair`) into `t`.
void SplitWords(Gen &g, OgCode *pair, OgCode *s, OgCode *t) {
  OgState *const ogs = &g.gc->ogs;
  g.E(movq(ogs, s, pair));
  Spread(g, s);
  g.E(movq(ogs, t, pair));
  g.E(punpckhwd(ogs, t, t));
  g.E(punpckldq(ogs, t, t));
}

}  // namespace

constexpr std::array<uint32_t, 256> recips = MakeRecips();
constexpr std::array<uint32_t, 20> fracs = MakeFracs();
constexpr uint32_t spanlen[2][4] = {{17, 18, 19, 16}, {16, 19, 18, 17}};
constexpr int32_t initials[2][4] = {{-3, -2, -1, 0}, {0, -1, -2, -3}};

void mul32x16(Gen &g, OgCode *a, OgCode *r, OgCode *scratch) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(movq(ogs, scratch, a));
  g.E(pand(ogs, scratch, Dwords(gc, 0xFFFF0000u)));
  g.E(pmaddwd(ogs, scratch, r));
  g.E(pslld(ogs, scratch, g.V(1)));
  g.E(psrld(ogs, a, g.V(1)));
  g.E(pand(ogs, a, Dwords(gc, 0x7FFF)));
  g.E(pmaddwd(ogs, a, r));
  g.E(psrld(ogs, a, g.V(14)));
  g.E(paddd(ogs, a, scratch));
}

void mul32x16i(Gen &g, OgCode *a, OgCode *n, OgCode *scratch, OgCode *odd) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(movq(ogs, scratch, a));
  g.E(pand(ogs, scratch, Dwords(gc, 0xFFFF0000u)));
  g.E(pmaddwd(ogs, scratch, n));
  g.E(pslld(ogs, scratch, g.V(16)));
  // The low word's last bit, which the halving drops.
  g.E(movq(ogs, odd, a));
  g.E(pand(ogs, odd, Dwords(gc, 1)));
  g.E(pmaddwd(ogs, odd, n));
  g.E(psrld(ogs, a, g.V(1)));
  g.E(pand(ogs, a, Dwords(gc, 0x7FFF)));
  g.E(pmaddwd(ogs, a, n));
  g.E(pslld(ogs, a, g.V(1)));
  g.E(paddd(ogs, a, scratch));
  g.E(paddd(ogs, a, odd));
}

void perspective(Gen &g, OgCode *a, OgCode *scratch) {
  mul32x16(g, a, mm0, scratch);
  g.E(pslld(&g.gc->ogs, a, mm2));
}

void reciprocal(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *found = label(ogs);
  Tree(g, 0, 24, found);
  g.Place(found);
  g.E(movd(ogs, mm2, edx));
  g.E(mov(ogs, edx, ecx));
  g.E(shr(ogs, edx, g.V(24)));
  g.E(shr(ogs, ecx, g.V(9)));
  g.E(and_(ogs, ecx, g.V(0x7FFF)));
  g.E(mov(ogs, edx, mem(ogs, g.V(int32_t(uintptr_t(recips.data()))), nullptr, edx, 4)));
  g.E(mov(ogs, eax, edx));
  g.E(sar(ogs, eax, g.V(16)));
  g.E(imul(ogs, eax, ecx));
  // Rounded: a truncated step would add a second unit of error below.
  g.E(add(ogs, eax, g.V(0x8000)));
  g.E(sar(ogs, eax, g.V(16)));
  g.E(and_(ogs, edx, g.V(0xFFFF)));
  g.E(add(ogs, eax, edx));
  g.E(movd(ogs, mm0, eax));
  Spread(g, mm0);
  g.E(ret(ogs));
}

void PerspectiveSubSpan(Gen &g, int32_t dir, OgCode *start, OgCode *next, OgCode *recip) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const Inside in{g};
  const size_t s = offsetof(FrSpan, s), q = offsetof(FrSpan, q);
  const uint16_t(*rows)[4] = kLaneOffsets[dir > 0];
  OgCode *laneRows = mxk4_run(&gc->ogs, rows, 4);
  if (!laneRows) return;

  // The span's start: its s/w, t/w and q, and s and t there.
  g.Place(start);
  g.E(mov(ogs, in.Slot(kSlotSubCount), eax));
  g.E(mov(ogs, in.Slot(kSlotSubCount, 4), ecx));
  g.E(mov(ogs, in.Slot(kSlotSubBoundary), edx));
  g.E(movq(ogs, mm1, in.F(s + kEdge)));
  g.E(movq(ogs, in.F(s), mm1));
  g.E(mov(ogs, ecx, in.F(q + kEdge)));
  g.E(mov(ogs, in.F(q), ecx));
  g.E(call(ogs, recip));
  g.E(movq(ogs, mm1, in.F(s + kEdge)));
  perspective(g, mm1, mm3);
  g.E(movq(ogs, in.Slot(kSlotSubStart), mm1));
  g.E(mov(ogs, eax, in.Slot(kSlotSubCount)));
  g.E(mov(ogs, ecx, in.Slot(kSlotSubCount, 4)));
  g.E(mov(ogs, edx, in.Slot(kSlotSubBoundary)));

  // eax = pixels from the sub-span's start to the span's end, edx = the
  // sub-span's length, ecx = the first group's lane row. The last
  // sub-span ends exactly at the span's last pixel.
  g.Place(next);
  g.E(mov(ogs, in.Slot(kSlotSubCount, 4), ecx));
  OgCode *tail = near_label(ogs), *have = near_label(ogs);
  g.E(lea(ogs, ecx, mem2(ogs, g.V(-1), eax)));
  g.E(cmp(ogs, edx, ecx));
  g.E(jg(ogs, tail));
  g.E(sub(ogs, eax, edx));
  g.E(mov(ogs, in.Slot(kSlotSubBoundary), eax));
  g.E(mov(ogs, ecx, edx));
  g.E(jmp(ogs, have));
  g.Place(tail);
  g.E(mov(ogs, in.Slot(kSlotSubBoundary), g.V(-1)));
  g.Place(have);
  g.E(mov(ogs, in.Slot(kSlotSubCount), ecx));
  // q, s/w and t/w at the end, kept for the next sub-span.
  g.E(mov(ogs, eax, in.F(q + kDx)));
  g.E(imul(ogs, eax, ecx));
  g.E(add(ogs, eax, in.F(q)));
  g.E(mov(ogs, in.F(q), eax));
  g.E(movd(ogs, mm3, ecx));
  Spread(g, mm3);
  g.E(movq(ogs, mm1, in.F(s + kDx)));
  mul32x16i(g, mm1, mm3, mm6, mm7);
  g.E(paddd(ogs, mm1, in.F(s)));
  g.E(movq(ogs, in.F(s), mm1));
  g.E(mov(ogs, ecx, eax));
  g.E(call(ogs, recip));
  perspective(g, mm1, mm3);
  // Per-pixel steps: (end - start) / n.
  g.E(movq(ogs, mm3, in.Slot(kSlotSubStart)));
  g.E(movq(ogs, in.Slot(kSlotSubStart), mm1));
  g.E(psubd(ogs, mm1, mm3));
  g.E(mov(ogs, ecx, in.Slot(kSlotSubCount)));
  g.E(movd(ogs, mm0, mem(ogs, g.V(int32_t(uintptr_t(fracs.data()))), nullptr, ecx, 4)));
  Spread(g, mm0);
  mul32x16(g, mm1, mm0, mm6);
  ToWords(in, mm3);
  ToWords(in, mm1);
  SplitWords(g, mm3, mm6, mm7);
  SplitWords(g, mm1, mm0, mm1);
  g.E(movq(ogs, mm2, mm0));
  g.E(psllw(ogs, mm2, g.V(2)));
  g.E(movq(ogs, in.Slot(kSlotTexStep), mm2));
  g.E(movq(ogs, mm2, mm1));
  g.E(psllw(ogs, mm2, g.V(2)));
  g.E(movq(ogs, in.Slot(kSlotTexStep + 1), mm2));
  g.E(mov(ogs, ecx, in.Slot(kSlotSubCount, 4)));
  OgCode *row = mem(ogs, g.V(laneRows->data.mem.disp->data.value), nullptr, ecx, 8);
  g.E(pmullw(ogs, mm0, row));
  g.E(pmullw(ogs, mm1, row));
  g.E(paddw(ogs, mm6, mm0));
  g.E(paddw(ogs, mm7, mm1));
  g.E(ret(ogs));
}

void PerspectiveSpanStart(Gen &g, int32_t dir, OgCode *start) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, ebx));
  g.E(mov(ogs, edx, mem(ogs, g.V(int32_t(uintptr_t(spanlen[dir > 0]))), nullptr, ecx, 4)));
  g.E(call(ogs, start));
  g.E(mov(ogs, ecx, mem2(ogs, g.V(8 * kSlotSubCount + 4), esp)));
}

void PerspectiveBoundary(Gen &g, int32_t dir, OgCode *next, int32_t bias) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *on = near_label(ogs);
  g.E(lea(ogs, eax, mem2(ogs, g.V(bias), ebx)));
  g.E(cmp(ogs, eax, mem2(ogs, g.V(8 * kSlotSubBoundary), esp)));
  g.E(jne(ogs, on));
  g.E(mov(ogs, edx, g.V(16)));
  g.E(mov(ogs, ecx, g.V(dir > 0 ? 0 : 3)));
  g.E(call(ogs, next));
  g.Place(on);
}

}  // namespace og_raster
