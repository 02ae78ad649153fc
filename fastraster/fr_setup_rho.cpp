// The level-of-detail group of the span record: the texel-space length of a
// one-pixel step times q squared, as a plane over the triangle. The texel
// spanlets divide it by q squared and square it at each segment end.
#include <math.h>

#include "core/context.h"
#include "fastraster/fr_setup.h"

// Each derivative of s/q times q squared, ds/dx q - s dq/dx and the other
// three, is linear in window x and y; the larger of the two steps' lengths
// is convex in them, so the plane through the vertices' terms never gives a
// finer level than the scale at a pixel, and where no derivative changes
// sign inside the triangle never more than the sum of the derivatives.
GLfloat GLFASTCALL __glFRComputePolygonRho(GlContext *gc, FrSpan *span, GLfloat s, GLfloat t,
                                           GLfloat q) {
  const GlTextureObject *tex = gc->texture.current;
  const GlTextureLevel *level = tex && tex->levels ? tex->levels[0] : nullptr;
  if (!level) return 0.0f;
  const GLfloat dudx = (span->dsfdx * q - s * span->dqfdx) * level->width2f;
  const GLfloat dvdx = (span->dtfdx * q - t * span->dqfdx) * level->height2f;
  const GLfloat dudy = (span->dsfdy * q - s * span->dqfdy) * level->width2f;
  const GLfloat dvdy = (span->dtfdy * q - t * span->dqfdy) * level->height2f;
  const GLfloat x = dudx * dudx + dvdx * dvdx, y = dudy * dudy + dvdy * dvdy;
  return sqrtf(y < x ? x : y);
}

void GLFASTCALL __glFRSetupRho(GlContext *gc, FrSpan *span, GlVertex *a, GlVertex *b,
                               GlVertex *c, GLfloat dxAB, GLfloat dyAB, GLfloat dxAC,
                               GLfloat dyAC, GLfloat slopeAB, GLfloat dxA, GLfloat dyA) {
  const auto term = [gc, span](const GlVertex *v) {
    const GlCoord &tc = v->texture;
    return __glFRComputePolygonRho(gc, span, tc.x, tc.y, tc.w);
  };
  const GLfloat rhoA = term(a), rhoB = term(b), rhoC = term(c);
  const GLfloat dRhoAB = rhoB - rhoA, dRhoAC = rhoC - rhoA;
  const GLfloat drhodx = dRhoAC * dyAB - dRhoAB * dyAC;
  const GLfloat drhody = dRhoAB * dxAC - dRhoAC * dxAB;
  span->rhoEdge = rhoA + drhody * dyA + drhodx * dxA;
  span->drhodx = drhodx;
  // The row step takes the long edge's true step.
  const int32_t dxLong = span->direction < 0 ? -span->dxLong : span->dxLong;
  span->drhoEdge = GLfloat(dxLong) * drhodx + drhody;
  span->drhoEdgeCarry = slopeAB >= 0.0f ? span->drhoEdge + drhodx : span->drhoEdge - drhodx;
}
