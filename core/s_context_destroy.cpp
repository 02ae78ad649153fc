// Destruction: everything a context owns except the record itself and the
// frame-buffer data. Each part is freed only when it exists, so a context
// whose early initialisation stopped half-way is destroyed cleanly.
#include "codegen/og_cache.h"
#include "core/context.h"
#include "core/s_attrib.h"
#include "core/s_context.h"
#include "dlist/dl_names.h"
#include "geometry/s_eval.h"
#include "geometry/s_lcache.h"
#include "geometry/s_varray.h"
#include "geometry/s_xform.h"
#include "geometry/vc_cache.h"
#include "pixels/px_state.h"
#include "pixels/px_texture.h"
#include "platform/kernel.h"
#include "raster/s_buffers.h"

namespace {

// Frees only a non-null block and always nulls the caller's pointer, taken by reference. A field
// released twice, or never allocated, then costs nothing.
template <typename T>
void Release(GlContext *gc, T *&block) {
  if (block) gc->imports.free(gc, block);
  block = nullptr;
}

// Count and capacity go to zero with the entries, so the array reads as empty rather than pointing
// at freed memory.
void ReleaseGrowArray(GlContext *gc, GlGrowArray *array) {
  Release(gc, array->entries);
  array->count = 0;
  array->capacity = 0;
}

// __glFreeAttributeState runs only when the stack exists, and before the stack block itself is
// freed.
void ReleaseAttributes(GlContext *gc) {
  if (gc->attributeStack == nullptr) return;
  __glFreeAttributeState(gc);
  Release(gc, gc->attributeStack);
  gc->attributeStackTop = nullptr;
}

// Each of the maxClientAttribStackDepth entries is freed, null ones skipped, before the pointer
// array they are read from.
void ReleaseClientAttributes(GlContext *gc) {
  if (gc->clientAttributeStack == nullptr) return;
  for (int i = 0; i < gc->constants.maxClientAttribStackDepth; i++)
    Release(gc, gc->clientAttributeStack[i]);
  Release(gc, gc->clientAttributeStack);
  gc->clientAttributeStackTop = nullptr;
}

// The light and material caches give their tables back before the table
// cache itself goes.
void ReleaseSpecularTables(GlContext *gc) {
  GlLightMachine &lm = gc->light;
  // The loop tests lightCaches on every pass, so a null cache array skips it entirely.
  for (int i = 0; lm.lightCaches && i < gc->constants.numberOfLights; i++) {
    __glFreeSpecLUT(gc, lm.lightCaches[i].spotLut);
    lm.lightCaches[i].spotLut = nullptr;
  }
  for (GlMaterialCache &mc : lm.materialCache) {
    __glFreeSpecLUT(gc, mc.specLut);
    mc.specLut = nullptr;
  }
  __glFreeLUTCache(gc);
}

}  // namespace

void __glDestroyContext(GlContext *gc) {
  ReleaseGrowArray(gc, &gc->growArray4);
  ReleaseGrowArray(gc, &gc->growArray8);
  // The work buffers go back through VirtualFree with size 0 and MEM_RELEASE, not through the
  // context's free import.
  if (gc->workBuffers) VirtualFree(gc->workBuffers, 0, MEM_RELEASE);
  gc->workBuffers = nullptr;
  Release(gc, gc->workRecords);
  __glReleaseCodeCache(gc);
  og::og_free_pools(&gc->ogs);

  ReleaseAttributes(gc);
  ReleaseClientAttributes(gc);

  // Runs before lightCaches is freed below, because it reads each light cache's spot table.
  ReleaseSpecularTables(gc);
  Release(gc, gc->state.light.source);
  Release(gc, gc->light.lightCaches);
  Release(gc, gc->select.stack);
  // The selection pointer leads into the stack just freed, so it is cleared with it.
  gc->select.sp = nullptr;
  Release(gc, gc->spanColors[0]);
  Release(gc, gc->spanColors[1]);
  Release(gc, gc->spanStipple);

  __glFreeColorTables(gc);
  __glFreeIndexTestTable(gc);
  __glFreeEvaluatorState(gc);
  __glFreePixelState(gc);
  __glFreeVertexArrayState(gc);
  __glFreeDlistState(gc);
  __glFreeTextureState(gc);
  __glFreeTransformState(gc);
  __glFreeVertexCacheState(gc);
}
