// The conversion every query ends in: staged values of one kind into the
// application's type, with the rounding and normalization rules of OpenGL
// state queries. Out-of-range values saturate to the integer type's limits,
// through the helpers of core/gl_convert.h, which also define NaN's result.
#include <math.h>

#include "core/context.h"
#include "core/gl_convert.h"
#include "core/s_get.h"
#include "geometry/s_color.h"

// Rounds half away from zero by adding or subtracting 0.5 and truncating: 2.5 gives 3.0 and then
// 3, -2.5 gives -3.0 and then -3, and -0.4 gives -0.9 and then 0.
int32_t __glRoundQueryToInt(GLfloat v) {
  // The sum is a float on purpose: 0.49999997 + 0.5 rounds to 1.
  GLfloat sum = v >= 0.0f ? v + 0.5f : v - 0.5f;
  return __glTruncateToInt(sum);
}

// Maps a normalized value onto the integer range as v times uIntMax times half, floored. The
// product is formed in double, so it is not first rounded to float precision; a v of 1.0 gives
// floor(uIntMax * half).
int32_t __glNormalizedToInt(const GlContext *gc, GLfloat v) {
  const GlConstants &k = gc->constants;
  return __glFloorToInt(floor(double(v) * double(k.uIntMax) * double(k.half)));
}

namespace {

// Converts count elements one by one from the typed source array into the typed result array; a
// count of zero or less writes nothing.
template <typename Out, typename In, typename F>
void Each(const void *source, void *result, int32_t count, F convert) {
  const In *in = static_cast<const In *>(source);
  Out *out = static_cast<Out *>(result);
  for (int32_t i = 0; i < count; ++i) out[i] = convert(in[i]);
}

// Handles only float, double and boolean results; any other result type writes nothing, so callers
// send integer results elsewhere first. For booleans any non-zero value, such as 0.25, becomes
// GL_TRUE.
template <typename In>
void Plain(const void *source, int32_t resultType, void *result, int32_t count) {
  switch (resultType) {
    case __GL_FLOAT32:
      Each<GLfloat, In>(source, result, count, [](In v) { return GLfloat(v); });
      break;
    case __GL_FLOAT64:
      Each<GLdouble, In>(source, result, count, [](In v) { return GLdouble(v); });
      break;
    case __GL_BOOLEAN:
      Each<GLboolean, In>(source, result, count,
                          [](In v) { return GLboolean(v != In(0) ? GL_TRUE : GL_FALSE); });
      break;
  }
}

// Reads four staged floats whatever count is, and undoes the color scaling for float, double and
// integer results; the double case unscales into a temporary and then widens each channel.
void ScaledColor(GlContext *gc, const void *source, int32_t resultType, void *result,
                 int32_t count) {
  const GLfloat *c = static_cast<const GLfloat *>(source);
  GlColor scaled = {c[0], c[1], c[2], c[3]};
  GlColor unscaled;
  switch (resultType) {
    case __GL_FLOAT32: __glUnScaleColorf(gc, static_cast<GlColor *>(result), &scaled); break;
    case __GL_FLOAT64: {
      __glUnScaleColorf(gc, &unscaled, &scaled);
      GLdouble *out = static_cast<GLdouble *>(result);
      out[0] = unscaled.r;
      out[1] = unscaled.g;
      out[2] = unscaled.b;
      out[3] = unscaled.a;
      break;
    }
    case __GL_INT32: __glUnScaleColori(gc, static_cast<GLint *>(result), &scaled); break;
    // Booleans test the staged scaled values, not unscaled ones.
    case __GL_BOOLEAN: Plain<GLfloat>(source, resultType, result, count); break;
  }
}

}  // namespace

void __glConvertResult(GlContext *gc, int32_t sourceKind, const void *source, int32_t resultType,
                       void *result, int32_t count) {
  // A result type outside the __GL_FLOAT32 to __GL_BOOLEAN range leaves the result untouched.
  if (resultType < __GL_FLOAT32 || resultType > __GL_BOOLEAN) return;
  switch (sourceKind) {
    case __GL_FLOAT:
      if (resultType == __GL_INT32)
        Each<GLint, GLfloat>(source, result, count, __glRoundQueryToInt);
      else
        Plain<GLfloat>(source, resultType, result, count);
      break;
    case __GL_INT:
      if (resultType == __GL_INT32)
        Each<GLint, GLint>(source, result, count, [](GLint v) { return v; });
      else
        Plain<GLint>(source, resultType, result, count);
      break;
    case __GL_BOOL:
      // Staged bytes keep their value: a flag byte of 2 reads back as 2.
      if (resultType == __GL_INT32)
        Each<GLint, GLubyte>(source, result, count, [](GLubyte v) { return GLint(v); });
      else
        Plain<GLubyte>(source, resultType, result, count);
      break;
    case __GL_NORMALIZED:
      if (resultType == __GL_INT32)
        Each<GLint, GLfloat>(source, result, count,
                             [gc](GLfloat v) { return __glNormalizedToInt(gc, v); });
      else
        Plain<GLfloat>(source, resultType, result, count);
      break;
    case __GL_SCALED_COLOR: ScaledColor(gc, source, resultType, result, count); break;
    // Unknown source kinds also leave the result untouched.
    default: break;
  }
}
