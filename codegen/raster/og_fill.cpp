// The MMX memory fills: their generators, and the process-wide routines
// made once and published only when complete.
#include "codegen/raster/og_fill.h"

#include <bit>
#include <mutex>

#include "codegen/emitter/og.h"
#include "codegen/emitter/og_dump.h"
#include "codegen/og_gen.h"
#include "core/context.h"
#include "platform/kernel.h"

using namespace og;

namespace {

std::mutex fillLock;   // taken by the first fill after each attach
bool tried;            // under fillLock: the routine was asked for
uint8_t *clear_code;   // OG_FILL_BUFFER_SIZE bytes of executable memory
// The routine in `clear_code`, under fillLock, set only when complete; stays
// null when the memory or the code could not be had, and the callers then
// store the words themselves until the code is released.
const uint8_t *klank;
// The pattern fill behind it in the same memory, likewise.
const uint8_t *klankPattern;

struct Fills {
  const uint8_t *words, *pattern;
};

void MakeTheFill(GlContext *gc) {
  clear_code = static_cast<uint8_t *>(VirtualAlloc(nullptr, OG_FILL_BUFFER_SIZE,
                                                   MEM_COMMIT | MEM_RESERVE,
                                                   PAGE_EXECUTE_READWRITE));
  if (clear_code == nullptr) return;
  uint8_t *end = __glGenerateMMXFill(gc, clear_code, clear_code + OG_FILL_BUFFER_SIZE);
  if (end == nullptr) return;
  og_dump(&gc->ogs, "mmx_fill", clear_code, uint32_t(end - clear_code));
  klank = clear_code;
  uint8_t *pattern = clear_code + ((end - clear_code + 15) & ~15);
  uint8_t *patternEnd =
      __glGenerateMMXPatternFill(gc, pattern, clear_code + OG_FILL_BUFFER_SIZE);
  if (patternEnd == nullptr) return;
  og_dump(&gc->ogs, "mmx_pattern_fill", pattern, uint32_t(patternEnd - pattern));
  klankPattern = pattern;
}

// Threads that arrive while the first one generates wait for it, and every
// thread sees the finished code. One uncontended lock per fill of a
// rectangle costs nothing next to the fill.
Fills TheFills(GlContext *gc) {
  std::lock_guard<std::mutex> hold(fillLock);
  if (!tried) {
    tried = true;
    MakeTheFill(gc);
  }
  return {klank, klankPattern};
}

// Quadwords a turn of both fills' unrolled loop: eight, so that the loop's
// count and jump cost under half an instruction a quadword.
constexpr int32_t kTurnQuadwords = 8;

// One turn: kTurnQuadwords stores of mm0 from edi on, and edi past them.
void StoreTurn(OgGen &g) {
  OgState *const ogs = &g.gc->ogs;
  for (int32_t offset = 0; offset < 8 * kTurnQuadwords; offset += 8)
    g.E(movq(ogs, g.At(edi, offset), mm0));
  g.E(add(ogs, edi, g.V(8 * kTurnQuadwords)));
}

}  // namespace

uint8_t *__glGenerateMMXFill(GlContext *gc, uint8_t *cb, uint8_t *end) {
  OgState *const ogs = &gc->ogs;
  og_warmup(ogs);
  og_buffer(ogs, cb, end);
  OgGen g{gc, cb};
  OgCode *aligned = near_label(ogs);
  OgCode *pairsDone = near_label(ogs);
  OgCode *done = near_label(ogs);
  OgCode *turns = near_label(ogs);
  OgCode *turnsDone = near_label(ogs);
  OgCode *loop = near_label(ogs);
  OgCode *at = mem2(ogs, nullptr, edi);

  // A word first when the destination is not 8-byte aligned.
  g.E(test(ogs, edi, value(ogs, 7)));
  g.E(je(ogs, aligned));
  g.E(mov(ogs, at, eax));
  g.E(add(ogs, edi, value(ogs, 4)));
  g.E(dec(ogs, ecx));
  g.Place(aligned);
  // Pairs of words, one quadword store each: a turn of the loop at a time,
  // then the pairs left one by one.
  g.E(mov(ogs, ebx, ecx));
  g.E(shr(ogs, ecx, value(ogs, 1)));
  g.E(je(ogs, pairsDone));
  g.E(movd(ogs, mm0, eax));
  g.E(punpckldq(ogs, mm0, mm0));
  g.E(sub(ogs, ecx, value(ogs, kTurnQuadwords)));
  g.E(jb(ogs, turnsDone));
  g.Place(turns);
  StoreTurn(g);
  g.E(sub(ogs, ecx, value(ogs, kTurnQuadwords)));
  g.E(jae(ogs, turns));
  g.Place(turnsDone);
  g.E(add(ogs, ecx, value(ogs, kTurnQuadwords)));
  g.E(je(ogs, pairsDone));
  g.Place(loop);
  g.E(movq(ogs, at, mm0));
  g.E(add(ogs, edi, value(ogs, 8)));
  g.E(dec(ogs, ecx));
  g.E(jne(ogs, loop));
  g.Place(pairsDone);
  // The odd word left over.
  g.E(test(ogs, ebx, value(ogs, 1)));
  g.E(je(ogs, done));
  g.E(mov(ogs, at, eax));
  g.E(add(ogs, edi, value(ogs, 4)));
  g.Place(done);
  g.E(ret(ogs));
  return ogs->failure ? nullptr : g.cb;
}

GLbool8 __glMMXFillRect(GlContext *gc, void *dst, uint32_t width, uint32_t height,
                        uint32_t skip, uint32_t value) {
  if (!(gc->constants.cpuFlags & __GL_CPU_MMX)) return 0;
  const uint8_t *code = TheFills(gc).words;
  if (code == nullptr) return 0;
  if (width == 0 || height == 0 || dst == nullptr) return 1;
  const uint64_t all = uint64_t(width) * height;
  if (skip == 0 && all <= 0xFFFFFFFFu)
    __glMMXFillRun(code, dst, value, uint32_t(all), 1, 0);
  else
    __glMMXFillRun(code, dst, value, width, height, skip);
  return 1;
}

uint8_t *__glGenerateMMXPatternFill(GlContext *gc, uint8_t *cb, uint8_t *end) {
  OgState *const ogs = &gc->ogs;
  og_warmup(ogs);
  og_buffer(ogs, cb, end);
  OgGen g{gc, cb};
  OgCode *turns = near_label(ogs);
  OgCode *turnsDone = near_label(ogs);
  OgCode *ones = near_label(ogs);
  OgCode *done = near_label(ogs);

  // Whole turns, then the groups left one by one.
  static_assert((kTurnQuadwords & (kTurnQuadwords - 1)) == 0, "a turn is a power of two");
  g.E(mov(ogs, ebx, ecx));
  g.E(shr(ogs, ecx, value(ogs, std::countr_zero(uint32_t(kTurnQuadwords)))));
  g.E(je(ogs, turnsDone));
  g.Place(turns);
  StoreTurn(g);
  g.E(dec(ogs, ecx));
  g.E(jne(ogs, turns));
  g.Place(turnsDone);
  g.E(and_(ogs, ebx, value(ogs, kTurnQuadwords - 1)));
  g.E(je(ogs, done));
  g.Place(ones);
  g.E(movq(ogs, mem2(ogs, nullptr, edi), mm0));
  g.E(add(ogs, edi, value(ogs, 8)));
  g.E(dec(ogs, ebx));
  g.E(jne(ogs, ones));
  g.Place(done);
  g.E(ret(ogs));
  return ogs->failure ? nullptr : g.cb;
}

GLbool8 __glMMXFillPatternRect(GlContext *gc, void *dst, uint32_t groups, uint32_t height,
                               uint32_t skip, const void *pattern) {
  if (!(gc->constants.cpuFlags & __GL_CPU_MMX)) return 0;
  const uint8_t *code = TheFills(gc).pattern;
  if (code == nullptr) return 0;
  if (groups == 0 || height == 0 || dst == nullptr) return 1;
  __glMMXPatternRun(code, dst, pattern, groups, height, skip);
  return 1;
}

GLbool8 __glMMXFill(GlContext *gc, void *dst, uint32_t value, uint32_t words) {
  return __glMMXFillRect(gc, dst, words, 1, 0, value);
}

void __glFreeMMXFill(void) {
  std::lock_guard<std::mutex> hold(fillLock);
  klank = nullptr;
  klankPattern = nullptr;
  if (clear_code != nullptr) VirtualFree(clear_code, 0, MEM_RELEASE);
  clear_code = nullptr;
  tried = false;
}
