// The per-fragment colour operations in real numbers, as OpenGL defines
// them, for a buffer without alpha (destination alpha is 1): the blend
// factors and equation, and the GL_MODULATE, GL_DECAL and GL_BLEND texture
// functions. Blended colours are on the channel's own scale (0 to its
// largest field value), alpha, factors and texture values on 0 to 1.
// Nothing is rounded: the caller compares the stored field with the real
// value.
#pragma once

#include "core/gl_defs.h"

namespace products_test {

// The blended channel on the channel's scale, clamped to [0, max]: source
// `s` and destination `d` on that scale, `a` the source alpha.
double BlendChannel(GLenum src, GLenum dst, double s, double d, double a, double max);

// What a texture of `base` format gives the fragment under `env`
// (GL_MODULATE, GL_DECAL or GL_BLEND) from the filtered texel t[4] (red,
// green, blue, alpha as uploaded; luminance and intensity take red):
// colour channel k (0..2) from the fragment's cf and the environment's cc,
// and alpha from af and ac.
double TextureColor(GLenum env, GLenum base, const double t[4], int k, double cf, double cc);
double TextureAlpha(GLenum env, GLenum base, const double t[4], double af, double ac);

}  // namespace products_test
