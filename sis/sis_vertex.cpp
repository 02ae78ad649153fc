// The vertex conversion every hardware primitive shares.
#include "sis/sis_vertex.h"

#include <bit>
#include <math.h>

#include "core/context.h"
#include "core/gl_convert.h"
#include "raster/s_depth_plane.h"
#include "sis/sis_clear.h"
#include "sis/sis_registers.h"

namespace sis {

namespace {

constexpr uint32_t kChipCodeOrdered1 = 0x26, kChipCodeOrdered2 = 0x1C;
// The chip's 16-bit Z stores floor(z x 65535).
constexpr double kZ16Top = 65535.0;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The low byte of __glTruncateToUint(component), without its conversion of
// the full unsigned range: a float from 2^31 up to 2^32 is a multiple of 256.
uint32_t Byte(GLfloat component) {
  if (!(component > 0.0f)) return 0;
  if (component < 2147483648.0f) return uint32_t(int32_t(component)) & 0xFF;
  return component >= 4294967296.0f ? 0xFF : 0;
}

bool Shift(float *c, int count) {
  float least = c[0];
  for (int i = 1; i < count; ++i) least = fminf(least, c[i]);
  if (least >= 0.0f) return true;
  const float repeats = -floorf(least);
  for (int i = 0; i < count; ++i)
    if (double(c[i] + repeats) != double(c[i]) + double(repeats)) return false;
  for (int i = 0; i < count; ++i) c[i] += repeats;
  return true;
}

}  // namespace

bool TextureFinite(const GlSiSTail *sis, float s, float t, float q, bool interpolatesQ) {
  if (!isfinite(s) || !isfinite(t)) return false;
  return !interpolatesQ || !(sis->work.mode & SIS_MODE_PERSPECTIVE) || isfinite(q);
}

namespace {

// The chip's frame and fog word, z as given.
ChipVertex InFrame(GlContext *gc, const GlVertex *v, float yOffset, float z) {
  const GlConstants &k = gc->constants;
  ChipVertex out;
  out.x = v->window.x - k.fviewportXAdjust - 0.5f;
  out.y = v->window.y - k.fviewportYAdjust - yOffset;
  out.zWord = Bits(z);
  out.fogWord = 0;
  if (__glSiSTail(gc)->work.mode & SIS_MODE_FOG)
    out.fogWord = __glTruncateToUint(v->fog * 255.0f) << 24;
  return out;
}

}  // namespace

ChipVertex ToChipPoint(GlContext *gc, const GlVertex *v) {
  return InFrame(gc, v, kLineYOffset, ChipZ(gc, v->window.z));
}

ChipVertex ToChipLine(GlContext *gc, const GlVertex *v) {
  return InFrame(gc, v, kLineYOffset, __glDepthPlaneZ(gc, v->window.z));
}

ChipVertex ToChipTriangle(GlContext *gc, const GlVertex *v) {
  return InFrame(gc, v, kTriangleYOffset, __glDepthPlaneZ(gc, v->window.z));
}

namespace {

uint32_t ZFormat(GlContext *gc) {
  return (__glSiSTail(gc)->work.zPitch & SIS_Z_FORMAT_MASK) >> SIS_Z_FORMAT_SHIFT;
}

// The word whose 16-bit Z lies `bias` depth units (of the buffer's scale,
// 65536 to a step) from what the chip stores for `plain`, held to the
// range: the moved depth is taken from the chip's own, so a whole number of
// steps moves every pixel by exactly that many.
float MovedZ16(GlContext *gc, float plain, double bias) {
  const double scale = gc->depthBuffer.scale;
  const double moved = fmin(fmax(double(plain) * scale + bias, 0.0), scale);
  const double stored = fmin(floor(moved / 65536.0), kZ16Top);
  float z = float(moved / scale);
  for (int i = 0; i < 4 && floor(double(z) * kZ16Top) < stored; ++i) z = nextafterf(z, 2.0f);
  for (int i = 0; i < 4 && floor(double(z) * kZ16Top) > stored; ++i) z = nextafterf(z, -1.0f);
  return z;
}

// ChipZ without the offset; inline in it, as every vertex the chip draws
// asks for its Z.
inline float PlainChipZ(GlContext *gc, float windowZ) {
  const float z = windowZ * gc->constants.oneOverDepthScale;
  if (!(z > 0.0f)) return 0.0f;
  if (z >= 1.0f) return 1.0f;
  if (ZFormat(gc) != SIS_Z_FORMAT_16) return z;
  // The software rounds the product with the buffer's scale to single
  // precision and keeps its top 16 bits, which can reach the next word
  // where the chip's exact product falls just short of it (one step above
  // the near plane, say): z goes up by a float step or two there.
  const uint32_t stored = __glTruncateToUint(double(windowZ * gc->constants.depthMax)) >> 16;
  float up = z;
  // floor(p) < stored is p < stored, stored being a whole number.
  for (int i = 0; i < 4 && double(up) * kZ16Top < double(stored); ++i)
    up = nextafterf(up, 2.0f);
  return up;
}

}  // namespace

bool ChipTakesPointDepth(GlContext *gc) {
  return !(__glSiSTail(gc)->work.mode & SIS_MODE_Z_TEST) || ZFormat(gc) == SIS_Z_FORMAT_16;
}

float ChipZ(GlContext *gc, float windowZ) {
  const double bias = gc->polygon.depthBias;
  if (bias == 0.0) return PlainChipZ(gc, windowZ);
  return MovedZ16(gc, PlainChipZ(gc, windowZ), bias);
}

bool ShiftToRepeats(GlSiSTail *sis, int count) {
  if ((sis->shiftRepeats & SIS_SHIFT_S) && !Shift(sis->texS, count)) return false;
  return !(sis->shiftRepeats & SIS_SHIFT_T) || Shift(sis->texT, count);
}

uint32_t ColorWord(const GlColor *color) {
  if (color == nullptr) return 0;
  // Alpha as its nearest step: the chip's alpha test compares it with the
  // reference rounded the same way.
  const uint32_t alpha = uint32_t(__glNearestStep(color->a, 255));
  return alpha << 24 | Byte(color->r) << 16 | Byte(color->g) << 8 | Byte(color->b);
}

int32_t FloatBits(float f) { return int32_t(Bits(f)); }

void PutBlock(const GlSiSTail *sis, int block, const ChipVertex &v, uint32_t color) {
  const uint32_t base = kRegVertexBlock + uint32_t(block) * kVertexBlockSize;
  Put(sis, base + kBlockFog, v.fogWord);
  Put(sis, base + kBlockZ, v.zWord);
  Put(sis, base + kBlockX, Bits(v.x));
  Put(sis, base + kBlockY, Bits(v.y));
  Put(sis, base + kBlockColor, color);
}

void PutTexture(const GlSiSTail *sis, int block, float s, float t, float q) {
  const uint32_t base = kRegVertexBlock + uint32_t(block) * kVertexBlockSize;
  Put(sis, base + kBlockS, Bits(s));
  Put(sis, base + kBlockT, Bits(t));
  Put(sis, base + kBlockQ, Bits(q));
}

void PutCommand(const GlSiSTail *sis, uint32_t command) { Put(sis, kRegPrimitiveCommand, command); }

bool TakesOrderedVertices(const GlSiSTail *sis) {
  return sis->chipCode == kChipCodeOrdered1 || sis->chipCode == kChipCodeOrdered2;
}

}  // namespace sis
