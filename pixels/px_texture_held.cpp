// Whether another context may be using a texture object that a context has
// bound: the rule that keeps one context's new storage for a level from
// freeing what another context's draws, stores or device copies still read.
#include "core/context.h"
#include "core/s_names.h"
#include "pixels/px_texture.h"

GLbool8 __glTextureHeldElsewhere(GlContext *gc, GlTextureObject *tex) {
  // A default object (name 0) is the context's own: no other context can
  // reach it, and its bindings are not counted.
  const GLuint name = tex->texobjs.name;
  if (name == 0) return 0;
  // gc's binding, and the name's entry while the name still holds the
  // object (another context may have deleted the name, and with it that
  // reference).
  int32_t own = 1;
  GlNamesArray *names = gc->texture.shared;
  if (names != nullptr && __glNamesHoldsData(gc, names, name, tex)) own++;
  return tex->refcount > own;
}
