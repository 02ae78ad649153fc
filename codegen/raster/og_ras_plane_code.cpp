// The plane subroutines the setup's sections call: a quantity's gradient
// over the triangle, its value at the first pixel and its steps, as fixed
// point through a bias triple or as floats.
#include "codegen/raster/og_ras_planes.h"
#include "core/gl_assert.h"
#include "core/gl_convert.h"

using namespace og;

namespace og_setup {

// 1.5 x 2^36 leaves 16.16 in the low word, 1.5 x 2^28 8.24; colour edges
// are rounded to the nearest integer colour, or offset for the dither. Alpha is not dithered: its edge always takes the nearest
// step, as the alpha test converts its reference.
constexpr double k16 = 103079215104.0, k24 = 402653184.0;
const OgBiasTriple alpha_bias = {k16 + __GL_NEAREST_STEP_HALF, k16, k16};
const OgBiasTriple color_no_dither_bias = {k16 + 0.5, k16, k16};
const OgBiasTriple color_dither_bias = {k16 + 1.0 / 32.0, k16, k16};
const OgBiasTriple affine_texture_bias = {k16, k16, k16};
const OgBiasTriple mmx_q_bias = {k24, k24, k24};
// The float nearest 256/255.
const float alpha_correction_factor = 256.0f / 255.0f;

namespace {

// On entry eax, ebx, ecx address the quantity at top, bottom, middle.
// Leaves dA/dy in st(0) and dA/dx in st(1), then edge and row values.
void Gradient(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fld(ogs, g.At(ebx, 0)));
  g.E(fsub(ogs, g.At(eax, 0)));  // d1
  g.E(fld(ogs, g.At(ecx, 0)));
  g.E(fsub(ogs, g.At(eax, 0)));  // d2 d1
  g.E(fld(ogs, st0));
  g.E(fmul(ogs, g.D(kDyLong)));  // d2*dyL d2 d1
  g.E(fld(ogs, st2));
  g.E(fmul(ogs, g.D(kDyUpper)));
  g.E(fsubp(ogs, st1, st0));  // dAdx d2 d1
  g.E(fxch(ogs, st2));
  g.E(fmul(ogs, g.D(kDxUpper)));  // d1*dxU d2 dAdx
  g.E(fxch(ogs, st1));
  g.E(fmul(ogs, g.D(kDxLong)));
  g.E(fsubp(ogs, st1, st0));  // dAdy dAdx
}

// Pushes the value at the first pixel, then the row step without carry
// (the stack then holds row, dAdy, dAdx; the caller stores and pops).
void Edge(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fld(ogs, st1));
  g.E(fmul(ogs, g.D(kXPrestep)));
  g.E(fld(ogs, st1));
  g.E(fmul(ogs, g.D(kYPrestepTop)));
  g.E(faddp(ogs, st1, st0));
  g.E(fadd(ogs, g.At(eax, 0)));  // edge dAdy dAdx
}

// The edge value is stored by then: the stack holds dAdy dAdx.
void RowStep(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fld(ogs, st1));
  g.E(fmul(ogs, g.D(kXStepLongFloat)));
  g.E(faddp(ogs, st1, st0));
}

void FixedPlane(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  Gradient(g);
  Edge(g);
  g.E(faddq(ogs, g.At(esi, 0)));
  g.E(fstpq(ogs, g.D(kScratchA)));
  g.E(mov(ogs, edx, g.D(kScratchA)));
  g.E(mov(ogs, g.At(edi, 0), edx));
  RowStep(g);  // row dAdx (dAdy replaced)
  g.E(faddq(ogs, g.At(esi, 16)));
  g.E(fstpq(ogs, g.D(kScratchA)));
  g.E(mov(ogs, edx, g.D(kScratchA)));
  g.E(mov(ogs, g.At(edi, g.fixedDy), edx));
  g.E(faddq(ogs, g.At(esi, 8)));
  g.E(fstpq(ogs, g.D(kScratchA)));
  // The carry step moves one pixel more to the right (an edge's big step
  // is its little one plus one); the pixel step goes in walk direction.
  g.E(mov(ogs, ebx, g.D(kScratchA)));
  g.E(lea(ogs, eax, mem(ogs, nullptr, ebx, edx, 1)));
  g.E(mov(ogs, g.At(edi, g.fixedDyCarry), eax));
  g.E(mov(ogs, ecx, g.D(kDirectionMask)));
  g.E(xor_(ogs, ebx, ecx));
  g.E(sub(ogs, ebx, ecx));
  g.E(mov(ogs, g.At(edi, g.fixedDx), ebx));
  if (g.spanlet) {
    g.E(shl(ogs, ebx, g.V(5)));
    g.E(mov(ogs, g.At(edi, g.fixedDx32), ebx));
  }
  g.E(ret(ogs));
}

void FloatPlane(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  Gradient(g);
  if (g.key2.levelOfDetail) {
    g.E(fst(ogs, g.At(edi, g.floatDdy)));
  }
  Edge(g);
  g.E(fstp(ogs, g.At(edi, 0)));
  RowStep(g);  // row dAdx
  g.E(fst(ogs, g.At(edi, g.floatDy)));
  g.E(fadd(ogs, st1));  // one pixel more to the right
  g.E(fstp(ogs, g.At(edi, g.floatDyCarry)));
  g.E(fmul(ogs, g.D(kDirectionFloat)));
  g.E(fstp(ogs, g.At(edi, g.floatDx)));
  g.E(ret(ogs));
}

}  // namespace

void PlaneSubroutines(Gen &g) {
  static_assert(alignof(OgBiasTriple) == 8, "bias triples are read as doubles");
  __GL_ASSERT(((int)(intptr_t)&alpha_bias & 7) == 0, "((int)&alpha_bias & 7) == 0", "og_ras");
  if (g.usesFixed) {
    g.Place(g.fixedPlane);
    FixedPlane(g);
  }
  if (g.usesFloat) {
    g.Place(g.floatPlane);
    FloatPlane(g);
  }
}

}  // namespace og_setup
