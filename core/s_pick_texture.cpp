// The per-fragment texturing procedures of the current texture: fragment
// procedure and level of detail by the mipmap and level-of-detail flags
// validation set, environment by the first environment's mode and the
// texture's base format, filters by dimension and filter, then the
// context's two fragment-texturing slots.
#include <type_traits>

#include "core/context.h"
#include "core/s_names.h"
#include "core/s_nop.h"
#include "core/s_pick.h"
#include "pixels/px_rho.h"
#include "pixels/px_sampler.h"
#include "pixels/px_texenv_procs.h"
#include "pixels/px_texture.h"
#include "raster/s_shader.h"

static_assert(std::is_same_v<decltype(GlProcs::texture), GlTextureFragmentProc> &&
                  std::is_same_v<decltype(GlProcs::textureRaster), GlTextureFragmentProc>,
              "the fragment-texturing slots hold the texture's fragment procedure");

namespace {

// The fragment procedure, and the rho procedures and switch-over it needs,
// by what validation decided of the texture (the raster-mode flags).
GlTextureFragmentProc PickFragment(GlContext *gc, const GlTextureObject *tex) {
  GlProcs &p = gc->procs;
  const uint32_t flags = gc->polygon.shader.modeFlags;
  p.texRho = __glComputeLineRho;
  p.calcPolygonRho = __glComputePolygonRho;
  if (!(flags & __GL_SHADE_LOD)) {
    // One filter everywhere: the level of detail is never looked at.
    p.texRho = __glNopLineRho;
    p.calcPolygonRho = __glNopPolygonRho;
    return __glFastTextureFragment;
  }
  // Linear magnification next to a nearest-level minification keeps
  // magnifying up to rho 2, so that the switch shows no seam.
  bool nearestLevel =
      tex->minFilter == GL_NEAREST_MIPMAP_NEAREST || tex->minFilter == GL_LINEAR_MIPMAP_NEAREST;
  gc->texture.picked.switchover =
      tex->magFilter == GL_LINEAR && nearestLevel ? 2.0f : gc->constants.one;
  return (flags & __GL_SHADE_MIPMAP) ? __glMipMapFragment : __glTextureFragment;
}

// Level 0's format; in an RGBA context indices stand for the colour
// table's entries, so its format decides.
GLenum EffectiveBaseFormat(const GlContext *gc, const GlTextureObject *tex) {
  const GlTextureLevel *base = tex->levels ? tex->levels[0] : nullptr;
  GLenum format = base ? base->baseFormat : 0;
  if (format == GL_COLOR_INDEX && !gc->modes.colorIndexMode) format = tex->colorTable.baseFormat;
  return format;
}

// The environment procedures by base format, in the order of kFormats.
constexpr GLenum kFormats[] = {GL_ALPHA,     GL_RGB,       GL_RGBA,       GL_LUMINANCE,
                               GL_LUMINANCE_ALPHA, GL_INTENSITY, GL_COLOR_INDEX};
constexpr int kFormatCount = sizeof kFormats / sizeof kFormats[0];

struct EnvRow {
  GLenum mode;
  GlTextureEnvProc procs[kFormatCount];  // none: the pair has no procedure
};

const EnvRow kEnvRows[] = {
    {GL_MODULATE,
     {__glTextureModulateA, __glTextureModulateRGB, __glTextureModulateRGBA, __glTextureModulateL,
      __glTextureModulateLA, __glTextureModulateI, __glTextureModulateCI}},
    {GL_REPLACE,
     {__glTextureReplaceA, __glTextureReplaceRGB, __glTextureReplaceRGBA, __glTextureReplaceL,
      __glTextureReplaceLA, __glTextureReplaceI, __glTextureReplaceCI}},
    {GL_BLEND,
     {__glTextureBlendA, __glTextureBlendRGB, __glTextureBlendRGBA, __glTextureBlendL,
      __glTextureBlendLA, __glTextureBlendI, nullptr}},
    // Formats without colour leave the fragment as it is.
    {GL_DECAL,
     {__glNopProc<GlTextureEnvProc>(), __glTextureDecalRGB, __glTextureDecalRGBA,
      __glNopProc<GlTextureEnvProc>(), __glNopProc<GlTextureEnvProc>(),
      __glNopProc<GlTextureEnvProc>(), nullptr}},
    {GL_ADD, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, __glTextureAddCI}},
};

// Pairs without a procedure leave the environment as it was.
void PickEnvironment(GlContext *gc, GLenum format) {
  if (gc->texture.env == nullptr) return;
  GLenum mode = gc->texture.env[0].mode;
  for (const EnvRow &row : kEnvRows) {
    if (row.mode != mode) continue;
    for (int i = 0; i < kFormatCount; ++i) {
      if (kFormats[i] == format && row.procs[i] != nullptr) gc->texture.picked.env = row.procs[i];
    }
  }
}

GlTextureFilterProc FilterFor(GLenum filter) {
  switch (filter) {
    case GL_NEAREST: return __glNearestFilter;
    case GL_LINEAR: return __glLinearFilter;
    case GL_NEAREST_MIPMAP_NEAREST: return __glNMNFilter;
    case GL_LINEAR_MIPMAP_NEAREST: return __glLMNFilter;
    case GL_NEAREST_MIPMAP_LINEAR: return __glNMLFilter;
    case GL_LINEAR_MIPMAP_LINEAR: return __glLMLFilter;
    default: return nullptr;
  }
}

// The level filters belong to the object: they follow its dimension alone.
void PickLevelFilters(GlTextureObject *tex) {
  if (tex->dim == 1) {
    __glUpdateTextureField(&tex->nearest, GlTextureLevelFilterProc(__glNearestFilter1));
    __glUpdateTextureField(&tex->linear, GlTextureLevelFilterProc(__glLinearFilter1));
  } else if (tex->dim == 2) {
    __glUpdateTextureField(&tex->nearest, GlTextureLevelFilterProc(__glNearestFilter2));
    __glUpdateTextureField(&tex->linear, GlTextureLevelFilterProc(__glLinearFilter2));
  }
}

void PickFilters(GlContext *gc, const GlTextureObject *tex) {
  GlTexturePicks &picked = gc->texture.picked;
  if (GlTextureFilterProc minify = FilterFor(tex->minFilter)) picked.minify = minify;
  // Magnification has no mipmap forms.
  if (tex->magFilter == GL_NEAREST || tex->magFilter == GL_LINEAR)
    picked.magnify = FilterFor(tex->magFilter);
}

}  // namespace

void __glGenericPickTextureProcs(GlContext *gc) {
  GlProcs &p = gc->procs;
  GlTextureObject *tex = gc->texture.current;
  if (tex == nullptr) {
    p.texture = __glNopProc<GlTextureFragmentProc>();
    p.textureRaster = __glNopProc<GlTextureFragmentProc>();
    return;
  }
  // The object is the share group's, which other threads draw with and
  // validate: its parameters are read, and its base format and level
  // filters change, under the names lock, as the parameters do (the pickers
  // run outside the device lock). What the context picks for its
  // environment and filters stays its own.
  {
    GlNamesHold names;
    const GLenum format = EffectiveBaseFormat(gc, tex);
    __glUpdateTextureField(&tex->baseFormat, format);
    PickLevelFilters(tex);
    const GlTextureFragmentProc fragment = PickFragment(gc, tex);
    PickEnvironment(gc, format);
    PickFilters(gc, tex);
    p.texture = fragment;
    p.textureRaster = fragment;
  }
  if (!tex->resident && tex->makeResident != nullptr) {
    tex->makeResident(gc, tex, tex->residencyArg);
  }
}
