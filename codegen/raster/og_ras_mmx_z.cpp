// The depth test of one group of the MMX body and the masked store. 32-bit
// depths compare as signed pairs; 16-bit depths are the high halves of the
// 16.16 lanes, compared unsigned through saturation. Before the compare and
// the write, every lane goes through the depth buffer's range rule: a word
// that rounding carried a little below 0 counts as 0, one past the far end
// as the scale.
#include "codegen/raster/og_ras_mmx.h"

#include "raster/s_depth.h"

using namespace og;

namespace og_raster {
namespace {

// The first word of the unused range above the scale that counts as 0: the
// middle of that range.
uint32_t ZeroFrom(uint32_t scale) { return scale + (UINT32_MAX - scale) / 2 + 1; }

// The 32-bit range rule on the two lanes of `r` (mm0, mm3 scratch): words
// below 0 down to the middle of the unused range are 0, the other unused
// words the scale.
void InRange32(MmxGen &m, OgCode *r, uint32_t scale) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  const uint32_t lowest = ZeroFrom(scale);
  g.E(movq(ogs, mm3, r));
  g.E(pcmpgtd(ogs, mm3, m.Dword(scale)));    // past the far end
  g.E(movq(ogs, mm0, m.Dword(lowest - 1)));
  g.E(pcmpgtd(ogs, mm0, r));                 // far below 0: past the far end too
  g.E(por(ogs, mm3, mm0));
  g.E(movq(ogs, mm0, r));
  g.E(psrad(ogs, mm0, g.V(31)));
  g.E(por(ogs, mm0, mm3));
  g.E(pandn(ogs, mm0, r));                   // in range, else 0
  g.E(pand(ogs, mm3, m.Dword(scale)));
  g.E(por(ogs, mm0, mm3));
  g.E(movq(ogs, r, mm0));
}

// The 16.16 rule: words in the upper half of the unused range count as 0;
// the rest already have the scale's high half.
void InRange16(MmxGen &m, OgCode *r, uint32_t scale) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  const uint32_t lowest = ZeroFrom(scale);
  g.E(movq(ogs, mm0, r));
  g.E(pcmpgtd(ogs, mm0, m.Dword(lowest - 1)));  // signed: the unused words are negative
  g.E(movq(ogs, mm3, r));
  g.E(psrad(ogs, mm3, g.V(31)));
  g.E(pand(ogs, mm0, mm3));
  g.E(pandn(ogs, mm0, r));
  g.E(movq(ogs, r, mm0));
}

// When the words that count as 0 are the last 2^k below 2^32 (k <= 30),
// they are exactly the lanes whose arithmetic shift by k is -1; k, else 0.
int32_t ZeroBandShift(uint32_t scale) {
  const uint32_t band = 0u - ZeroFrom(scale);
  if (band == 0 || (band & (band - 1)) != 0 || band > 0x40000000u) return 0;
  return log2(band);
}

// mm1 = the group's four depth words in memory order (mm0, mm2, mm3
// scratch): lanes 0 and 2 are mm4, lanes 1 and 3 mm4 plus the pair
// distance, each through the range rule before its high half is taken.
void DepthWords16(MmxGen &m, uint32_t scale) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  OgCode *high = m.Dword(0xFFFF0000u);
  g.E(movq(ogs, mm2, mm4));
  g.E(paddd(ogs, mm2, m.Slot(kSlotDepthPair)));
  if (const int32_t k = ZeroBandShift(scale)) {
    OgCode *ones = m.Dword(0xFFFFFFFFu);
    g.E(movq(ogs, mm0, mm4));
    g.E(psrad(ogs, mm0, g.V(k)));
    g.E(pcmpeqd(ogs, mm0, ones));
    g.E(pandn(ogs, mm0, mm4));
    g.E(psrld(ogs, mm0, g.V(16)));
    g.E(movq(ogs, mm1, mm2));
    g.E(psrad(ogs, mm1, g.V(k)));
    g.E(pcmpeqd(ogs, mm1, ones));
    g.E(pandn(ogs, mm1, mm2));
    g.E(pand(ogs, mm1, high));
    g.E(por(ogs, mm1, mm0));
    return;
  }
  g.E(movq(ogs, mm1, mm4));
  InRange16(m, mm1, scale);
  InRange16(m, mm2, scale);
  g.E(psrld(ogs, mm1, g.V(16)));
  g.E(pand(ogs, mm2, high));
  g.E(por(ogs, mm1, mm2));
}

enum class Test { kNone, kAll, kGreaterStored, kGreaterZ, kEqual, kZAtLeast, kStoredAtLeast };
struct DepthRule {
  Test test;
  bool invert;
};

// Each function as a compare and whether the mask is inverted: 32-bit
// compares are signed greater-than and equality.
DepthRule Rule32(GLenum func) {
  switch (func) {
    case GL_NEVER: return {Test::kNone, false};
    case GL_LESS: return {Test::kGreaterStored, false};
    case GL_EQUAL: return {Test::kEqual, false};
    case GL_LEQUAL: return {Test::kGreaterZ, true};
    case GL_GREATER: return {Test::kGreaterZ, false};
    case GL_NOTEQUAL: return {Test::kEqual, true};
    case GL_GEQUAL: return {Test::kGreaterStored, true};
    default: return {Test::kAll, false};
  }
}

// 16-bit compares are unsigned at-least and equality.
DepthRule Rule16(GLenum func) {
  switch (func) {
    case GL_NEVER: return {Test::kNone, false};
    case GL_LESS: return {Test::kZAtLeast, true};
    case GL_EQUAL: return {Test::kEqual, false};
    case GL_LEQUAL: return {Test::kStoredAtLeast, false};
    case GL_GREATER: return {Test::kStoredAtLeast, true};
    case GL_NOTEQUAL: return {Test::kEqual, true};
    case GL_GEQUAL: return {Test::kZAtLeast, false};
    default: return {Test::kAll, false};
  }
}

// mm0 = the 32-bit compare of z in `z` with the stored pair at `stored`.
void Compare32(Gen &g, Test t, OgCode *out, OgCode *z, OgCode *stored) {
  OgState *const ogs = &g.gc->ogs;
  if (t == Test::kGreaterStored) {
    g.E(movq(ogs, out, stored));
    g.E(pcmpgtd(ogs, out, z));
  } else {
    g.E(movq(ogs, out, z));
    g.E(t == Test::kEqual ? pcmpeqd(ogs, out, stored) : pcmpgtd(ogs, out, stored));
  }
}

// mm0 = a >= b unsigned for words: b minus a with unsigned saturation is 0.
void AtLeast16(MmxGen &m, OgCode *a, OgCode *b) {
  GlContext *gc = m.g.gc;
  m.g.E(movq(&gc->ogs, mm0, b));
  m.g.E(psubusw(&gc->ogs, mm0, a));
  m.g.E(pcmpeqw(&gc->ogs, mm0, m.Words(0)));
}

// mm0 = the pass mask as words (the compare's words, inverted if the rule
// says so, and-ed with the lane mask words), ecx = the same as bytes;
// `temp` is scratch.
void FinishMask(Gen &g, const DepthRule &rule, OgCode *laneWords, OgCode *temp) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  if (rule.test == Test::kNone) {
    g.E(xor_(ogs, ecx, ecx));
    return;
  }
  if (rule.test == Test::kAll) {
    if (!laneWords) {
      g.E(pcmpeqw(ogs, mm0, mm0));
      g.E(mov(ogs, ecx, g.V(-1)));
      return;
    }
    g.E(movq(ogs, mm0, laneWords));
  } else if (rule.invert) {
    g.E(laneWords ? pandn(ogs, mm0, laneWords) : pxor(ogs, mm0, mxk4(ogs, -1, -1, -1, -1)));
  } else if (laneWords) {
    g.E(pand(ogs, mm0, laneWords));
  }
  g.E(movq(ogs, temp, mm0));
  g.E(packsswb(ogs, temp, temp));
  g.E(movd(ogs, ecx, temp));
}

void Depth32(MmxGen &m, OgCode *laneWords, GLenum func, bool write, uint32_t scale) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  OgCode *lo = mem2(ogs, nullptr, esi), *hi = mem2(ogs, g.V(8), esi);
  g.E(movq(ogs, mm1, mm4));
  g.E(movq(ogs, mm2, mm4));
  g.E(paddd(ogs, mm2, m.Slot(kSlotDepthPair)));
  InRange32(m, mm1, scale);
  InRange32(m, mm2, scale);
  const DepthRule rule = Rule32(func);
  if (rule.test != Test::kNone && rule.test != Test::kAll) {
    Compare32(g, rule.test, mm0, mm1, lo);
    Compare32(g, rule.test, mm3, mm2, hi);
    g.E(packssdw(ogs, mm0, mm3));
  }
  FinishMask(g, rule, laneWords, mm3);
  if (write && rule.test != Test::kNone) {
    g.E(movq(ogs, mm3, mm0));
    g.E(punpcklwd(ogs, mm0, mm0));
    g.E(punpckhwd(ogs, mm3, mm3));
    g.E(pand(ogs, mm1, mm0));
    g.E(pandn(ogs, mm0, lo));
    g.E(por(ogs, mm0, mm1));
    g.E(movq(ogs, lo, mm0));
    g.E(pand(ogs, mm2, mm3));
    g.E(pandn(ogs, mm3, hi));
    g.E(por(ogs, mm3, mm2));
    g.E(movq(ogs, hi, mm3));
  }
}

void Depth16(MmxGen &m, OgCode *laneWords, GLenum func, bool write, uint32_t scale) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  OgCode *stored = mem2(ogs, nullptr, esi);
  DepthWords16(m, scale);
  const DepthRule rule = Rule16(func);
  switch (rule.test) {
    case Test::kEqual:
      g.E(movq(ogs, mm0, mm1));
      g.E(pcmpeqw(ogs, mm0, stored));
      break;
    case Test::kZAtLeast:
      AtLeast16(m, mm1, stored);
      break;
    case Test::kStoredAtLeast:
      AtLeast16(m, stored, mm1);
      break;
    default:
      break;
  }
  FinishMask(g, rule, laneWords, mm2);
  if (write && rule.test != Test::kNone) {
    g.E(pand(ogs, mm1, mm0));
    g.E(pandn(ogs, mm0, stored));
    g.E(por(ogs, mm0, mm1));
    g.E(movq(ogs, stored, mm0));
  }
}

}  // namespace

void genz(MmxGen &m, OgCode *laneWords, OgCode *none) {
  Gen &g = m.g;
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GLenum func = gc->state.depth.testFunc;
  const bool write = gc->state.depth.writeEnable != 0;
  const uint32_t scale = gc->depthBuffer.scale;
  if (m.depthBytes == 4)
    Depth32(m, laneWords, func, write, scale);
  else
    Depth16(m, laneWords, func, write, scale);
  g.E(test(ogs, ecx, ecx));
  g.E(je(ogs, none));
}

void MaskedStore(MmxGen &m) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  // The four mask bytes (0 or 0xFF) to a number 0..15: bit i of byte i
  // moves to bit 27 + i in one multiply whose other products stay below.
  g.E(and_(ogs, ecx, g.V(0x08040201)));
  g.E(imul(ogs, ecx, g.V((1 << 27) | (1 << 19) | (1 << 11) | (1 << 3))));
  g.E(shr(ogs, ecx, g.V(27)));
  uint32_t *table = reinterpret_cast<uint32_t *>(g.data + 8 * kSlotMaskStores);
  g.E(jmpi(ogs, mem(ogs, g.V(int32_t(uintptr_t(table))), nullptr, ecx, 4)));
  table[0] = 0;
  for (uint32_t mask = 1; mask < 16; mask++) {
    table[mask] = uint32_t(uintptr_t(g.cb));
    if (m.groupBytes == 4) {
      // One byte a pixel, from the pixels packed into eax.
      g.E(packuswb(ogs, mm0, mm0));
      g.E(movd(ogs, eax, mm0));
      int32_t at = 0;
      for (int32_t i = 0; i < 4; i++) {
        if (!(mask & (1u << i))) continue;
        if (i > at) g.E(shr(ogs, eax, g.V(8 * (i - at))));
        at = i;
        g.E(mov(ogs, mem2(ogs, i ? g.V(i) : nullptr, edi), al));
      }
    } else {
      // Two bytes a pixel: each run of passing pixels from the low lanes of
      // mm0, shifted down to it.
      int32_t at = 0;  // the lane in mm0's low word
      for (int32_t lo = 0; lo < 4;) {
        if (!(mask & (1u << lo))) {
          lo++;
          continue;
        }
        int32_t hi = lo;
        while (hi + 1 < 4 && (mask & (1u << (hi + 1)))) hi++;
        if (lo > at) g.E(psrlq(ogs, mm0, g.V(16 * (lo - at))));
        at = lo;
        StoreRun(m, lo, hi - lo + 1);
        at += hi > lo + 1 ? 2 : 0;
        lo = hi + 1;
      }
    }
    g.E(ret(ogs));
  }
}

void StoreRun(MmxGen &m, int32_t lane, int32_t count) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  const auto at = [&](int32_t i) { return mem2(ogs, i ? g.V(2 * i) : nullptr, edi); };
  const auto word = [&](int32_t i) {
    g.E(movd(ogs, eax, mm0));
    g.E(size16(ogs));
    g.E(mov(ogs, at(i), eax));
  };
  if (count == 4) {
    g.E(movq(ogs, at(lane), mm0));
  } else if (count == 1) {
    word(lane);
  } else {
    g.E(movd(ogs, at(lane), mm0));
    if (count == 3) {
      g.E(psrlq(ogs, mm0, g.V(32)));
      word(lane + 2);
    }
  }
}

}  // namespace og_raster
