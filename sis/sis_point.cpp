// Hardware points of size 1: one vertex block after the command. Points
// are not fired here; the outermost device unlock fires them.
#include "core/context.h"
#include "sis/sis_hw.h"
#include "sis/sis_primitives.h"
#include "sis/sis_vertex.h"

namespace {

constexpr uint32_t kPointCommand = 0x100, kTexturedPointCommand = 0x200;

}  // namespace

// Draws a point only when its window coordinates are finite; points outside the chip's range, or
// with a depth the chip cannot take, go to the software procedure instead.
void __glSiSRenderAliasedPoint1_NoTex(GlContext *gc, GlVertex *v) {
  const GlSiSTail *sis = __glSiSTail(gc);
  if (!sis::Sends(sis) || !sis::WindowFinite(v)) return;
  if (!sis::InChipRange(gc, v)) {
    sis::SoftPoint(gc, v);
    return;
  }
  if (!sis::ChipTakesPointDepth(gc)) {
    sis::SoftPoint(gc, v);
    return;
  }
  const sis::ChipVertex p = sis::ToChipPoint(gc, v);
  // Queue room for the command word plus one vertex block.
  mWait3DCmdQueue(1 + int(sis::kBlockWords));
  sis::PutCommand(sis, kPointCommand);
  sis::PutBlock(sis, 0, p, sis::ColorWord(v->color));
}

void __glSiSRenderAliasedPoint1(GlContext *gc, GlVertex *v) {
  GlSiSTail *sis = __glSiSTail(gc);
  // When this lock sends nothing, a texture left in software still gets its point drawn by
  // software; any other reason to send nothing drops the point.
  if (!sis::Sends(sis)) {
    if (sis->textureInSoftware) sis::SoftPoint(gc, v);
    return;
  }
  if (!sis::WindowFinite(v)) return;
  if (!sis::InChipRange(gc, v)) {
    sis::SoftPoint(gc, v);
    return;
  }
  if (!sis::ChipTakesPointDepth(gc)) {
    sis::SoftPoint(gc, v);
    return;
  }
  const sis::ChipVertex p = sis::ToChipPoint(gc, v);
  // The chip takes s and t already divided by q, and q is sent alongside them.
  const GLfloat q = v->texture.w;
  sis->texS[0] = v->texture.x / q;
  sis->texT[0] = v->texture.y / q;
  if (!sis::TextureFinite(sis, sis->texS[0], sis->texT[0], q, false)) return;
  // Shifting is set only for nearest sampling under GL_REPEAT; if it cannot be done, software
  // draws the point.
  if (sis->shiftRepeats && !sis::ShiftToRepeats(sis, 1)) {
    sis::SoftPoint(gc, v);
    return;
  }
  mWait3DCmdQueue(1 + int(sis::kTexturedBlockWords));
  sis::PutCommand(sis, kTexturedPointCommand);
  sis::PutBlock(sis, 0, p, sis::ColorWord(v->color));
  sis::PutTexture(sis, 0, sis->texS[0], sis->texT[0], q);
}
