#include "tests/fastraster/products/exact_color.h"

#include <algorithm>

namespace products_test {
namespace {

// A source factor for one channel: d is that channel's destination on
// 0..1, a the source alpha.
double SourceFactor(GLenum factor, double d, double a) {
  switch (factor) {
    case GL_ONE: return 1;
    case GL_DST_COLOR: return d;
    case GL_ONE_MINUS_DST_COLOR: return 1 - d;
    case GL_SRC_ALPHA: return a;
    case GL_ONE_MINUS_SRC_ALPHA: return 1 - a;
    case GL_DST_ALPHA: return 1;
    default: return 0;  // GL_ZERO, GL_ONE_MINUS_DST_ALPHA; saturate is min(a, 1 - 1)
  }
}

// A destination factor for one channel: s is that channel's source on
// 0..1, a the source alpha.
double DestFactor(GLenum factor, double s, double a) {
  switch (factor) {
    case GL_ONE: return 1;
    case GL_SRC_COLOR: return s;
    case GL_ONE_MINUS_SRC_COLOR: return 1 - s;
    case GL_SRC_ALPHA: return a;
    case GL_ONE_MINUS_SRC_ALPHA: return 1 - a;
    case GL_DST_ALPHA: return 1;
    default: return 0;  // GL_ZERO, GL_ONE_MINUS_DST_ALPHA
  }
}

}  // namespace

double BlendChannel(GLenum src, GLenum dst, double s, double d, double a, double max) {
  const double v = s * SourceFactor(src, d / max, a) + d * DestFactor(dst, s / max, a);
  return std::clamp(v, 0.0, max);
}

double ModulateColorFactor(GLenum base, const unsigned char t[4], int k) {
  switch (base) {
    case GL_RGB:
    case GL_RGBA: return t[k] / 255.0;
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
    case GL_INTENSITY: return t[0] / 255.0;
    default: return 1;  // GL_ALPHA
  }
}

double ModulateAlphaFactor(GLenum base, const unsigned char t[4]) {
  switch (base) {
    case GL_RGBA:
    case GL_LUMINANCE_ALPHA:
    case GL_ALPHA: return t[3] / 255.0;
    case GL_INTENSITY: return t[0] / 255.0;
    default: return 1;  // GL_RGB, GL_LUMINANCE
  }
}

}  // namespace products_test
