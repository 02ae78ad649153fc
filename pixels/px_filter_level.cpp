// Nearest and linear sampling of one texture level with GL_REPEAT or
// GL_CLAMP wrapping. Coordinates of any value, NaN and infinities included,
// read a texel of the level, its border or the border colour.
#include <math.h>

#include "core/gl_convert.h"
#include "pixels/px_sampler.h"
#include "pixels/px_texel_blend.h"

namespace {

// The texel u lies in, floor(u): under GL_REPEAT -0.5 reads the last texel,
// as OpenGL and the fast path have it (truncation would read texel 0, the
// one to the right).
int32_t NearestIndex(GLfloat u, GLenum wrap, int32_t size) {
  const int32_t i = __glFloorToInt(u);
  if (wrap == GL_REPEAT) return i & (size - 1);
  return i < 0 ? 0 : (i > size - 1 ? size - 1 : i);
}

// The two taps around u and the weight of the second. Clamped taps may be
// -1 or size: the border or the border colour.
struct Taps {
  int32_t i0, i1;
  GLfloat frac;
};

Taps LinearTaps(GLfloat u, GLenum wrap, int32_t size, GLfloat sizef) {
  if (wrap != GL_REPEAT) {
    if (!(u >= 0.0f)) u = 0.0f;  // NaN too
    if (u > sizef) u = sizef;
  }
  const GLfloat shifted = u - 0.5f;
  const int32_t below = __glFloorToInt(shifted);
  GLfloat frac = shifted - floorf(shifted);
  if (!(frac >= 0.0f && frac < 1.0f)) frac = 0.0f;  // NaN or infinite u
  if (wrap == GL_REPEAT) {
    const int32_t i0 = below & (size - 1);
    return {i0, (i0 + 1) & (size - 1), frac};
  }
  return {below, below + 1, frac};
}

void Extract(GlTextureObject *tex, GlTextureLevel *level, int32_t row, int32_t col,
             GlTexel *texel) {
  level->extract(level, tex, 0, row, col, __glTexelBytes(texel));
}

}  // namespace

void __glNearestFilter1(GlTextureObject *tex, GlTextureLevel *level, GLfloat u, GLfloat,
                        GlTexel *result) {
  Extract(tex, level, 0, NearestIndex(u, tex->wrapS, level->width2), result);
}

void __glNearestFilter2(GlTextureObject *tex, GlTextureLevel *level, GLfloat u, GLfloat v,
                        GlTexel *result) {
  const int32_t col = NearestIndex(u, tex->wrapS, level->width2);
  const int32_t row = NearestIndex(v, tex->wrapT, level->height2);
  Extract(tex, level, row, col, result);
}

void __glLinearFilter1(GlTextureObject *tex, GlTextureLevel *level, GLfloat u, GLfloat,
                       GlTexel *result) {
  const Taps s = LinearTaps(u, tex->wrapS, level->width2, level->width2f);
  GlTexel t0 = {}, t1 = {};
  Extract(tex, level, 0, s.i0, &t0);
  Extract(tex, level, 0, s.i1, &t1);
  // An index halfway between takes the first tap's.
  __glBlendTwoTexels(tex->baseFormat, t0, t1, s.frac, false, result);
}

void __glLinearFilter2(GlTextureObject *tex, GlTextureLevel *level, GLfloat u, GLfloat v,
                       GlTexel *result) {
  const Taps s = LinearTaps(u, tex->wrapS, level->width2, level->width2f);
  const Taps t = LinearTaps(v, tex->wrapT, level->height2, level->height2f);
  GlTexel taps[4] = {};
  Extract(tex, level, t.i0, s.i0, &taps[0]);
  Extract(tex, level, t.i0, s.i1, &taps[1]);
  Extract(tex, level, t.i1, s.i0, &taps[2]);
  Extract(tex, level, t.i1, s.i1, &taps[3]);
  __glBlendFourTexels(tex->baseFormat, taps, s.frac, t.frac, result);
}
