// The depth-test generator. Registers of the routine: EAX the remaining mask
// (the sign bit is the current pixel), EBX the running z, ESI the depth
// element, EBP scratch, EDI a one-bit cursor, ECX the complement of the
// mask with the failures ORed in. Depth is stepped with wraparound, so z
// goes through the depth buffer's range rule before it is compared: words
// above the scale are fixed up out of line, which in-range depths never
// enter.
#include "codegen/raster/og_fr.h"

#include <stddef.h>

#include "codegen/emitter/og.h"
#include "codegen/og_cache.h"
#include "codegen/emitter/og_dump.h"
#include "codegen/og_gen.h"
#include "core/context.h"
#include "core/gl_assert.h"
#include "fastraster/fr_setup.h"
#include "raster/s_depth.h"

using namespace og;

namespace {

constexpr uint32_t kScale16 = 0xFFFF0000u;
constexpr uint32_t kScale32 = 0x7FC00000u;

// A field of the span record edx points at, always with its displacement.
OgCode *Span(OgGen &g, size_t field) { return mem2(&g.gc->ogs, g.V(int32_t(field)), edx); }

// The failure jump of a depth function: unsigned, taken when the pixel fails.
OgCode *FailJump(GlContext *gc, uint32_t func, OgCode *fail) {
  OgState *const ogs = &gc->ogs;
  switch (func) {
    case GL_LESS & 7:
      return jae(ogs, fail);
    case GL_EQUAL & 7:
      return jne(ogs, fail);
    case GL_LEQUAL & 7:
      return ja(ogs, fail);
    case GL_GREATER & 7:
      return jbe(ogs, fail);
    case GL_NOTEQUAL & 7:
      return je(ogs, fail);
    case GL_GEQUAL & 7:
      return jb(ogs, fail);
    default:
      __glAssertFailed("func is a depth function that can fail", "og_fr", __LINE__);
  }
}

// Jumps through procs.afterDepthTest of the span's context.
void HandOn(OgGen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, Span(g, offsetof(FrSpan, gc))));
  g.E(jmpi(ogs, mem2(ogs, g.V(offsetof(GlContext, procs.afterDepthTest)), eax)));
}

void EmitNever(OgGen &g, uint32_t key) {
  OgState *const ogs = &g.gc->ogs;
  if (key & OG_ZT_STENCIL) {
    // The chain goes on with no pixels, so the depth-fail operation runs.
    g.E(mov(ogs, ecx, g.V(0)));
    HandOn(g);
  } else {
    g.E(ret(ogs));
  }
}

void EmitTest(OgGen &g, uint32_t key) {
  OgState *const ogs = &g.gc->ogs;
  const uint32_t func = key & OG_ZT_FUNC;
  const bool always = func == (GL_ALWAYS & 7);
  const bool wide = !(key & OG_ZT_16BIT);
  const uint32_t scale = wide ? kScale32 : kScale16;
  OgCode *loop = near_label(ogs), *live = near_label(ogs), *skip = near_label(ogs);
  OgCode *fail = near_label(ogs), *pass = near_label(ogs), *done = near_label(ogs);
  OgCode *finish = near_label(ogs);
  OgCode *fixZ = label(ogs), *zInRange = near_label(ogs);
  OgCode *clampTop = label(ogs), *offsetDone = near_label(ogs), *noOverflow = near_label(ogs);
  OgCode *clampHalf = label(ogs);
  OgCode *step = mem(ogs, nullptr, esi, ebp, wide ? 4 : 2);

  g.E(push(ogs, ebx));
  g.E(push(ogs, esi));
  if (!always) g.E(push(ogs, edi));
  g.E(push(ogs, ebp));
  g.E(mov(ogs, eax, ecx));
  g.E(mov(ogs, ebx, Span(g, offsetof(FrSpan, z))));
  if (!always) {
    g.E(xor_(ogs, ecx, g.V(0xFFFFFFFFu)));
    g.E(mov(ogs, edi, g.V(0x80000000u)));
  }
  g.E(mov(ogs, esi, Span(g, offsetof(FrSpan, zbuf))));

  g.Place(loop);
  g.E(cmp(ogs, eax, g.V(0)));
  g.E(jge(ogs, skip));
  g.Place(live);
  g.E(mov(ogs, ebp, ebx));
  g.E(cmp(ogs, ebp, g.V(scale)));
  g.E(ja(ogs, fixZ));
  g.Place(zInRange);
  const bool halves = (key & OG_ZT_OFFSET) && !wide;
  if (halves) {
    // A 16-bit buffer's depths reach 0xFFFF0000, and offsets across that
    // range do not fit a signed word: the offset comes in halves of a depth
    // unit, added to half the depth and held to half the scale.
    g.E(shr(ogs, ebp, g.V(1)));
    g.E(add(ogs, ebp, Span(g, offsetof(FrSpan, offsetZ))));
    g.E(jo(ogs, clampTop));
    g.E(cmp(ogs, ebp, g.V(scale / 2)));
    g.E(ja(ogs, clampHalf));
    g.Place(offsetDone);
  } else if (key & OG_ZT_OFFSET) {
    // Signed offset onto unsigned depth, saturating at 0 and 0xFFFFFFFF,
    // then held to the buffer's scale.
    g.E(sub(ogs, ebp, g.V(0x80000000u)));
    g.E(add(ogs, ebp, Span(g, offsetof(FrSpan, offsetZ))));
    g.E(jno(ogs, noOverflow));
    g.E(mov(ogs, ebp, Span(g, offsetof(FrSpan, offsetZ))));
    g.E(sar(ogs, ebp, g.V(31)));
    g.E(xor_(ogs, ebp, g.V(0x7FFFFFFFu)));
    g.Place(noOverflow);
    g.E(add(ogs, ebp, g.V(0x80000000u)));
    g.E(cmp(ogs, ebp, g.V(scale)));
    g.E(ja(ogs, clampTop));
    g.Place(offsetDone);
  }
  if (!wide) g.E(shr(ogs, ebp, g.V(halves ? 15 : 16)));
  if (!always) {
    if (!wide) g.E(size16(ogs));
    g.E(cmp(ogs, ebp, mem2(ogs, nullptr, esi)));
    g.E(FailJump(g.gc, func, fail));
  }
  if (key & OG_ZT_WRITE) {
    if (!wide) g.E(size16(ogs));
    g.E(mov(ogs, mem2(ogs, nullptr, esi), ebp));
  }
  if (!always) {
    g.E(jmp(ogs, pass));
    g.Place(fail);
    g.E(or_(ogs, ecx, edi));
    g.Place(pass);
    g.E(shr(ogs, edi, g.V(1)));
  }
  g.E(mov(ogs, ebp, Span(g, offsetof(FrSpan, direction))));
  g.E(shl(ogs, eax, g.V(1)));
  g.E(lea(ogs, esi, step));
  g.E(add(ogs, ebx, Span(g, offsetof(FrSpan, dzdx))));
  g.E(cmp(ogs, eax, g.V(0)));
  g.E(jl(ogs, live));

  g.Place(skip);
  g.E(test(ogs, eax, eax));
  g.E(je(ogs, done));
  if (!always) g.E(shr(ogs, edi, g.V(1)));
  g.E(shl(ogs, eax, g.V(1)));
  g.E(mov(ogs, ebp, Span(g, offsetof(FrSpan, direction))));
  g.E(lea(ogs, esi, mem(ogs, nullptr, esi, ebp, wide ? 4 : 2)));
  g.E(add(ogs, ebx, Span(g, offsetof(FrSpan, dzdx))));
  g.E(jmp(ogs, loop));

  g.Place(done);
  g.E(pop(ogs, ebp));
  if (!always) g.E(pop(ogs, edi));
  g.E(pop(ogs, esi));
  g.E(pop(ogs, ebx));
  if (!always) {
    g.E(xor_(ogs, ecx, g.V(0xFFFFFFFFu)));
    if (!(key & OG_ZT_STENCIL)) g.E(je(ogs, finish));
  }
  HandOn(g);
  g.Place(finish);
  g.E(ret(ogs));

  // Out of line. A word above the scale is an underflow (upper half of the
  // unused range: 0) or past the far end (the scale).
  g.Place(fixZ);
  g.E(sub(ogs, ebp, g.V(scale)));
  g.E(cmp(ogs, ebp, g.V((0xFFFFFFFFu - scale) / 2)));
  g.E(mov(ogs, ebp, g.V(scale)));
  g.E(jbe(ogs, zInRange));
  g.E(xor_(ogs, ebp, ebp));
  g.E(jmp(ogs, zInRange));
  if (halves) {
    // Only a positive offset overflows (half the depth is never negative).
    g.Place(clampTop);
    g.E(mov(ogs, ebp, g.V(scale / 2)));
    g.E(jmp(ogs, offsetDone));
    g.Place(clampHalf);
    g.E(test(ogs, ebp, ebp));
    g.E(mov(ogs, ebp, g.V(scale / 2)));
    g.E(jns(ogs, offsetDone));
    g.E(xor_(ogs, ebp, ebp));
    g.E(jmp(ogs, offsetDone));
  } else if (key & OG_ZT_OFFSET) {
    g.Place(clampTop);
    g.E(mov(ogs, ebp, g.V(scale)));
    g.E(jmp(ogs, offsetDone));
  }
}

}  // namespace

uint32_t OGDepthTestKey(GlContext *gc) {
  const uint32_t flags = gc->polygon.shader.modeFlags;
  uint32_t key = gc->state.depth.testFunc & OG_ZT_FUNC;
  if (flags & __GL_SHADE_STENCIL_TEST) key |= OG_ZT_STENCIL;
  if (gc->state.depth.writeEnable) key |= OG_ZT_WRITE;
  if (gc->depthBuffer.scale == kScale16) key |= OG_ZT_16BIT;
  if (flags & __GL_SHADE_POLYGON_OFFSET) key |= OG_ZT_OFFSET;
  return key;
}

void *OGGenerateZT(GlContext *gc) {
  const uint32_t key = OGDepthTestKey(gc);
  void *found = nullptr;
  if (__glAllocCodeSpace(&gc->depthTestCache, 0, key, nullptr, &found)) return found;
  uint8_t *code = static_cast<uint8_t *>(found);
  const uint32_t func = key & OG_ZT_FUNC;
  const bool always = func == (GL_ALWAYS & 7);
  if (always && !(key & OG_ZT_WRITE)) {
    __glFreeCodeSpace(&gc->depthTestCache, code);
    __glAssertFailed("gc->state.depth.writeEnable || !always", "og_fr", __LINE__);
  }
  // The epoch buffer of 24 bits keeps more than plain depth in its words.
  const GlDepthBuffer *dfb = &gc->depthBuffer;
  if (dfb->fetch != ((key & OG_ZT_16BIT) ? depth::Fetch16 : depth::Fetch)) {
    __glFreeCodeSpace(&gc->depthTestCache, code);
    __glAssertFailed("plain 16- or 32-bit depth buffer", "og_fr", __LINE__);
  }

  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, code, code + gc->constants.depthTestCacheSize);
  OgGen g{gc, code};
  if (func == (GL_NEVER & 7))
    EmitNever(g, key);
  else
    EmitTest(g, key);
  const uint8_t *cb = g.cb;
  if (gc->ogs.failure || uint32_t(cb - code) > gc->constants.depthTestCacheSize) {
    // The picker leaves the state to the generic path.
    __glFreeCodeSpace(&gc->depthTestCache, code);
    return nullptr;
  }
  og_dump(&gc->ogs, "depth_test", code, uint32_t(cb - code));
  return code;
}
