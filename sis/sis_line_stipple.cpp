// Stippled hardware lines along strips and loops. The chip starts the
// pattern afresh at every line command, where OpenGL carries it on from
// segment to segment until primitive assembly restarts it. A segment goes to
// the chip with the pattern turned to the bit the software's stipple stands
// at, when it stands at the start of that bit's run; the chip's pixel count
// then moves the software's place on. Any other segment, and one the chip
// would draw from its far end, is drawn in software from that place.
#include <algorithm>

#include "core/context.h"
#include "raster/s_line.h"
#include "sis/sis_hw.h"
#include "sis/sis_primitives.h"
#include "sis/sis_registers.h"
#include "sis/sis_vertex.h"

namespace sis {

bool StippleOnChip(GlContext *gc, GlVertex *v1, GlVertex *v2) {
  GlSiSTail *sis = __glSiSTail(gc);
  // Chips that take lines top-first would run the pattern from v2.
  if (TakesOrderedVertices(sis) && FloatBits(v2->window.y) < FloatBits(v1->window.y)) return false;
  uint32_t bit = 0;
  if (gc->lineStippleStarted) {
    // Part of a bit's run is used up: the chip starts runs whole.
    if (gc->line.stippleRepeatCount != 0) return false;
    bit = uint32_t(gc->line.stippleBit) & 15;
  }
  const uint32_t pattern = gc->state.line.stipple;
  const uint32_t turned = (pattern >> bit | pattern << (16 - bit)) & 0xFFFF;
  const uint32_t word = turned << 16 | gc->state.line.stippleRepeat;
  // The programmed word is what the chip holds within the lock; validation
  // sends the pattern as it stands again when the two differ.
  if (Sends(sis) && word != sis->programmed.linePattern) {
    mWait3DCmdQueue(1);
    Put(sis, kRegLinePattern, word);
    sis->programmed.linePattern = word;
  }
  return true;
}

void FollowStipple(GlContext *gc, GlVertex *v1, GlVertex *v2) {
  // The software's own set-up counts the pixels, as its stipple stage does.
  GlLinePrepared a, b;
  __glPrepareLineVertex(gc, v1, &a);
  __glPrepareLineVertex(gc, v2, &b);
  GlLineMachine &l = gc->line;
  __glInitLineData(gc, &a.v, &b.v);
  l.vertexA = v1;
  l.vertexB = v2;
  if (l.pixelCount == 0) return;
  if (!gc->lineStippleStarted) {
    l.stippleBit = 0;
    l.stippleRepeatCount = 0;
    gc->lineStippleStarted = 1;
  }
  const int32_t repeat = std::max<int32_t>(1, gc->state.line.stippleRepeat);
  const int32_t run = l.stippleRepeatCount + l.pixelCount;
  l.stippleBit = (l.stippleBit + run / repeat) & 15;
  l.stippleRepeatCount = run % repeat;
}

}  // namespace sis
