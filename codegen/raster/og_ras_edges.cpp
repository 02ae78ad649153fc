// The setup's geometry: edge deltas and area, the rows, and the three edges
// as exact integer walkers (raster/s_tri_coverage.h): every rasterizer and
// the hardware cover the same pixels. The planes keep the generic fill's
// single-precision arithmetic (24-bit precision, rounded to nearest).
#include "codegen/raster/og_ras_setup.h"

#include <initializer_list>

#include "fastraster/fr_setup.h"
#include "fastraster/fr_setup_fixed.h"
#include "raster/s_tri_coverage.h"

using namespace og;

namespace og_setup {
namespace {

constexpr size_t kX = offsetof(GlVertex, window);
constexpr size_t kY = offsetof(GlVertex, window) + 4;

// An adjusted coordinate in [4096, 8192) is its units of 2^-11 pixel plus
// __GL_NEAR_UNITS_BIAS in its bits. Columns from those bits lose that and
// the window bias.
constexpr int32_t kGridBits = __GL_GRID_BITS, kGridMask = __GL_GRID_MASK;
constexpr int32_t kColumnOfBits = int32_t(__GL_NEAR_UNITS_BIAS >> kGridBits) + kFrWindowBias;

// dst = to - from, for a vertex word.
void Delta(Gen &g, OgCode *to, OgCode *from, size_t field, uint32_t dst) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fld(ogs, g.Vtx(to, field)));
  g.E(fsub(ogs, g.Vtx(from, field)));
  g.E(fstp(ogs, g.D(dst)));
}

// The same in grid units, from the bits.
void UnitDelta(Gen &g, OgCode *to, OgCode *from, size_t field, uint32_t dst) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, g.Vtx(to, field)));
  g.E(sub(ogs, edx, g.Vtx(from, field)));
  g.E(mov(ogs, g.D(dst), edx));
}

// A vertex's column (without the bias), and how far into its pixel it lies
// across and down, in units.
void Corner(Gen &g, OgCode *v, uint32_t column, uint32_t across, uint32_t down) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, g.Vtx(v, kX)));
  g.E(mov(ogs, esi, edx));
  g.E(and_(ogs, edx, g.V(kGridMask)));
  g.E(mov(ogs, g.D(across), edx));
  g.E(shr(ogs, esi, g.V(kGridBits)));
  g.E(sub(ogs, esi, g.V(kColumnOfBits)));
  g.E(mov(ogs, g.D(column), esi));
  g.E(mov(ogs, edx, g.Vtx(v, kY)));
  g.E(and_(ogs, edx, g.V(kGridMask)));
  g.E(mov(ogs, g.D(down), edx));
}

// floor(y + 0.5) from the adjusted y's mantissa.
void Row(Gen &g, OgCode *v, size_t field) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, g.Vtx(v, kY)));
  g.E(and_(ogs, edx, g.V(0x7FFFFF)));
  g.E(sub(ogs, edx, g.V(0x400000)));
  g.E(sar(ogs, edx, g.V(kGridBits)));
  g.E(mov(ogs, g.Span(field), edx));
}

// dst = (integer word `from`, as the adjusted float of its pixel centre)
// minus the float `coordinate`.
void Prestep(Gen &g, OgCode *fromWord, OgCode *coordinate, uint32_t dst) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, fromWord));
  g.E(shl(ogs, edx, g.V(kGridBits)));
  g.E(add(ogs, edx, g.V(kBits6145)));
  g.E(mov(ogs, g.D(kScratchC), edx));
  g.E(fld(ogs, g.D(kScratchC)));
  g.E(fsub(ogs, coordinate));
  g.E(fstp(ogs, g.D(dst)));
}

// eax = floor(eax / edi) and edx = the remainder, in [0, edi), for edi > 0.
void FloorDivide(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, eax));
  g.E(sar(ogs, edx, g.V(31)));
  g.E(idiv(ogs, edi));
  g.E(mov(ogs, ecx, edx));
  g.E(sar(ogs, ecx, g.V(31)));
  g.E(add(ogs, eax, ecx));
  g.E(and_(ogs, ecx, edi));
  g.E(add(ogs, edx, ecx));
}

struct EdgeWords {
  size_t x, step, stepCarry, frac, dfrac, one;
};

// What an edge starts from: its deltas in units, and the column and place
// in its pixel of the vertex it starts at.
struct EdgeStart {
  uint32_t dx, dy, column, across, down;
};

// The edge walked exactly from its first row, whose centre lies
// 2048 - down units below the start. With across = a, down = b:
//   floor(n / 2048), n = a dy + (2048 - b) dx,
//     = dx + a (dy >> 11) - b (dx >> 11) + ((a (dy & 2047) - b (dx & 2047)) >> 11),
// which keeps every product in 32 bits; its quotient by dy is the crossing's
// column past the start's, its remainder the walk's. Then the step's whole
// part (floor) and remainder.
void ExactEdge(Gen &g, const EdgeStart &in, const EdgeWords &w) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, esi, g.D(in.dx)));
  g.E(mov(ogs, edi, g.D(in.dy)));
  g.E(mov(ogs, eax, g.D(in.across)));
  g.E(mov(ogs, ecx, edi));
  g.E(and_(ogs, ecx, g.V(kGridMask)));
  g.E(imul(ogs, ecx, eax));
  g.E(mov(ogs, edx, edi));
  g.E(shr(ogs, edx, g.V(kGridBits)));
  g.E(imul(ogs, eax, edx));
  g.E(mov(ogs, edx, esi));
  g.E(and_(ogs, edx, g.V(kGridMask)));
  g.E(imul(ogs, edx, g.D(in.down)));
  g.E(sub(ogs, ecx, edx));
  g.E(sar(ogs, ecx, g.V(kGridBits)));
  g.E(add(ogs, eax, ecx));
  g.E(mov(ogs, edx, esi));
  g.E(sar(ogs, edx, g.V(kGridBits)));
  g.E(imul(ogs, edx, g.D(in.down)));
  g.E(sub(ogs, eax, edx));
  g.E(add(ogs, eax, esi));
  FloorDivide(g);
  g.E(add(ogs, eax, g.D(in.column)));
  g.E(mov(ogs, g.Span(w.x), eax));
  // The remainder counts down: a row's step borrows when the crossing
  // passes a column.
  g.E(lea(ogs, ecx, mem2(ogs, g.V(-1), edi)));
  g.E(sub(ogs, ecx, edx));
  g.E(mov(ogs, g.Span(w.frac), ecx));
  g.E(mov(ogs, eax, esi));
  FloorDivide(g);
  g.E(mov(ogs, g.Span(w.step), eax));
  g.E(inc(ogs, eax));
  g.E(mov(ogs, g.Span(w.stepCarry), eax));
  g.E(xor_(ogs, ecx, ecx));
  g.E(sub(ogs, ecx, edx));
  g.E(mov(ogs, g.Span(w.dfrac), ecx));
  g.E(mov(ogs, g.Span(w.one), edi));
}

// The edge when rows `top` to `bottom` (span words) are some: an edge no
// row crosses is never walked, and may be along a row (no height to divide
// by).
void ExactEdgeWithRows(Gen &g, size_t top, size_t bottom, const EdgeStart &in,
                       const EdgeWords &w) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *none = label(ogs);
  g.E(mov(ogs, edx, g.Span(bottom)));
  g.E(cmp(ogs, edx, g.Span(top)));
  g.E(je(ogs, none));
  ExactEdge(g, in, w);
  g.Place(none);
}

const EdgeWords kLower = {offsetof(FrSpan, ixLower),    offsetof(FrSpan, dxLower),
                          offsetof(FrSpan, dxLowerCarry), offsetof(FrSpan, fracLower),
                          offsetof(FrSpan, dfracLower), offsetof(FrSpan, fracOneLower)};
const EdgeWords kUpper = {offsetof(FrSpan, ixShort),    offsetof(FrSpan, dxShort),
                          offsetof(FrSpan, dxShortCarry), offsetof(FrSpan, fracShort),
                          offsetof(FrSpan, dfracShort), offsetof(FrSpan, fracOneShort)};
const EdgeWords kLong = {offsetof(FrSpan, ixLong),    offsetof(FrSpan, dxLong),
                         offsetof(FrSpan, dxLongCarry), offsetof(FrSpan, fracLong),
                         offsetof(FrSpan, dfracLong), offsetof(FrSpan, fracOneLong)};

}  // namespace

void EdgesAndRows(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(mov(ogs, g.D(kTop), eax));
  g.E(mov(ogs, g.D(kBottom), ebx));
  g.E(mov(ogs, g.D(kMiddle), ecx));
  // Differences of coordinates in the range are exact at any precision.
  Delta(g, ebx, eax, kX, kDxLong);
  Delta(g, ebx, eax, kY, kDyLong);
  Delta(g, ecx, eax, kX, kDxUpper);
  Delta(g, ecx, eax, kY, kDyUpper);
  Delta(g, ebx, ecx, kX, kDxLower);
  Delta(g, ebx, ecx, kY, kDyLower);
  UnitDelta(g, ebx, eax, kX, kUnitDxLong);
  UnitDelta(g, ebx, eax, kY, kUnitDyLong);
  UnitDelta(g, ecx, eax, kX, kUnitDxUpper);
  UnitDelta(g, ecx, eax, kY, kUnitDyUpper);
  UnitDelta(g, ebx, ecx, kX, kUnitDxLower);
  UnitDelta(g, ebx, ecx, kY, kUnitDyLower);
  Corner(g, eax, kColumnTop, kAcrossTop, kDownTop);
  Corner(g, ecx, kColumnMiddle, kAcrossMiddle, kDownMiddle);

  // The control words: the area's double precision whatever the caller's,
  // then single precision, rounded to nearest, from here to the buffer
  // addresses.
  g.E(fstcw(ogs, g.D(kCallerCw)));
  g.E(movzxw(ogs, edx, g.D(kCallerCw)));
  g.E(and_(ogs, edx, g.V(~0xF00)));
  g.E(mov(ogs, g.D(kNearCw), edx));
  g.E(or_(ogs, edx, g.V(0x200)));
  g.E(mov(ogs, g.D(kScratchA), edx));
  g.E(fldcw(ogs, g.D(kScratchA)));
  // Twice the signed area as the generic fill forms it (top to bottom
  // against middle to bottom; negating both factors of a product changes
  // nothing), exact in double precision (the deltas are exact floats of 24
  // bits at most), then rounded once to single precision (so a sliver's
  // keeps its sign; none means no pixel). Its sign gives the long edge's
  // side and the walk's direction.
  g.E(fld(ogs, g.D(kDxLong)));
  g.E(fmul(ogs, g.D(kDyLower)));
  g.E(fld(ogs, g.D(kDyLong)));
  g.E(fmul(ogs, g.D(kDxLower)));
  g.E(fsubp(ogs, st1, st0));
  g.E(fstp(ogs, g.Span(offsetof(FrSpan, sizeMeasure))));
  g.E(fldcw(ogs, g.D(kNearCw)));
  g.E(mov(ogs, edx, g.Span(offsetof(FrSpan, sizeMeasure))));
  g.E(test(ogs, edx, g.V(0x7FFFFFFF)));
  g.E(je(ogs, g.rejectWord));
  g.E(sar(ogs, edx, g.V(31)));
  g.E(mov(ogs, g.D(kDirectionMask), edx));
  g.E(or_(ogs, edx, g.V(1)));
  g.E(mov(ogs, g.Span(offsetof(FrSpan, direction)), edx));

  // The reciprocal area stays on the x87 stack until the planes' deltas
  // take it (the rejection after this point pops it).
  g.E(fld(ogs, fpk(ogs, 1.0)));
  g.E(fdiv(ogs, g.Span(offsetof(FrSpan, sizeMeasure))));
  Row(g, eax, offsetof(FrSpan, iyTop));
  Row(g, ebx, offsetof(FrSpan, iyBottom));
  Row(g, ecx, offsetof(FrSpan, iyMiddle));
  // No row's centre inside: nothing to draw.
  g.E(mov(ogs, edx, g.Span(offsetof(FrSpan, iyBottom))));
  g.E(cmp(ogs, edx, g.Span(offsetof(FrSpan, iyTop))));
  g.E(je(ogs, g.rejectCw));
  Prestep(g, g.Span(offsetof(FrSpan, iyTop)), g.Vtx(eax, kY), kYPrestepTop);
  Prestep(g, g.Span(offsetof(FrSpan, iyMiddle)), g.Vtx(ecx, kY), kYPrestepMiddle);

  // The edges, exact. They need eax, ecx, edx, esi and edi; the vertices
  // come back from the data area.
  ExactEdge(g, {kUnitDxLong, kUnitDyLong, kColumnTop, kAcrossTop, kDownTop}, kLong);
  ExactEdgeWithRows(g, offsetof(FrSpan, iyTop), offsetof(FrSpan, iyMiddle),
                    {kUnitDxUpper, kUnitDyUpper, kColumnTop, kAcrossTop, kDownTop}, kUpper);
  ExactEdgeWithRows(g, offsetof(FrSpan, iyMiddle), offsetof(FrSpan, iyBottom),
                    {kUnitDxLower, kUnitDyLower, kColumnMiddle, kAcrossMiddle, kDownMiddle},
                    kLower);
  g.E(mov(ogs, eax, g.D(kTop)));
  g.E(mov(ogs, ecx, g.D(kMiddle)));

  // Right to left: from the last pixel inside the right edge.
  g.E(mov(ogs, edx, g.D(kDirectionMask)));
  for (size_t x : {offsetof(FrSpan, ixLong), offsetof(FrSpan, ixShort), offsetof(FrSpan, ixLower)})
    g.E(add(ogs, g.Span(x), edx));
}

void FinishEdges(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fldcw(ogs, g.D(kCallerCw)));
  g.E(fild(ogs, g.Span(offsetof(FrSpan, dxLong))));
  g.E(fstp(ogs, g.D(kXStepLongFloat)));
  // From the top vertex to the first pixel's centre.
  g.E(mov(ogs, esi, g.D(kTop)));
  Prestep(g, g.Span(offsetof(FrSpan, ixLong)), g.Vtx(esi, kX), kXPrestep);
  // Right to left walks mirrored x: the walker's nine x words negated.
  OgCode *leftToRight = label(ogs);
  g.E(mov(ogs, edx, g.D(kDirectionMask)));
  g.E(test(ogs, edx, edx));
  g.E(je(ogs, leftToRight));
  for (size_t w = offsetof(FrSpan, ixLong); w <= offsetof(FrSpan, dxLowerCarry); w += 4) {
    g.E(xor_(ogs, g.Span(w), edx));
    g.E(sub(ogs, g.Span(w), edx));
  }
  g.Place(leftToRight);
  // The four deltas over the area (the reciprocal on the x87 stack), for
  // the planes.
  for (uint32_t d : {kDxLong, kDyLong, kDxUpper, kDyUpper}) {
    g.E(fld(ogs, g.D(d)));
    g.E(fmul(ogs, st1));
    g.E(fstp(ogs, g.D(d)));
  }
  g.E(fstp(ogs, st0));
}

}  // namespace og_setup
