// The fragment procedures: sample the current texture at (s, t), choosing
// magnification or minification by rho, then apply the environment. The
// filters, switch-over and environment are the context's own picks: other
// contexts draw the same object under theirs.
#include "core/context.h"
#include "pixels/px_sampler.h"

namespace {

void Apply(GlContext *gc, GlColor *color, const GlTexel &texel) {
  if (GlTextureEnvProc env = gc->texture.picked.env) env(gc, color, &texel);
}

}  // namespace

void __glFastTextureFragment(GlContext *gc, GlColor *color, GLfloat s, GLfloat t, GLfloat) {
  GlTextureObject *tex = gc->texture.current;
  GlTexel texel = {};
  gc->texture.picked.magnify(tex, &texel, 0.0f, s, t);
  Apply(gc, color, texel);
}

void __glTextureFragment(GlContext *gc, GlColor *color, GLfloat s, GLfloat t, GLfloat rho) {
  GlTextureObject *tex = gc->texture.current;
  const GlTexturePicks &picked = gc->texture.picked;
  GlTexel texel = {};
  // A NaN rho minifies.
  GlTextureFilterProc filter = picked.switchover >= rho ? picked.magnify : picked.minify;
  filter(tex, &texel, 0.0f, s, t);
  Apply(gc, color, texel);
}

void __glMipMapFragment(GlContext *gc, GlColor *color, GLfloat s, GLfloat t, GLfloat rho) {
  GlTextureObject *tex = gc->texture.current;
  const GlTexturePicks &picked = gc->texture.picked;
  GlTexel texel = {};
  if (picked.switchover >= rho)
    picked.magnify(tex, &texel, rho, s, t);
  else
    picked.minify(tex, &texel, __glComputeLambda(rho, tex->maxLog2), s, t);
  Apply(gc, color, texel);
}
