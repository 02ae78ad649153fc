// The level-of-detail terms of lines and polygons: how many of level 0's
// texels a one-pixel step covers, times q squared.
#include <math.h>

#include "core/context.h"
#include "pixels/px_rho.h"

// Under perspective d(s/q)/dx times q squared is ds/dx q - s dq/dx, which is
// linear in window x and y, and so are the other three derivatives. The
// larger of the x and y steps' lengths is a convex function of these, so
// the plane through the three vertices' terms lies on or above it inside
// the triangle: never a finer level than the scale there. Where no
// derivative changes sign inside the triangle the sum of their magnitudes
// is linear too, and the plane stays at or below it.
GLfloat __glComputePolygonRho(GlContext *gc, const GlEdgeWalker *, GLfloat s, GLfloat t,
                              GLfloat q) {
  const GlShader &sh = gc->polygon.shader;
  const GlTextureLevel *base = gc->texture.current->levels[0];
  // ds/dx q as half the difference of s at the pixels either side, as the
  // floats give it, times q: where q is constant, the change of s/q between
  // them, so a mapping of one texel a pixel stays exactly one where its
  // coordinates are large.
  const GLfloat half = 0.5f * q;
  const auto times = [half](GLfloat v, GLfloat dv, GLfloat dq) {
    return ((dv + v) - (v - dv)) * half - v * dq;
  };
  const GLfloat sx = times(s, sh.dsdx, sh.dqdx) * base->width2f;
  const GLfloat tx = times(t, sh.dtdx, sh.dqdx) * base->height2f;
  const GLfloat sy = times(s, sh.dsdy, sh.dqdy) * base->width2f;
  const GLfloat ty = times(t, sh.dtdy, sh.dqdy) * base->height2f;
  const GLfloat rx = tx * tx + sx * sx, ry = ty * ty + sy * sy;
  return __builtin_sqrtf(rx > ry ? rx : ry);
}

// The change of s and t from one end of the line to the other, over that
// end's q, per pixel of the line's length. The ends' own coordinates do not
// enter, so an offset added to s changes nothing.
GLfloat __glComputeLineRho(GlContext *gc, GLfloat, GLfloat, GLfloat q) {
  const GlVertex &v0 = *gc->line.vertexA, &v1 = *gc->line.vertexB;
  const GlTextureLevel *base = gc->texture.current->levels[0];
  const GLfloat dx = v1.window.x - v0.window.x, dy = v1.window.y - v0.window.y;
  const GLfloat invLength = 1.0f / sqrtf(dx * dx + dy * dy);
  const GLfloat k = invLength * invLength;
  const GLfloat iq = 1.0f / q;
  const GLfloat ds = (v1.texture.x - v0.texture.x) * iq;
  const GLfloat dt = (v1.texture.y - v0.texture.y) * iq;
  const GLfloat ux = base->width2f * (dx * k * ds), uy = base->width2f * (dy * k * ds);
  const GLfloat vx = base->height2f * (dx * k * dt), vy = base->height2f * (dy * k * dt);
  const GLfloat p = ux * dx + uy * dy, r = vy * dy + vx * dx;
  return sqrtf((p * p + r * r) * k) * q * q;
}
