// The level-of-detail group of the span record: the texel-space length of a
// one-pixel step times q squared, as a plane over the triangle. The texel
// spanlets divide it by q squared and square it at each live pixel.
#include <math.h>

#include "core/context.h"
#include "fastraster/fr_setup.h"

namespace {

// The span's float texture derivatives and level 0's size: what the term
// of every vertex of the triangle reads.
struct Steps {
  GLfloat sx, tx, qx, sy, ty, qy, width, height;
};

// Each derivative of s/q times q squared, ds/dx q - s dq/dx and the other
// three, is linear in window x and y; the larger of the two steps' lengths
// is convex in them, so the plane through the vertices' terms never gives a
// finer level than the scale at a pixel, and where no derivative changes
// sign inside the triangle never more than the sum of the derivatives.
// ds/dx q is taken as half the difference of s at the pixels either side,
// as the floats give it, times q: where q is constant that is the change of
// s/q between them, so a mapping of one texel a pixel stays exactly one
// where its coordinates are large.
inline GLfloat Term(const Steps &d, GLfloat s, GLfloat t, GLfloat q) {
  const GLfloat half = 0.5f * q;
  const GLfloat dudx = (((s + d.sx) - (s - d.sx)) * half - s * d.qx) * d.width;
  const GLfloat dvdx = (((t + d.tx) - (t - d.tx)) * half - t * d.qx) * d.height;
  const GLfloat dudy = (((s + d.sy) - (s - d.sy)) * half - s * d.qy) * d.width;
  const GLfloat dvdy = (((t + d.ty) - (t - d.ty)) * half - t * d.qy) * d.height;
  const GLfloat x = dudx * dudx + dvdx * dvdx, y = dudy * dudy + dvdy * dvdy;
  return __builtin_sqrtf(y < x ? x : y);
}

// False without a level 0, whose terms are 0.
bool StepsOf(const GlContext *gc, const FrSpan *span, Steps *d) {
  const GlTextureObject *tex = gc->texture.current;
  const GlTextureLevel *level = tex && tex->levels ? tex->levels[0] : nullptr;
  if (!level) return false;
  *d = {span->dsfdx, span->dtfdx, span->dqfdx, span->dsfdy,
        span->dtfdy, span->dqfdy, level->width2f, level->height2f};
  return true;
}

}  // namespace

GLfloat GLFASTCALL __glFRComputePolygonRho(GlContext *gc, FrSpan *span, GLfloat s, GLfloat t,
                                           GLfloat q) {
  Steps d;
  return StepsOf(gc, span, &d) ? Term(d, s, t, q) : 0.0f;
}

void GLFASTCALL __glFRSetupRho(GlContext *gc, FrSpan *span, GlVertex *a, GlVertex *b,
                               GlVertex *c, GLfloat dxAB, GLfloat dyAB, GLfloat dxAC,
                               GLfloat dyAC, [[maybe_unused]] GLfloat slopeAB, GLfloat dxA,
                               GLfloat dyA) {
  Steps d;
  const bool textured = StepsOf(gc, span, &d);
  const auto term = [&d, textured](const GlVertex *v) {
    const GlCoord &tc = v->texture;
    return textured ? Term(d, tc.x, tc.y, tc.w) : 0.0f;
  };
  const GLfloat rhoA = term(a), rhoB = term(b), rhoC = term(c);
  const GLfloat dRhoAB = rhoB - rhoA, dRhoAC = rhoC - rhoA;
  const GLfloat drhodx = dRhoAC * dyAB - dRhoAB * dyAC;
  const GLfloat drhody = dRhoAB * dxAC - dRhoAC * dxAB;
  span->rhoEdge = rhoA + drhody * dyA + drhodx * dxA;
  span->drhodx = drhodx;
  // The row step takes the long edge's true step; its big step is the
  // little one plus one whatever the slope's sign, so the carry step moves
  // one pixel more to the right.
  const int32_t dxLong = span->direction < 0 ? -span->dxLong : span->dxLong;
  span->drhoEdge = GLfloat(dxLong) * drhodx + drhody;
  span->drhoEdgeCarry = span->drhoEdge + drhodx;
}
