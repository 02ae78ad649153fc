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
#include "core/context.h"
#include "core/gl_assert.h"
#include "fastraster/fr_setup.h"
#include "raster/s_depth.h"

using namespace og;

namespace {

constexpr uint32_t kScale16 = 0xFFFF0000u;
constexpr uint32_t kScale32 = 0x7FC00000u;

class ZtEmitter {
 public:
  ZtEmitter(GlContext *gc, uint8_t *cb) : gc_(gc), cb_(cb) {}
  void operator()(OgCode *c) { cb_ = emit_code(&gc_->ogs, cb_, c); }
  void Place(OgCode *l) { resolve(&gc_->ogs, l, cb_); }
  uint8_t *cursor() const { return cb_; }
  OgCode *V(uint32_t v) { return value(&gc_->ogs, int32_t(v)); }
  OgCode *Span(size_t field) { return mem2(&gc_->ogs, V(uint32_t(field)), edx); }

 private:
  GlContext *gc_;
  uint8_t *cb_;
};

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
void HandOn(GlContext *gc, ZtEmitter &e) {
  OgState *const ogs = &gc->ogs;
  e(mov(ogs, eax, e.Span(offsetof(FrSpan, gc))));
  e(jmpi(ogs, mem2(ogs, e.V(offsetof(GlContext, procs.afterDepthTest)), eax)));
}

void EmitNever(GlContext *gc, ZtEmitter &e, uint32_t key) {
  OgState *const ogs = &gc->ogs;
  if (key & OG_ZT_STENCIL) {
    // The chain goes on with no pixels, so the depth-fail operation runs.
    e(mov(ogs, ecx, e.V(0)));
    HandOn(gc, e);
  } else {
    e(ret(ogs));
  }
}

void EmitTest(GlContext *gc, ZtEmitter &e, uint32_t key) {
  OgState *const ogs = &gc->ogs;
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

  e(push(ogs, ebx));
  e(push(ogs, esi));
  if (!always) e(push(ogs, edi));
  e(push(ogs, ebp));
  e(mov(ogs, eax, ecx));
  e(mov(ogs, ebx, e.Span(offsetof(FrSpan, z))));
  if (!always) {
    e(xor_(ogs, ecx, e.V(0xFFFFFFFFu)));
    e(mov(ogs, edi, e.V(0x80000000u)));
  }
  e(mov(ogs, esi, e.Span(offsetof(FrSpan, zbuf))));

  e.Place(loop);
  e(cmp(ogs, eax, e.V(0)));
  e(jge(ogs, skip));
  e.Place(live);
  e(mov(ogs, ebp, ebx));
  e(cmp(ogs, ebp, e.V(scale)));
  e(ja(ogs, fixZ));
  e.Place(zInRange);
  const bool halves = (key & OG_ZT_OFFSET) && !wide;
  if (halves) {
    // A 16-bit buffer's depths reach 0xFFFF0000, and offsets across that
    // range do not fit a signed word: the offset comes in halves of a depth
    // unit, added to half the depth and held to half the scale.
    e(shr(ogs, ebp, e.V(1)));
    e(add(ogs, ebp, e.Span(offsetof(FrSpan, offsetZ))));
    e(jo(ogs, clampTop));
    e(cmp(ogs, ebp, e.V(scale / 2)));
    e(ja(ogs, clampHalf));
    e.Place(offsetDone);
  } else if (key & OG_ZT_OFFSET) {
    // Signed offset onto unsigned depth, saturating at 0 and 0xFFFFFFFF,
    // then held to the buffer's scale.
    e(sub(ogs, ebp, e.V(0x80000000u)));
    e(add(ogs, ebp, e.Span(offsetof(FrSpan, offsetZ))));
    e(jno(ogs, noOverflow));
    e(mov(ogs, ebp, e.Span(offsetof(FrSpan, offsetZ))));
    e(sar(ogs, ebp, e.V(31)));
    e(xor_(ogs, ebp, e.V(0x7FFFFFFFu)));
    e.Place(noOverflow);
    e(add(ogs, ebp, e.V(0x80000000u)));
    e(cmp(ogs, ebp, e.V(scale)));
    e(ja(ogs, clampTop));
    e.Place(offsetDone);
  }
  if (!wide) e(shr(ogs, ebp, e.V(halves ? 15 : 16)));
  if (!always) {
    if (!wide) e(size16(ogs));
    e(cmp(ogs, ebp, mem2(ogs, nullptr, esi)));
    e(FailJump(gc, func, fail));
  }
  if (key & OG_ZT_WRITE) {
    if (!wide) e(size16(ogs));
    e(mov(ogs, mem2(ogs, nullptr, esi), ebp));
  }
  if (!always) {
    e(jmp(ogs, pass));
    e.Place(fail);
    e(or_(ogs, ecx, edi));
    e.Place(pass);
    e(shr(ogs, edi, e.V(1)));
  }
  e(mov(ogs, ebp, e.Span(offsetof(FrSpan, direction))));
  e(shl(ogs, eax, e.V(1)));
  e(lea(ogs, esi, step));
  e(add(ogs, ebx, e.Span(offsetof(FrSpan, dzdx))));
  e(cmp(ogs, eax, e.V(0)));
  e(jl(ogs, live));

  e.Place(skip);
  e(test(ogs, eax, eax));
  e(je(ogs, done));
  if (!always) e(shr(ogs, edi, e.V(1)));
  e(shl(ogs, eax, e.V(1)));
  e(mov(ogs, ebp, e.Span(offsetof(FrSpan, direction))));
  e(lea(ogs, esi, mem(ogs, nullptr, esi, ebp, wide ? 4 : 2)));
  e(add(ogs, ebx, e.Span(offsetof(FrSpan, dzdx))));
  e(jmp(ogs, loop));

  e.Place(done);
  e(pop(ogs, ebp));
  if (!always) e(pop(ogs, edi));
  e(pop(ogs, esi));
  e(pop(ogs, ebx));
  if (!always) {
    e(xor_(ogs, ecx, e.V(0xFFFFFFFFu)));
    if (!(key & OG_ZT_STENCIL)) e(je(ogs, finish));
  }
  HandOn(gc, e);
  e.Place(finish);
  e(ret(ogs));

  // Out of line. A word above the scale is an underflow (upper half of the
  // unused range: 0) or past the far end (the scale).
  e.Place(fixZ);
  e(sub(ogs, ebp, e.V(scale)));
  e(cmp(ogs, ebp, e.V((0xFFFFFFFFu - scale) / 2)));
  e(mov(ogs, ebp, e.V(scale)));
  e(jbe(ogs, zInRange));
  e(xor_(ogs, ebp, ebp));
  e(jmp(ogs, zInRange));
  if (halves) {
    // Only a positive offset overflows (half the depth is never negative).
    e.Place(clampTop);
    e(mov(ogs, ebp, e.V(scale / 2)));
    e(jmp(ogs, offsetDone));
    e.Place(clampHalf);
    e(test(ogs, ebp, ebp));
    e(mov(ogs, ebp, e.V(scale / 2)));
    e(jns(ogs, offsetDone));
    e(xor_(ogs, ebp, ebp));
    e(jmp(ogs, offsetDone));
  } else if (key & OG_ZT_OFFSET) {
    e.Place(clampTop);
    e(mov(ogs, ebp, e.V(scale)));
    e(jmp(ogs, offsetDone));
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
  ZtEmitter e(gc, code);
  if (func == (GL_NEVER & 7))
    EmitNever(gc, e, key);
  else
    EmitTest(gc, e, key);
  const uint8_t *cb = e.cursor();
  if (gc->ogs.failure || uint32_t(cb - code) > gc->constants.depthTestCacheSize) {
    // The picker leaves the state to the generic path.
    __glFreeCodeSpace(&gc->depthTestCache, code);
    return nullptr;
  }
  og_dump(&gc->ogs, "depth_test", code, uint32_t(cb - code));
  return code;
}
