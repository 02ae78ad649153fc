// What the parts of the setup generator share: the routine being written,
// the layout of the context's setup data area, and operands for span,
// vertex, data-area and context words.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "codegen/emitter/og.h"
#include "codegen/og_gen.h"
#include "codegen/raster/og_ras_setup_key.h"
#include "core/context.h"

namespace og_setup {

// Offsets in the setup data area (gc->triSetupData rounded up to 8).
enum : uint32_t {
  kScratchA = 0,
  kNearCw = 4,  // in scratch A while the edges are set up: round to nearest
                // at 24-bit precision
  kScratchB = 8,
  kScratchC = 16,
  kTop = 24,
  kBottom = 28,
  kMiddle = 32,
  kDxLong = 36,
  kDyLong = 40,
  kDxUpper = 44,
  kDyUpper = 48,
  kDxLower = 52,
  kDyLower = 56,
  kXPrestep = 72,
  kYPrestepTop = 76,
  kOffRoute = 80,  // non-zero once a coordinate took the half pixel's float route
  kYPrestepMiddle = 84,
  kXStepLongFloat = 88,
  kDirectionMask = 92,
  kCallerCw = 100,
  kDirectionFloat = 104,
  kSave = 112,  // vertex save area
  kSaveSize = 252,
  kDepthPlane = 368,  // the triangle's GlDepthPlane, 8-aligned for its doubles
  // The exact edges: the edge deltas in grid units (2^-11 pixel), and of the
  // top and middle vertex the column, and where in its pixel the vertex lies
  // across and down, in units.
  kUnitDxLong = kDepthPlane + 48,
  kUnitDyLong = kUnitDxLong + 4,
  kUnitDxUpper = kUnitDxLong + 8,
  kUnitDyUpper = kUnitDxLong + 12,
  kUnitDxLower = kUnitDxLong + 16,
  kUnitDyLower = kUnitDxLong + 20,
  kColumnTop = kUnitDxLong + 24,
  kAcrossTop = kUnitDxLong + 28,
  kDownTop = kUnitDxLong + 32,
  kColumnMiddle = kUnitDxLong + 36,
  kAcrossMiddle = kUnitDxLong + 40,
  kDownMiddle = kUnitDxLong + 44,
  kScratchTriples = kUnitDxLong + 48,  // 8-aligned
};
static_assert(kSave + kSaveSize <= kDepthPlane && kDepthPlane % 8 == 0 &&
                  kUnitDxLong - kDepthPlane >= sizeof(GlDepthPlane),
              "the depth plane lies past the save area, aligned");
static_assert(kScratchTriples % 8 == 0, "doubles stay aligned");
// Inside the save area.
constexpr uint32_t kSavePointers = 0;     // a, b, c
constexpr uint32_t kSaveWindow = 12;      // 16 bytes a vertex: x, y, z, spare
constexpr uint32_t kSaveColors = 60;      // 16 bytes a vertex
constexpr uint32_t kSaveProvoking = 108;  // 16 bytes
static_assert(kSaveProvoking + 16 <= kSaveSize, "the save area holds what it saves");
constexpr int32_t kDataBias = 128;  // multiple of 8: doubles stay aligned

// The bits of the float 6144 + 1 and of 6144 itself; a row or column shifted
// left by 11 and added gives its pixel centre, or its left edge, as an
// adjusted coordinate.
constexpr int32_t kBits6145 = 0x45C00800;
constexpr int32_t kBits6144 = 0x45C00000;

struct Gen : OgGen {
  OgNameSpace *ns;     // the raster routine's: where span fields lie
  uint32_t flags;      // the mode flags the routine is made for
  SetupKey2 key2;      // the second key word the routine is cached under
  bool spanlet;
  bool needColor;
  uint8_t *data;       // the data area, 8-aligned
  OgCode *reject;      // rejection before the control word changes
  OgCode *rejectCw;    // rejection after it and the reciprocal area: pops
                       // that and restores the control word first
  OgCode *rejectWord;  // rejection between the two: restores the word
  OgCode *fixedPlane;  // near-called plane subroutines, placed behind the jump
  OgCode *floatPlane;
  bool usesFixed, usesFloat;
  // Distances from a fixed-point block's edge word to its per-pixel step,
  // per-32-pixel step and row steps, as the subroutine stores them.
  int32_t fixedDx, fixedDx32, fixedDy, fixedDyCarry;
  bool fixedMeasured;
  // The same for float blocks: per pixel, row steps, d/dy.
  int32_t floatDx, floatDy, floatDyCarry, floatDdy;
  bool floatMeasured;
  uint32_t triples;    // next free scratch triple of the data area
  // Half-pixel adjustments that left the fast integer route: where they
  // leave it, where they come back, and which vertex and coordinate.
  struct HalfPixel {
    OgCode *slow, *back;
    int vertex, coordinate;
  } halfPixel[6];
  int halfPixels;
  // The range check, out of line: only coordinates off the integer route
  // can lie outside the range.
  OgCode *rangeCheck, *rangeBack;

  // Data-area words through ebp, which holds data + kDataBias from the body's
  // start, so that most of them take a one-byte displacement.
  OgCode *D(uint32_t offset) { return og::mem2(&gc->ogs, og::value(&gc->ogs, int32_t(offset) - kDataBias), og::ebp); }
  // A span-record word; the raster routine must have declared it.
  OgCode *Span(size_t id);
  uint32_t SpanPlace(size_t id);
  // A vertex word at `offset` of the GlVertex in `reg`.
  OgCode *Vtx(OgCode *reg, size_t offset) {
    return og::mem2(&gc->ogs, og::value(&gc->ogs, int32_t(__glNSWhereIs(&gc->vertexShape, uint32_t(offset), 4))), reg);
  }
};

// true: blending or alpha test on, texturing off, or an environment other
// than GL_REPLACE (a replacing texture supplies the whole colour).
bool NeedColor(uint32_t flags, GLenum env);
// The texture environment, with GL_DECAL on an RGB texture counted as
// GL_REPLACE.
GLenum EffectiveEnv(const GlContext *gc);

// Emission in the order of the routine.
void AdjustVertices(Gen &g);    // save, half a pixel, colour scales
void HalfPixelOutOfRange(Gen &g);  // the adjustment's float route and the
                                   // range check, out of line
void CheckAndSort(Gen &g);      // the range check, sort
void DepthPlane(Gen &g);        // the shared depth plane, from the saved vertices
void EdgesAndRows(Gen &g);      // deltas, area, rejection, rows, exact edges
void BufferAddresses(Gen &g);
void FinishEdges(Gen &g);       // control word back, negation, presteps
void RestoreVertices(Gen &g);

}  // namespace og_setup
