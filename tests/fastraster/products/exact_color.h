// The per-fragment colour operations in real numbers, as OpenGL defines
// them, for a buffer without alpha (destination alpha is 1): the blend
// factors and equation, and the GL_MODULATE texture function. Colours are
// on the channel's own scale (0 to its largest field value), alpha and
// factors on 0 to 1. Nothing is rounded: the caller compares the stored
// field with the real value.
#pragma once

#include "core/gl_defs.h"

namespace products_test {

// The blended channel on the channel's scale, clamped to [0, max]: source
// `s` and destination `d` on that scale, `a` the source alpha.
double BlendChannel(GLenum src, GLenum dst, double s, double d, double a, double max);

// What a texture of `base` format gives the fragment under GL_MODULATE:
// the colour channel k (0..2) and the alpha factors, from texel bytes
// t[4] (red, green, blue, alpha as uploaded; luminance and intensity take
// red).
double ModulateColorFactor(GLenum base, const unsigned char t[4], int k);
double ModulateAlphaFactor(GLenum base, const unsigned char t[4]);

}  // namespace products_test
