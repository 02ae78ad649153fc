// The setup's geometry: edge deltas and area, the rows, and the three edges
// as integer walkers. Everything the walk depends on is the generic fill's
// single-precision arithmetic (24-bit precision, rounded to nearest), so
// that both cover the same pixels; only the conversions to integers
// truncate.
#include "codegen/raster/og_ras_setup.h"

#include <initializer_list>

#include "fastraster/fr_setup.h"

using namespace og;

namespace og_setup {
namespace {

constexpr size_t kX = offsetof(GlVertex, window);
constexpr size_t kY = offsetof(GlVertex, window) + 4;

// dst = to - from, for a vertex word.
void Delta(Gen &g, OgCode *to, OgCode *from, size_t field, uint32_t dst) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fld(ogs, g.Vtx(to, field)));
  g.E(fsub(ogs, g.Vtx(from, field)));
  g.E(fstp(ogs, g.D(dst)));
}

// dx / dy, or 0 for a horizontal edge.
void Slope(Gen &g, uint32_t dx, uint32_t dy, uint32_t slope) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *flat = near_label(ogs);
  OgCode *done = near_label(ogs);
  g.E(mov(ogs, edx, g.D(dy)));
  g.E(test(ogs, edx, edx));
  g.E(je(ogs, flat));
  g.E(fld(ogs, g.D(dx)));
  g.E(fdiv(ogs, g.D(dy)));
  g.E(fstp(ogs, g.D(slope)));
  g.E(jmp(ogs, done));
  g.Place(flat);
  g.E(mov(ogs, g.D(slope), g.V(0)));
  g.Place(done);
}

// floor(y + 0.5) from the adjusted y's mantissa.
void Row(Gen &g, OgCode *v, size_t field) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, g.Vtx(v, kY)));
  g.E(and_(ogs, edx, g.V(0x7FFFFF)));
  g.E(sub(ogs, edx, g.V(0x400000)));
  g.E(sar(ogs, edx, g.V(11)));
  g.E(mov(ogs, g.Span(field), edx));
}

// dst = (integer word `from`, as the adjusted float of its pixel centre)
// minus the float `coordinate`.
void Prestep(Gen &g, OgCode *fromWord, OgCode *coordinate, uint32_t dst) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, fromWord));
  g.E(shl(ogs, edx, g.V(11)));
  g.E(add(ogs, edx, g.V(kBits6145)));
  g.E(mov(ogs, g.D(kScratchC), edx));
  g.E(fld(ogs, g.D(kScratchC)));
  g.E(fsub(ogs, coordinate));
  g.E(fstp(ogs, g.D(dst)));
}

// The float on the x87 stack (in (-1, 1)) as a signed 0.31 number in edx;
// pops it.
void Fraction31(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fadd(ogs, fpk(ogs, 3.0)));
  g.E(fstp(ogs, g.D(kScratchC)));
  g.E(mov(ogs, edx, g.D(kScratchC)));
  g.E(shl(ogs, edx, g.V(9)));
  g.E(xor_(ogs, edx, g.V(int32_t(0x80000000u))));
}

struct EdgeWords {
  size_t x, step, stepCarry, err, errStep;
};

// The edge's x steps and the fraction of its slope, all 31 bits of it
// truncated toward zero (the fraction of a float is exact, and so is its
// scaling). Runs with truncation.
void EdgeSteps(Gen &g, uint32_t slope, const EdgeWords &w) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  // Steps without and with the carry.
  g.E(fld(ogs, g.D(slope)));
  g.E(fistp(ogs, g.Span(w.step)));
  g.E(mov(ogs, edx, g.D(slope)));
  g.E(sar(ogs, edx, g.V(31)));
  g.E(or_(ogs, edx, g.V(1)));
  g.E(add(ogs, edx, g.Span(w.step)));
  g.E(mov(ogs, g.Span(w.stepCarry), edx));
  // The fraction of the slope.
  g.E(fld(ogs, g.D(slope)));
  g.E(fild(ogs, g.Span(w.step)));
  g.E(fsubp(ogs, st1, st0));
  g.E(fmul(ogs, fpk(ogs, 2147483648.0)));
  g.E(fistp(ogs, g.Span(w.errStep)));
}

// The edge's x at the first row, its integer part and fraction. Inside the
// adjusted range [4096, 8192) the fraction is the float's low 11 bits, and
// adding 3.0 to it is exact, so both come from the bits alone; an edge
// started outside the range (an empty upper half extrapolated past its
// middle vertex) takes the float route.
void EdgeStart(Gen &g, OgCode *start, uint32_t prestep, uint32_t slope, const EdgeWords &w) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *outside = near_label(ogs);
  OgCode *done = near_label(ogs);
  g.E(fld(ogs, g.D(slope)));
  g.E(fmul(ogs, g.D(prestep)));
  g.E(fadd(ogs, g.Vtx(start, kX)));
  g.E(fstp(ogs, g.D(kScratchB)));
  g.E(mov(ogs, esi, g.D(kScratchB)));
  g.E(sub(ogs, esi, g.V(0x45800000)));
  g.E(cmp(ogs, esi, g.V(0x00800000)));
  g.E(jae(ogs, outside));
  g.E(mov(ogs, edx, esi));
  g.E(sub(ogs, edx, g.V(0x400000)));
  g.E(sar(ogs, edx, g.V(11)));
  g.E(mov(ogs, g.Span(w.x), edx));
  g.E(shl(ogs, esi, g.V(21)));
  g.E(shr(ogs, esi, g.V(1)));
  g.E(mov(ogs, g.Span(w.err), esi));
  g.E(jmp(ogs, done));
  g.Place(outside);
  // The stored float is the sum exactly: it was formed at 24 bits.
  g.E(fld(ogs, g.D(kScratchB)));
  g.E(mov(ogs, edx, g.D(kScratchB)));
  g.E(and_(ogs, edx, g.V(0x7FFFFF)));
  g.E(sub(ogs, edx, g.V(0x400000)));
  g.E(sar(ogs, edx, g.V(11)));
  g.E(mov(ogs, g.Span(w.x), edx));
  g.E(shl(ogs, edx, g.V(11)));
  g.E(add(ogs, edx, g.V(kBits6144)));
  g.E(mov(ogs, g.D(kScratchB), edx));
  g.E(fsub(ogs, g.D(kScratchB)));
  Fraction31(g);
  g.E(mov(ogs, g.Span(w.err), edx));
  g.Place(done);
}

const EdgeWords kLower = {offsetof(FrSpan, ixLower), offsetof(FrSpan, dxLower),
                          offsetof(FrSpan, dxLowerCarry), offsetof(FrSpan, fracLower),
                          offsetof(FrSpan, dfracLower)};
const EdgeWords kUpper = {offsetof(FrSpan, ixShort), offsetof(FrSpan, dxShort),
                          offsetof(FrSpan, dxShortCarry), offsetof(FrSpan, fracShort),
                          offsetof(FrSpan, dfracShort)};
const EdgeWords kLong = {offsetof(FrSpan, ixLong), offsetof(FrSpan, dxLong),
                         offsetof(FrSpan, dxLongCarry), offsetof(FrSpan, fracLong),
                         offsetof(FrSpan, dfracLong)};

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

  // Single precision, rounded to nearest, from here to the buffer
  // addresses; truncation only for the edges' integer steps.
  g.E(fstcw(ogs, g.D(kCallerCw)));
  g.E(movzxw(ogs, edx, g.D(kCallerCw)));
  g.E(and_(ogs, edx, g.V(~0xF00)));
  g.E(mov(ogs, g.D(kNearCw), edx));
  g.E(or_(ogs, edx, g.V(0xC00)));
  g.E(mov(ogs, g.D(kTruncCw), edx));
  g.E(fldcw(ogs, g.D(kNearCw)));
  // Twice the signed area as the generic fill forms it (top to bottom
  // against middle to bottom; negating both factors of a product changes
  // nothing), so that a sliver's area has the same sign there and here, or
  // is 0 in both. Where two vertices share a height the sort may name them
  // the other way round, which negates it exactly.
  g.E(fld(ogs, g.D(kDxLong)));
  g.E(fmul(ogs, g.D(kDyLower)));
  g.E(fld(ogs, g.D(kDyLong)));
  g.E(fmul(ogs, g.D(kDxLower)));
  g.E(fsubp(ogs, st1, st0));
  g.E(fstp(ogs, g.Span(offsetof(FrSpan, sizeMeasure))));
  g.E(mov(ogs, edx, g.Span(offsetof(FrSpan, sizeMeasure))));
  g.E(test(ogs, edx, g.V(0x7FFFFFFF)));
  g.E(je(ogs, g.rejectWord));
  g.E(sar(ogs, edx, g.V(31)));
  g.E(mov(ogs, g.D(kDirectionMask), edx));
  g.E(or_(ogs, edx, g.V(1)));
  g.E(mov(ogs, g.Span(offsetof(FrSpan, direction)), edx));

  Slope(g, kDxLong, kDyLong, kSlopeLong);
  Slope(g, kDxUpper, kDyUpper, kSlopeUpper);
  Slope(g, kDxLower, kDyLower, kSlopeLower);
  // The reciprocal area stays on the x87 stack until the planes' deltas
  // take it (the rejection after this point pops it).
  g.E(fld(ogs, fpk(ogs, 1.0)));
  g.E(fdiv(ogs, g.Span(offsetof(FrSpan, sizeMeasure))));
  Row(g, eax, offsetof(FrSpan, iyTop));
  Row(g, ebx, offsetof(FrSpan, iyBottom));
  Row(g, ecx, offsetof(FrSpan, iyMiddle));
  Prestep(g, g.Span(offsetof(FrSpan, iyTop)), g.Vtx(eax, kY), kYPrestepTop);
  Prestep(g, g.Span(offsetof(FrSpan, iyMiddle)), g.Vtx(ecx, kY), kYPrestepMiddle);

  EdgeStart(g, ecx, kYPrestepMiddle, kSlopeLower, kLower);
  EdgeStart(g, eax, kYPrestepTop, kSlopeUpper, kUpper);
  EdgeStart(g, eax, kYPrestepTop, kSlopeLong, kLong);
  g.E(fldcw(ogs, g.D(kTruncCw)));
  EdgeSteps(g, kSlopeLower, kLower);
  EdgeSteps(g, kSlopeUpper, kUpper);
  EdgeSteps(g, kSlopeLong, kLong);

  // Integer work only until the caller's control word comes back.
  g.E(mov(ogs, edx, g.D(kSlopeLong)));
  g.E(sar(ogs, edx, g.V(31)));
  g.E(xor_(ogs, edx, g.D(kDirectionMask)));
  g.E(mov(ogs, g.D(kSlopeSignMask), edx));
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
