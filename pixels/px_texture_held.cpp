// Whether another context may be using a texture object that a context has
// bound: the rule that keeps one context's new storage for a level from
// freeing what another context's draws, stores or device copies still read.
#include "core/context.h"
#include "core/s_names.h"
#include "pixels/px_texture.h"

GLbool8 __glTextureHeldElsewhere(GlContext *gc, GlTextureObject *tex) {
  // gc's binding, and the object's own reference: a default object's, or
  // its name's entry while the name still holds it (another context may
  // have deleted the name, and with it that reference).
  int32_t own = 1;
  const GLuint name = tex->texobjs.name;
  GlNamesArray *names = gc->texture.shared;
  if (name == 0 || (names != nullptr && __glNamesHoldsData(gc, names, name, tex))) own++;
  return tex->refcount > own;
}
