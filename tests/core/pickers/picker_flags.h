// Shorthands for the raster-mode flags the picker tests raise, each the
// group of flags one piece of state sets.
#pragma once

#include <stdint.h>

#include "raster/s_shader.h"

constexpr uint32_t RGB = __GL_SHADE_RGB;
constexpr uint32_t ITER = __GL_SHADE_ITERATE_COLOR;
constexpr uint32_t SMOOTH = __GL_SHADE_SMOOTH_LIGHT | __GL_SHADE_ITERATE_COLOR;
constexpr uint32_t FOG = __GL_SHADE_FOG | __GL_SHADE_ITERATE_COLOR;
constexpr uint32_t DEPTH = __GL_SHADE_DEPTH_TEST | __GL_SHADE_DEPTH_ITER;
constexpr uint32_t OFFSET = __GL_SHADE_POLYGON_OFFSET;
constexpr uint32_t STENCIL = __GL_SHADE_STENCIL_TEST;
constexpr uint32_t ALPHA = __GL_SHADE_ALPHA_TEST | __GL_SHADE_ALPHA;
constexpr uint32_t INDEX = __GL_SHADE_INDEX_TEST;
constexpr uint32_t STIPPLE = __GL_SHADE_LINE_STIPPLE;
constexpr uint32_t DITHER = __GL_SHADE_DITHER;
constexpr uint32_t CULL = __GL_SHADE_CULL_FACE;
