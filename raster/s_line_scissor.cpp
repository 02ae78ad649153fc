// The scissor stage of lines: the clip box of the fragment store. Both end
// pixels inside the box mean every pixel is, and the run is left alone;
// otherwise each pixel outside is rejected.
#include "core/context.h"
#include "raster/s_line.h"
#include "raster/s_line_walk.h"
#include "raster/s_span_tests.h"

namespace {

struct Box {
  int32_t x0, y0, x1, y1;
  explicit Box(const GlContext *gc)
      : x0(gc->transform.clipBox[0]),
        y0(gc->transform.clipBox[1]),
        x1(gc->transform.clipBox[2]),
        y1(gc->transform.clipBox[3]) {}
  bool Inside(int64_t x, int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// How many of the first n steps take the big step: the fraction's borrows,
// counted in 64 bits so that no product overflows.
int64_t BigSteps(const GlLineMachine &l, int64_t n) {
  if (l.modulus <= 0) return 0;
  return (n * -int64_t(l.dfraction) + (int64_t(l.modulus) - 1 - l.fraction)) / l.modulus;
}

// Whether every pixel of the run lies inside: the run lies between the
// start and the pixel an all-big walk would reach, so both inside is
// enough; failing that, the real last pixel decides.
bool AllInside(const GlContext *gc, const Box &box) {
  const GlLineMachine &l = gc->line;
  const int64_t n = gc->polygon.shader.length - 1;
  if (!box.Inside(l.xStart, l.yStart)) return false;
  if (box.Inside(l.xStart + n * l.xBig, l.yStart + n * l.yBig)) return true;
  const int64_t k = BigSteps(l, n);
  return box.Inside(l.xStart + k * l.xBig + (n - k) * l.xLittle,
                    l.yStart + k * l.yBig + (n - k) * l.yLittle);
}

struct ScissorWalker {
  line_walk::Dda dda;
  Box box;
  bool Test() {
    const bool in = box.Inside(dda.x, dda.y);
    dda.Step();
    return in;
  }
  void Skip() { dda.Step(); }
  void EndWord() {}
};

// Pixel k of the run.
struct Position {
  int64_t x, y;
};
Position RunPixel(const GlLineMachine &l, int64_t k) {
  const int64_t big = BigSteps(l, k);
  return {l.xStart + big * l.xBig + (k - big) * l.xLittle,
          l.yStart + big * l.yBig + (k - big) * l.yLittle};
}

template <bool kStippled>
GLbool8 Scissor(GlContext *gc) {
  const Box box(gc);
  if (gc->polygon.shader.length <= 0 || AllInside(gc, box)) return 0;
  ScissorWalker walker{line_walk::Dda(gc->line), box};
  return span_tests::RunWords<kStippled>(gc, walker);
}

}  // namespace

void __glLineRunsInBox(const GlContext *gc, int32_t runs, int32_t *first, int32_t *end) {
  const GlLineMachine &l = gc->line;
  const int64_t n = int64_t(gc->polygon.shader.length) - 1;
  *first = *end = 0;
  if (n < 0 || runs <= 0) return;
  const Box box(gc);
  const bool xMajor = l.majorAxis == 0;  // then the runs move in y
  // The pixels whose major index lies in the box's range of it (the major
  // index moves one pixel a step).
  const int64_t start = xMajor ? l.xStart : l.yStart, dir = xMajor ? l.xLittle : l.yLittle;
  const int64_t lo = xMajor ? box.x0 : box.y0, hi = xMajor ? box.x1 : box.y1;
  int64_t k0 = dir > 0 ? lo - start : start - (hi - 1), k1 = dir > 0 ? hi - 1 - start : start - lo;
  if (k0 < 0) k0 = 0;
  if (k1 > n) k1 = n;
  if (k0 > k1) return;
  // Their minor indices run through every value between the ends', so run
  // r has a pixel in the box when those, moved r on, meet the box's minor
  // range.
  const Position p0 = RunPixel(l, k0), p1 = RunPixel(l, k1);
  const int64_t m0 = xMajor ? p0.y : p0.x, m1 = xMajor ? p1.y : p1.x;
  const int64_t mLo = m0 < m1 ? m0 : m1, mHi = m0 < m1 ? m1 : m0;
  const int64_t box0 = xMajor ? box.y0 : box.x0, box1 = xMajor ? box.y1 : box.x1;
  const int64_t from = box0 - mHi > 0 ? box0 - mHi : 0;
  const int64_t to = box1 - mLo < runs ? box1 - mLo : runs;
  if (to <= from) return;
  *first = int32_t(from);
  *end = int32_t(to);
}

GLbool8 __glScissorLine(GlContext *gc) { return Scissor<false>(gc); }
GLbool8 __glScissorStippledLine(GlContext *gc) { return Scissor<true>(gc); }
