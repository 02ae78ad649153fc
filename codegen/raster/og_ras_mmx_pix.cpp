// The colour stage of the MMX body: colour words with their top bit at 14,
// limited to the channel's range and packed at the buffer's shifts, and the
// iterator helpers that set the words up.
#include "codegen/raster/og_ras_mmx.h"
#include "core/gl_assert.h"

using namespace og;

namespace og_raster {

void kerrect(Gen &g, const size_t *fields, int count, int32_t by) {
  OgState *const ogs = &g.gc->ogs;
  if (by <= 0) return;
  for (int i = 0; i < count; i++) {
    g.E(mov(ogs, eax, g.F(fields[i])));
    g.E(shl(ogs, eax, g.V(by)));
    g.E(mov(ogs, g.F(fields[i]), eax));
  }
}

void rtz(Gen &g, OgCode *reg, int32_t n) {
  OgState *const ogs = &g.gc->ogs;
  g.E(movq(ogs, mm3, reg));
  g.E(psrad(ogs, mm3, g.V(31)));
  g.E(psrld(ogs, mm3, g.V(n)));
  g.E(paddd(ogs, reg, mm3));
}

void rtzw(Gen &g, OgCode *reg, int32_t n) {
  OgState *const ogs = &g.gc->ogs;
  g.E(movq(ogs, mm3, reg));
  g.E(psraw(ogs, mm3, g.V(15)));
  g.E(psrlw(ogs, mm3, g.V(n)));
  g.E(paddw(ogs, reg, mm3));
}

namespace {

// Words in memory step through mm0.
void StepWords(Gen &g, OgCode *words, OgCode *step, bool inMemory) {
  OgState *const ogs = &g.gc->ogs;
  if (!inMemory) {
    g.E(paddw(ogs, words, step));
    return;
  }
  g.E(movq(ogs, mm0, words));
  g.E(paddw(ogs, mm0, step));
  g.E(movq(ogs, words, mm0));
}

}  // namespace

void genstep(MmxGen &m) {
  if (!m.writesColor) return;
  Gen &g = m.g;
  if (m.iterated && m.colorWords)
    for (int k = 0; k < 3; k++) StepWords(g, m.ColorWords(k), m.Slot(kSlotColorStep + k), m.InSlot(k));
  if (m.iterated && m.blendAlpha)
    StepWords(g, m.Slot(kSlotAlpha), m.Slot(kSlotColorStep + 3), true);
  if (m.texturing) {
    g.E(paddw(&g.gc->ogs, mm6, m.Slot(kSlotTexStep)));
    g.E(paddw(&g.gc->ogs, mm7, m.Slot(kSlotTexStep + 1)));
  }
}

void ClampWords(MmxGen &m, OgCode *reg, bool biased, uint32_t unbias) {
  Gen &g = m.g;
  __GL_ASSERT(!biased || !unbias, "!biased || !unbias", "og_ras");
  // An offset by a quarter turns both ends into unsigned saturation.
  if (!biased) g.E(paddw(&g.gc->ogs, reg, m.Words(0x4000 - unbias)));
  g.E(paddusw(&g.gc->ogs, reg, m.Words(0x4000)));
  g.E(psubusw(&g.gc->ogs, reg, m.Words(0x8000)));
}

void RoundWords(MmxGen &m, OgCode *reg, int k, int32_t top) {
  if (m.g.dither) return;
  m.g.E(paddsw(&m.g.gc->ogs, reg, m.Words(m.HalfUnit(k, top))));
}

void PackChannel(MmxGen &m, OgCode *reg, int k, int32_t top) {
  Gen &g = m.g;
  mmxgobit(g, reg, top, int32_t(m.shift[k]) + m.bits[k]);
  g.E(pand(&g.gc->ogs, reg, m.Words(m.max[k] << m.shift[k])));
}

void PackWords(MmxGen &m) {
  Gen &g = m.g;
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  OgCode *const regs[3] = {mm5, mm6, mm7};
  for (int k = 0; k < 3; k++) {
    OgCode *to = k == 0 ? mm0 : mm1;
    g.E(movq(ogs, to, regs[k]));
    ClampWords(m, to, m.biasedWords);
    // A limited word is below 2^15: moved down onto bit 0, it already
    // fits a channel whose maximum is all ones.
    const bool fits = m.shift[k] == 0 && m.max[k] == (2u << m.bits[k]) - 1;
    if (fits)
      mmxgobit(g, to, 14, m.bits[k]);
    else
      PackChannel(m, to, k, 14);
    if (k) g.E(por(ogs, mm0, mm1));
  }
}

namespace {

// The blend source: the colour words without their rounding half, limited
// to the channel's range, and with an alpha factor the alpha.
void BlendSource(MmxGen &m) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  OgCode *const regs[3] = {mm5, mm6, mm7};
  for (int k = 0; k < 3; k++) {
    g.E(movq(ogs, mm0, regs[k]));
    ClampWords(m, mm0, false, m.Unbias(k));
    g.E(movq(ogs, m.Slot(kSlotBlendSource + k), mm0));
  }
  if (m.blendAlpha) SourceAlpha(m);
}

}  // namespace

void ClampAlpha(MmxGen &m, OgCode *reg) {
  Gen &g = m.g;
  ClampWords(m, reg);
  g.E(paddusw(&g.gc->ogs, reg, m.Words(0xFFFF - 0x4000)));
  g.E(psubusw(&g.gc->ogs, reg, m.Words(0xFFFF - 0x4000)));
}

void SourceAlpha(MmxGen &m) {
  Gen &g = m.g;
  g.E(movq(&g.gc->ogs, mm0, m.Slot(kSlotAlpha)));
  ClampAlpha(m, mm0);
  g.E(movq(&g.gc->ogs, m.Slot(kSlotSourceAlpha), mm0));
}

void genpix(MmxGen &m) {
  Gen &g = m.g;
  if (m.texturing) {
    TexturePix(m);
  } else if (m.blend) {
    BlendSource(m);
    genblend(m);
  } else if (m.iterated) {
    PackWords(m);
  } else {
    g.E(movq(&g.gc->ogs, mm0, mm7));
  }
}

}  // namespace og_raster
