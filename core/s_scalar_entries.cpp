// The scalar forms of the parameter commands, from one table. Each takes the
// names that have one value and passes the value's address to its vector
// form; any other name is GL_INVALID_ENUM. The vector form checks the rest,
// the glBegin check included.
#include "core/gl_defs.h"
#include "core/gl_entries.h"
#include "core/s_error.h"
#include "core/s_setters.h"
#include "pixels/px_texparam_size.h"

// Each row: X(scalar entry, (parameters), vector entry, (arguments), names taken).
// glMateriali also takes the two index names, which its vector form refuses.
// clang-format off
#define SCALAR_PARAMETER_ENTRIES(X) \
  X(Lightf, (GLenum light, GLenum pname, GLfloat param), Lightfv, (light, pname, &param), __glLightfv_size(pname) == 1) \
  X(Lighti, (GLenum light, GLenum pname, GLint param), Lightiv, (light, pname, &param), __glLightiv_size(pname) == 1) \
  X(LightModelf, (GLenum pname, GLfloat param), LightModelfv, (pname, &param), __glLightModelfv_size(pname) == 1) \
  X(LightModeli, (GLenum pname, GLint param), LightModeliv, (pname, &param), __glLightModeliv_size(pname) == 1) \
  X(Materialf, (GLenum face, GLenum pname, GLfloat param), Materialfv, (face, pname, &param), pname == GL_SHININESS) \
  X(Materiali, (GLenum face, GLenum pname, GLint param), Materialiv, (face, pname, &param), \
    pname == GL_SHININESS || pname == GL_INDEX_SHIFT || pname == GL_INDEX_OFFSET) \
  X(Fogf, (GLenum pname, GLfloat param), Fogfv, (pname, &param), __glFogfv_size(pname) == 1) \
  X(Fogi, (GLenum pname, GLint param), Fogiv, (pname, &param), __glFogiv_size(pname) == 1) \
  X(TexParameterf, (GLenum target, GLenum pname, GLfloat param), TexParameterfv, (target, pname, &param), \
    __glTexParameterfv_size(pname) == 1) \
  X(TexParameteri, (GLenum target, GLenum pname, GLint param), TexParameteriv, (target, pname, &param), \
    __glTexParameteriv_size(pname) == 1) \
  X(TexEnvf, (GLenum target, GLenum pname, GLfloat param), TexEnvfv, (target, pname, &param), pname == GL_TEXTURE_ENV_MODE) \
  X(TexEnvi, (GLenum target, GLenum pname, GLint param), TexEnviv, (target, pname, &param), pname == GL_TEXTURE_ENV_MODE) \
  X(TexGenf, (GLenum coord, GLenum pname, GLfloat param), TexGenfv, (coord, pname, &param), pname == GL_TEXTURE_GEN_MODE) \
  X(TexGend, (GLenum coord, GLenum pname, GLdouble param), TexGendv, (coord, pname, &param), pname == GL_TEXTURE_GEN_MODE) \
  X(TexGeni, (GLenum coord, GLenum pname, GLint param), TexGeniv, (coord, pname, &param), pname == GL_TEXTURE_GEN_MODE)
// clang-format on

#define SCALAR_PARAMETER_ENTRY(Scalar, params, Vector, args, takes) \
  void GLENTRY __glim_##Scalar params {                              \
    if (!(takes)) {                                                  \
      __glSetError(GL_INVALID_ENUM);                                 \
      return;                                                        \
    }                                                                \
    __glim_##Vector args;                                            \
  }
SCALAR_PARAMETER_ENTRIES(SCALAR_PARAMETER_ENTRY)
#undef SCALAR_PARAMETER_ENTRY
