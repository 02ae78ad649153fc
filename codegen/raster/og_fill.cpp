// The MMX memory fills: their generators, and the process-wide routines
// made once and published only when complete.
#include "codegen/raster/og_fill.h"

#include <mutex>

#include "codegen/emitter/og.h"
#include "codegen/emitter/og_dump.h"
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

class Emitter {
 public:
  Emitter(GlContext *gc, uint8_t *cb) : gc_(gc), cb_(cb) {}
  void operator()(OgCode *c) { cb_ = emit_code(&gc_->ogs, cb_, c); }
  uint8_t *cursor() const { return cb_; }

 private:
  GlContext *gc_;
  uint8_t *cb_;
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

}  // namespace

uint8_t *__glGenerateMMXFill(GlContext *gc, uint8_t *cb, uint8_t *end) {
  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, cb, end);
  Emitter e(gc, cb);
  OgCode *aligned = near_label(&gc->ogs);
  OgCode *pairsDone = near_label(&gc->ogs);
  OgCode *done = near_label(&gc->ogs);
  OgCode *fours = near_label(&gc->ogs);
  OgCode *foursDone = near_label(&gc->ogs);
  OgCode *loop = near_label(&gc->ogs);
  OgCode *at = mem2(&gc->ogs, nullptr, edi);

  // A word first when the destination is not 8-byte aligned.
  e(test(&gc->ogs, edi, value(&gc->ogs, 7)));
  e(je(&gc->ogs, aligned));
  e(mov(&gc->ogs, at, eax));
  e(add(&gc->ogs, edi, value(&gc->ogs, 4)));
  e(dec(&gc->ogs, ecx));
  resolve(&gc->ogs, aligned, e.cursor());
  // Pairs of words, one quadword store each: four pairs a turn of the
  // loop, then the one to three pairs left.
  e(mov(&gc->ogs, ebx, ecx));
  e(shr(&gc->ogs, ecx, value(&gc->ogs, 1)));
  e(je(&gc->ogs, pairsDone));
  e(movd(&gc->ogs, mm0, eax));
  e(punpckldq(&gc->ogs, mm0, mm0));
  e(sub(&gc->ogs, ecx, value(&gc->ogs, 4)));
  e(jb(&gc->ogs, foursDone));
  fours->data.label.where = e.cursor();
  for (int32_t offset = 0; offset < 32; offset += 8)
    e(movq(&gc->ogs, mem2(&gc->ogs, offset ? value(&gc->ogs, offset) : nullptr, edi), mm0));
  e(add(&gc->ogs, edi, value(&gc->ogs, 32)));
  e(sub(&gc->ogs, ecx, value(&gc->ogs, 4)));
  e(jae(&gc->ogs, fours));
  resolve(&gc->ogs, foursDone, e.cursor());
  e(add(&gc->ogs, ecx, value(&gc->ogs, 4)));
  e(je(&gc->ogs, pairsDone));
  loop->data.label.where = e.cursor();
  e(movq(&gc->ogs, at, mm0));
  e(add(&gc->ogs, edi, value(&gc->ogs, 8)));
  e(dec(&gc->ogs, ecx));
  e(jne(&gc->ogs, loop));
  resolve(&gc->ogs, pairsDone, e.cursor());
  // The odd word left over.
  e(test(&gc->ogs, ebx, value(&gc->ogs, 1)));
  e(je(&gc->ogs, done));
  e(mov(&gc->ogs, at, eax));
  e(add(&gc->ogs, edi, value(&gc->ogs, 4)));
  resolve(&gc->ogs, done, e.cursor());
  e(ret(&gc->ogs));
  return gc->ogs.failure ? nullptr : e.cursor();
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
  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, cb, end);
  Emitter e(gc, cb);
  OgCode *fours = near_label(&gc->ogs);
  OgCode *foursDone = near_label(&gc->ogs);
  OgCode *ones = near_label(&gc->ogs);
  OgCode *done = near_label(&gc->ogs);

  // Groups of four stores, then the one to three groups left.
  e(mov(&gc->ogs, ebx, ecx));
  e(shr(&gc->ogs, ecx, value(&gc->ogs, 2)));
  e(je(&gc->ogs, foursDone));
  fours->data.label.where = e.cursor();
  for (int32_t at = 0; at < 32; at += 8)
    e(movq(&gc->ogs, mem2(&gc->ogs, at ? value(&gc->ogs, at) : nullptr, edi), mm0));
  e(add(&gc->ogs, edi, value(&gc->ogs, 32)));
  e(dec(&gc->ogs, ecx));
  e(jne(&gc->ogs, fours));
  resolve(&gc->ogs, foursDone, e.cursor());
  e(and_(&gc->ogs, ebx, value(&gc->ogs, 3)));
  e(je(&gc->ogs, done));
  ones->data.label.where = e.cursor();
  e(movq(&gc->ogs, mem2(&gc->ogs, nullptr, edi), mm0));
  e(add(&gc->ogs, edi, value(&gc->ogs, 8)));
  e(dec(&gc->ogs, ebx));
  e(jne(&gc->ogs, ones));
  resolve(&gc->ogs, done, e.cursor());
  e(ret(&gc->ogs));
  return gc->ogs.failure ? nullptr : e.cursor();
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
