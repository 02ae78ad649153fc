// The blend factors glBlendFunc takes, sources and destinations in the
// order the tests walk them, and their names for test messages.
#pragma once

#include "core/gl_defs.h"

namespace test_support {

// Nine source factors: the DST_COLOR pair stands where the destination table has the SRC_COLOR
// pair, and SRC_ALPHA_SATURATE appears only here. This matches the factors OpenGL 1.x accepts for
// the source side.
inline constexpr GLenum kBlendSourceFactors[] = {GL_ZERO,
                                                 GL_ONE,
                                                 GL_DST_COLOR,
                                                 GL_ONE_MINUS_DST_COLOR,
                                                 GL_SRC_ALPHA,
                                                 GL_ONE_MINUS_SRC_ALPHA,
                                                 GL_DST_ALPHA,
                                                 GL_ONE_MINUS_DST_ALPHA,
                                                 GL_SRC_ALPHA_SATURATE};
// Eight destination factors: the SRC_COLOR pair replaces the DST_COLOR pair, and there is no
// SRC_ALPHA_SATURATE, as in OpenGL 1.x's destination list.
inline constexpr GLenum kBlendDestFactors[] = {GL_ZERO,
                                               GL_ONE,
                                               GL_SRC_COLOR,
                                               GL_ONE_MINUS_SRC_COLOR,
                                               GL_SRC_ALPHA,
                                               GL_ONE_MINUS_SRC_ALPHA,
                                               GL_DST_ALPHA,
                                               GL_ONE_MINUS_DST_ALPHA};

// The factor's name without its GL_ prefix; null for anything else.
inline const char *BlendFactorName(GLenum f) {
  // The cases cover all eleven distinct enums found in the two tables, so a walk over either table
  // always gets a name back.
  switch (f) {
    case GL_ZERO: return "ZERO";
    case GL_ONE: return "ONE";
    case GL_SRC_COLOR: return "SRC_COLOR";
    case GL_ONE_MINUS_SRC_COLOR: return "ONE_MINUS_SRC_COLOR";
    case GL_DST_COLOR: return "DST_COLOR";
    case GL_ONE_MINUS_DST_COLOR: return "ONE_MINUS_DST_COLOR";
    case GL_SRC_ALPHA: return "SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA: return "ONE_MINUS_SRC_ALPHA";
    case GL_DST_ALPHA: return "DST_ALPHA";
    case GL_ONE_MINUS_DST_ALPHA: return "ONE_MINUS_DST_ALPHA";
    case GL_SRC_ALPHA_SATURATE: return "SRC_ALPHA_SATURATE";
    // Any other enum comes here, such as a blend equation or a constant-colour factor. A caller
    // that streams the result must check it for null first.
    default: return nullptr;
  }
}

}  // namespace test_support
