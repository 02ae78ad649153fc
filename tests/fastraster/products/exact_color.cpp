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

namespace {

// The texel's colour for channel k and its alpha on 0..1, and which of them
// the base format has.
struct TexelValues {
  double color, alpha;
  bool hasColor, hasAlpha;
};

TexelValues ValuesOf(GLenum base, const double t[4], int k) {
  switch (base) {
    case GL_RGB: return {t[k], 1, true, false};
    case GL_RGBA: return {t[k], t[3], true, true};
    case GL_LUMINANCE: return {t[0], 1, true, false};
    case GL_LUMINANCE_ALPHA: return {t[0], t[3], true, true};
    case GL_INTENSITY: return {t[0], t[0], true, true};
    default: return {0, t[3], false, true};  // GL_ALPHA
  }
}

// x (1 - f) + y f.
double Towards(double x, double y, double f) { return x * (1 - f) + y * f; }

}  // namespace

double TextureColor(GLenum env, GLenum base, const double t[4], int k, double cf, double cc) {
  const TexelValues v = ValuesOf(base, t, k);
  if (!v.hasColor) return cf;
  switch (env) {
    case GL_DECAL: return base == GL_RGBA ? Towards(cf, v.color, v.alpha) : v.color;
    case GL_BLEND: return Towards(cf, cc, v.color);
    default: return cf * v.color;  // GL_MODULATE
  }
}

double TextureAlpha(GLenum env, GLenum base, const double t[4], double af, double ac) {
  const TexelValues v = ValuesOf(base, t, 0);
  if (env == GL_DECAL || !v.hasAlpha) return af;
  if (env == GL_BLEND && base == GL_INTENSITY) return Towards(af, ac, v.alpha);
  return af * v.alpha;
}

}  // namespace products_test
