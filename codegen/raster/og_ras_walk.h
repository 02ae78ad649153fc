// What the parts of the span rasterizer generator share: the routine being
// written, the decisions the state fixes, its locals and operands for span
// words, locals and the data area.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "codegen/emitter/og.h"
#include "codegen/og_gen.h"
#include "codegen/og_ns.h"
#include "codegen/raster/og_ras_emit.h"
#include "codegen/raster/og_ras_key.h"
#include "core/context.h"

namespace og_raster {

// Data area in front of the code.
constexpr uint32_t kDataArea = 2000u;
// The MMX body ends less than this far behind the code start.
constexpr uint32_t kMmxLimit = 0x3800u;

// Integer blocks of FrSpan: value, edge, per pixel, per chunk, row steps.
constexpr size_t kEdge = 4, kDx = 8, kDx32 = 12, kDy = 16;
// Float blocks put the half-chunk step before the row steps and d/dy after.
constexpr size_t kFDx16 = 16, kFDy = 20, kFDdy = 28;

struct Gen : OgGen {
  uint8_t *start;  // code start: cell + kDataArea
  uint8_t *end;    // the cell's end
  uint8_t *data;   // the data area, 8-aligned
  OgNameSpace *ns;
  uint32_t key1;
  RasterKey2 key2;
  uint32_t flags;
  bool spanlet, rgba, texturing, perspective, lod, dither, stencil, doubleStore;
  bool colorIterated;  // the span code iterates colour (not under GL_REPLACE)
  bool walkColor;      // the colour planes exist and are walked (flag 0x2)
  bool walkAlpha;
  bool depth;          // effective depth: a test that can fail or a write
  bool flatFill;
  bool oneColorFill;   // a smooth routine also fills triangles of one colour flat
  bool mmxFill;        // the flat fill of 2- and 4-byte pixels stores from mm0
  bool mmx;            // the body is the MMX rasterizer
  bool dual;           // an MMX body in front, small triangles below
  uint32_t bpp;
  GLenum env;          // effective; 0 without texturing
  int32_t widthLog2, heightLog2;

  // Locals below the span record; `bias` is their size once allocated, so
  // span words lie at esp + bias + place.
  int32_t bias;
  int32_t pixelCount, pixelsLeft, rowsLeft, ditherColumn, blendRows, ditherRowLocal,
      ditherPixels;
  OgCode *scratch[10];    // the data-area variables of the texture code
  OgCode *rounding[16];   // 1.5 x 2^(36 + i)

  // Where span word `id` lies in the record, declaring it at its first use;
  // F is the word as an operand.
  uint32_t Declare(size_t id) { return __glNSWhereIs(ns, uint32_t(id), 4); }
  OgCode *F(size_t id) { return og::mem2(&gc->ogs, V(bias + int32_t(Declare(id))), og::esp); }
  // Word `index` (a register holding 0 or 1) of a pair declared together;
  // the MMX body interleaves two blocks, which puts the pair 8 bytes apart.
  OgCode *Pair(size_t id, OgCode *index) {
    const uint32_t first = Declare(id);
    const uint32_t apart = Declare(id + 4) - first;
    return og::mem(&gc->ogs, V(bias + int32_t(first)), og::esp, index, apart == 8 ? 8 : 4);
  }
  OgCode *Local(int32_t offset) { return At(og::esp, offset); }
};

// The MMX generator's factor index (0..10) of a blend factor.
uint32_t bf_to_index(GLenum factor);

// The second key word of the current state.
RasterKey2 RasterKeyOf(GlContext *gc, bool spanlet);
// Fills the decisions of `g` from the state and key words.
void Decide(Gen &g);

// Generation steps.
void DeclareFields(Gen &g);         // the declaration order of the record
void MakeDataVariables(Gen &g);     // scratch operands and rounding constants
void EmitGuard(Gen &g);
void AllocateLocals(Gen &g);
void EmitTriangleSetupCode(Gen &g); // flat modulate rows, affine steps, flat table
// The flat fill's packed pixel (without dither) from the colour words at
// `at` past r, g and b.
void FlatPixel(Gen &g, size_t at);
void EmitWalk(Gen &g);              // halves, rows, spans and edges to the end
void EmitChunks(Gen &g);            // spanlet mode: the span in 32-pixel chunks
// edx = carry (0 or 1) of one edge: frac takes its step, and a borrow adds
// the edge's height `one` back (ecx changed).
void Carry(Gen &g, size_t frac, size_t step, size_t one);
// Edge B takes the lower half's values; the rows of the lower half follow.
void NextHalf(Gen &g);
// Places `half`: eax = the half's rows and y = its top row; an empty half
// goes on at `halfDone`.
void HalfStart(Gen &g, OgCode *half, OgCode *halfDone);
// Places `halfDone`: after the lower half on to `done`, else the lower
// half's edge and back to `half`.
void HalfEnd(Gen &g, OgCode *half, OgCode *halfDone, OgCode *done);
// ditherRow for column `x` (an operand) of the current row.
void set_dither(Gen &g, OgCode *x);

// Span code of the routines outside spanlet mode, entered with ebx = the
// span's pixel count: the flat fill, and the general span. Both declare
// the setup's words first. The MMX body is the whole routine of textured
// and blended states and the front of a dual routine otherwise.
void flatspan(Gen &g);
void span(Gen &g);
void BuildMMXRasterizer(Gen &g);
// Every span word the setup writes for this state, so that a compacted
// layout holds them all.
void DeclareSetupWords(Gen &g);

}  // namespace og_raster
