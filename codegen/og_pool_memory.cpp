// The context's allocator as the constant pools' memory.
#include "codegen/og_pool_memory.h"

#include "codegen/emitter/og_state.h"
#include "core/context.h"

namespace {

// The owner is the context handed to og_init_pools below; the block comes from the context's
// imported calloc.
void *ContextCalloc(void *owner, size_t count, size_t size) {
  GlContext *const gc = static_cast<GlContext *>(owner);
  return gc->imports.calloc(gc, count, size);
}

void ContextFree(void *owner, void *block) {
  GlContext *const gc = static_cast<GlContext *>(owner);
  gc->imports.free(gc, block);
}

// A static table, so the pools can keep its address for as long as they live.
constexpr OgMemory kContextMemory = {ContextCalloc, ContextFree};

}  // namespace

// Passes gc as the owner, which is how both callbacks above get back their context.
GLbool8 __glInitializeConstantPools(GlContext *gc) {
  return og::og_init_pools(&gc->ogs, &kContextMemory, gc);
}
