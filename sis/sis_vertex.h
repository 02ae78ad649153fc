// The one vertex conversion of the hardware primitives: a window-space
// vertex becomes the words of a chip vertex block (fog, z, x, y, colour,
// then s, t, q for textured primitives), written after a queue wait that
// covers them.
#pragma once

#include <math.h>
#include <stdint.h>

#include "geometry/s_vertex.h"
#include "raster/s_tri_coverage.h"
#include "sis/sis_context.h"

namespace sis {

// Word offsets inside a vertex block, and the words a block takes.
inline constexpr uint32_t kBlockFog = 0x0, kBlockZ = 0x4, kBlockX = 0x8, kBlockY = 0xC;
inline constexpr uint32_t kBlockColor = 0x10, kBlockS = 0x14, kBlockT = 0x18, kBlockQ = 0x1C;
inline constexpr uint32_t kBlockWords = 5, kTexturedBlockWords = 8;

// A vertex in the chip's frame: the window position less the window bias
// and the sampling offsets, z at depth scale 1, and the fog word.
struct ChipVertex {
  float x, y;
  uint32_t zWord;
  uint32_t fogWord;
};

// What y loses besides the bias: half a pixel for triangles, nothing for
// lines and points (x always loses half a pixel).
inline constexpr float kLineYOffset = 0.0f, kTriangleYOffset = 0.5f;

// False when the window x, y or z is NaN or infinite: such a primitive
// sends nothing, as the generic rasterizers draw nothing for it.
inline bool WindowFinite(const GlVertex *v) {
  return isfinite(v->window.x) && isfinite(v->window.y) && isfinite(v->window.z);
}
// 2^23: the farthest a window coordinate may lie from the bias on the chip.
inline constexpr float kChipReach = 8388608.0f;
// False when the window x or y, less the bias, lies 2^23 pixels or more
// away: the chip takes no coordinate of 2^24 or more, and below 2^23 the
// half pixel the chip's frame takes off stays exact. Such a primitive is
// the software's.
// Both checks sit in every primitive's path, so they are inline.
inline bool InChipRange(const GlContext *gc, const GlVertex *v) {
  // The float difference is below 2^23 only when the exact one is.
  return fabsf(v->window.x - gc->constants.fviewportXAdjust) < kChipReach &&
         fabsf(v->window.y - gc->constants.fviewportYAdjust) < kChipReach;
}
// False when the half pixel the software's line set-up adds to window x or
// y in single precision rounds (an odd 2^-11 just below 8192, or a finer
// step below a higher power of two): its end would lie a step from the
// chip's, and a line through a pixel boundary could take the neighbouring
// pixel. Such a line is the software's.
inline bool LineHalfPixelExact(const GlVertex *v) {
  const auto exact = [](GLfloat c) { return (c + 0.5f) - c == 0.5f; };
  return exact(v->window.x) && exact(v->window.y);
}
// 2^18: the farthest a triangle's vertex may lie from the bias on the chip.
inline constexpr float kChipTriangleReach = 262144.0f;
// False when a triangle's vertex lies where the software would decide its
// coverage other than the chip: off the coverage grid unrounded
// (__glOnCoverageGrid; a viewport reaching past column 2047 gives such
// coordinates) or so far out (2^18 pixels or more from the bias) that a
// triangle could be 2^19 pixels across, which the software decides on a
// coarser grid. Such a triangle is the software's.
inline bool OnCoverageGrid(const GlContext *gc, const GlVertex *v) {
  const GLfloat x = v->window.x, y = v->window.y;
  return __glOnCoverageGrid(x) && __glOnCoverageGrid(y) &&
         x - gc->constants.fviewportXAdjust < kChipTriangleReach &&
         y - gc->constants.fviewportYAdjust < kChipTriangleReach;
}
// False when an s or t word, or a q word the chip interpolates (triangles
// under the perspective mode bit), is NaN or infinite (a texture q of 0,
// say): the chip's behaviour is undefined for such words, so the textured
// primitive sends nothing.
bool TextureFinite(const GlSiSTail *sis, float s, float t, float q, bool interpolatesQ);
// A point's vertex: z as ChipZ gives it.
ChipVertex ToChipPoint(GlContext *gc, const GlVertex *v);
// A line's end: z is the one the software's depth run takes, from which the
// chip makes the same run.
ChipVertex ToChipLine(GlContext *gc, const GlVertex *v);
// A triangle's vertex: z is the one the software's depth plane takes, from
// which the chip makes the same plane.
ChipVertex ToChipTriangle(GlContext *gc, const GlVertex *v);
// Moves the tail's first `count` texS and texT, each coordinate that
// shiftRepeats names, by the whole repeats that leave none of them
// negative; false when a moved coordinate would not be exact, and the
// primitive is then the software's.
bool ShiftToRepeats(GlSiSTail *sis, int count);
// Window z as a point's z, clamped to [0, 1]: the near and far planes
// store the words the clear writes for 0.0 and 1.0. It carries the offset
// of a polygon's corners (gc->polygon.depthBias) on a 16-bit Z.
float ChipZ(GlContext *gc, float windowZ);
// False when depth is tested on a Z wider than 16 bits: the chip stores a
// point's float z times the scale kept whole, where the software rounds the
// product to a float, and no float z lands on the software's value in such
// a buffer. The point is the software's. (An offset edge is always the
// software's: its moved run is whole units the chip's float z cannot carry.)
bool ChipTakesPointDepth(GlContext *gc);
// A, R, G, B bytes of a colour at the context's colour scale: the colour
// truncated, alpha its nearest step (the alpha test's conversion); none
// gives 0.
uint32_t ColorWord(const GlColor *color);
// The float's bits, for the chips that order vertices by them.
int32_t FloatBits(float f);

// Stores the first five words of block `block` (0-2).
void PutBlock(const GlSiSTail *sis, int block, const ChipVertex &v, uint32_t color);
// Stores s, t and q of block `block`.
void PutTexture(const GlSiSTail *sis, int block, float s, float t, float q);
// Stores the primitive command word.
void PutCommand(const GlSiSTail *sis, uint32_t command);

// Chip codes that take vertices ordered top-first (and a triangle's side).
bool TakesOrderedVertices(const GlSiSTail *sis);

}  // namespace sis
