// The row walker of one sub-triangle: a span per covered row inside the
// clip box, then both edges and every parameter one row on. Rows outside the
// clip box still advance everything, so the next visible row is exact; a run
// of them longer than any window is passed in one jump, so no triangle costs
// more rows than the clip box has.
#include "core/context.h"
#include "core/drawable.h"
#include "raster/s_pgdraw.h"
#include "raster/s_tri_coverage.h"
#include "raster/s_triangle.h"

namespace {

void *Offset(void *p, int32_t bytes) {
  return reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(p) + uintptr_t(bytes));
}

// The first pixel's address in an ancillary buffer, none when unbound.
void *Address(const GlContext *gc, const GlBuffer &buf, int32_t x, int32_t y) {
  if (!buf.drawableBuf) return nullptr;
  const GlDrawableBuffer *db = buf.drawableBuf;
  const int32_t column = x - gc->constants.viewportXAdjust;
  const int32_t row = y - gc->constants.viewportYAdjust;
  const uint32_t pixel = uint32_t(row) * uint32_t(db->pitch) + uint32_t(column);
  return Offset(db->base, int32_t(pixel * db->elementSize));
}

// Every enabled parameter one row on, by its big or little step as the left
// edge moved.
template <bool kBig>
void StepParameters(GlShader *sh, uint32_t flags) {
  if (flags & __GL_SHADE_ITERATE_COLOR) {
    sh->r += kBig ? sh->rBig : sh->rLittle;
    if (flags & __GL_SHADE_RGB) {
      sh->g += kBig ? sh->gBig : sh->gLittle;
      sh->b += kBig ? sh->bBig : sh->bLittle;
      sh->a += kBig ? sh->aBig : sh->aLittle;
    }
  }
  if (flags & __GL_SHADE_TEXTURE) {
    sh->s += kBig ? sh->sBig : sh->sLittle;
    sh->t += kBig ? sh->tBig : sh->tLittle;
    sh->q += kBig ? sh->qBig : sh->qLittle;
    sh->rho += kBig ? sh->rhoBig : sh->rhoLittle;
  }
  if (flags & __GL_SHADE_STENCIL_TEST)
    sh->sbuf = static_cast<uint8_t *>(Offset(sh->sbuf, kBig ? sh->sbufBig : sh->sbufLittle));
  const int32_t zStep = kBig ? sh->zBig : sh->zLittle;
  if (flags & __GL_SHADE_DEPTH_ITER) sh->z += uint32_t(zStep);
  if (flags & __GL_SHADE_DEPTH_TEST)
    sh->zbuf = Offset(sh->zbuf, kBig ? sh->zbufBig : sh->zbufLittle);
  if (flags & __GL_SHADE_FRAGMENT_FOG) sh->fog += kBig ? sh->fogBig : sh->fogLittle;
}

// Rows passed one at a time, as the drawn ones are: every viewport's rows.
constexpr int64_t kSteppedRows = 4096;

// `rows` rows of an edge at once: its x, its remainder, and how many of
// the rows took the big step (exactly as that many single rows would).
int64_t AdvanceRows(GlEdge *edge, int64_t rows) {
  // Each row adds dfrac (at most 0) and borrows fracOne once the remainder
  // goes below 0: after all of them, as many borrows as bring it back.
  const int64_t one = edge->fracOne;
  const int64_t sum = int64_t(edge->frac) + rows * int64_t(edge->dfrac);
  const int64_t big = sum < 0 ? (-sum + one - 1) / one : 0;
  edge->frac = int32_t(sum + big * one);
  edge->x = int32_t(uint32_t(edge->x) + uint32_t(big) * uint32_t(edge->big) +
                    uint32_t(rows - big) * uint32_t(edge->little));
  return big;
}

template <typename T>
T Steps(int64_t big, int64_t little, T bigStep, T littleStep) {
  return T(big) * bigStep + T(little) * littleStep;
}

// Every enabled parameter over `big` big and `little` little rows. Integer
// words and addresses land exactly where the single rows would take them;
// float sums may differ in their last bits, which only rows farther away
// than any window ever see.
void JumpParameters(GlShader *sh, uint32_t flags, int64_t big, int64_t little) {
  // Floats, summed in doubles.
  const auto add = [&]<typename T>(T *v, T bigStep, T littleStep) {
    *v += T(Steps<double>(big, little, bigStep, littleStep));
  };
  if (flags & __GL_SHADE_ITERATE_COLOR) {
    add(&sh->r, sh->rBig, sh->rLittle);
    if (flags & __GL_SHADE_RGB) {
      add(&sh->g, sh->gBig, sh->gLittle);
      add(&sh->b, sh->bBig, sh->bLittle);
      add(&sh->a, sh->aBig, sh->aLittle);
    }
  }
  if (flags & __GL_SHADE_TEXTURE) {
    add(&sh->s, sh->sBig, sh->sLittle);
    add(&sh->t, sh->tBig, sh->tLittle);
    add(&sh->q, sh->qBig, sh->qLittle);
    add(&sh->rho, sh->rhoBig, sh->rhoLittle);
  }
  const auto words = [&](int32_t bigStep, int32_t littleStep) {
    return int32_t(Steps<uint32_t>(big, little, uint32_t(bigStep), uint32_t(littleStep)));
  };
  if (flags & __GL_SHADE_STENCIL_TEST)
    sh->sbuf = static_cast<uint8_t *>(Offset(sh->sbuf, words(sh->sbufBig, sh->sbufLittle)));
  if (flags & __GL_SHADE_DEPTH_ITER) sh->z += uint32_t(words(sh->zBig, sh->zLittle));
  if (flags & __GL_SHADE_DEPTH_TEST) sh->zbuf = Offset(sh->zbuf, words(sh->zbufBig, sh->zbufLittle));
  if (flags & __GL_SHADE_FRAGMENT_FOG) add(&sh->fog, sh->fogBig, sh->fogLittle);
}

}  // namespace

void PassRows(GlContext *gc, GlEdge *left, GlEdge *right, int64_t rows) {
  if (rows <= kSteppedRows) {
    for (int64_t i = 0; i < rows; i++) StepRow(gc, left, right);
    return;
  }
  AdvanceRows(right, rows);
  const int64_t big = AdvanceRows(left, rows);
  GlShader &sh = gc->polygon.shader;
  JumpParameters(&sh, sh.modeFlags, big, rows - big);
}

void ClipBoxRows(const GlContext *gc, int32_t iyStart, int32_t iyEnd, int32_t *first,
                 int32_t *last) {
  const int32_t y0 = gc->transform.clipBox[1], y1 = gc->transform.clipBox[3];
  const int32_t from = iyStart > y0 ? iyStart : y0 < iyEnd ? y0 : iyEnd;
  const int32_t to = iyEnd < y1 ? iyEnd : y1;
  *first = from;
  *last = to > from ? to : from;
}

void StartSubTriangleRows(GlContext *gc, int32_t iyStart) {
  GlShader &sh = gc->polygon.shader;
  const GlEdge &left = gc->polygon.edges.left;
  const uint32_t flags = sh.modeFlags;
  if (flags & __GL_SHADE_STENCIL_TEST)
    sh.sbuf = static_cast<uint8_t *>(Address(gc, gc->stencilBuffer.buf, left.x, iyStart));
  if (flags & __GL_SHADE_DEPTH_TEST) sh.zbuf = Address(gc, gc->depthBuffer.buf, left.x, iyStart);
  sh.cfb = gc->drawBuffer;
  // The span arrays are the context's own.
  sh.spanColors = gc->spanColors[0];
  sh.fbcolors = gc->spanColors[1];
  sh.stipplePat = gc->spanStipple;
}

void StepRow(GlContext *gc, GlEdge *left, GlEdge *right) {
  GlShader &sh = gc->polygon.shader;
  __glStepEdge(right);
  if (__glStepEdge(left))
    StepParameters<true>(&sh, sh.modeFlags);
  else
    StepParameters<false>(&sh, sh.modeFlags);
}

void FillSubTriangle(GlContext *gc, int32_t iyStart, int32_t iyEnd) {
  GlShader &sh = gc->polygon.shader;
  GlEdge left = gc->polygon.edges.left;
  GlEdge right = gc->polygon.edges.right;
  StartSubTriangleRows(gc, iyStart);
  const GlSpanProc processSpan = gc->procs.span.processSpan;
  // The rows inside the clip box; those before and after it are passed.
  int32_t first, last;
  ClipBoxRows(gc, iyStart, iyEnd, &first, &last);
  PassRows(gc, &left, &right, int64_t(first) - iyStart);
  for (int32_t iy = first; iy < last; iy++) {
    const int32_t width = int32_t(uint32_t(right.x) - uint32_t(left.x));
    if (width > 0 && processSpan) {
      sh.x = left.x;
      sh.y = iy;
      sh.length = width;
      processSpan(gc);
    }
    StepRow(gc, &left, &right);
  }
  // The long edge goes on into the next sub-triangle from the last row.
  PassRows(gc, &left, &right, int64_t(iyEnd) - last);
  gc->polygon.edges.left = left;
  gc->polygon.edges.right = right;
}
