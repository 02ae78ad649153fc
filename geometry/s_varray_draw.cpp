// The batch walk of the ten drawVertexes procedures. A batched walk (compile
// pending) compiles up to batchSize elements at a time behind the vertices
// the mode carries over; a locked walk reads the compiled range directly.
#include "geometry/s_varray_draw.h"

#include <algorithm>

#include "geometry/s_varray_emit.h"

#define GL_MODE_CARRY(Name, Emit, mode, lead, carry, minimum, multiple) {lead, carry},
const GlPrimMode PrimModes[10] = {GL_VARRAY_DRAW_MODES(GL_MODE_CARRY)};
#undef GL_MODE_CARRY

namespace {

// The rows are indexed by mode.
#define GL_MODE_OF(Name, Emit, mode, lead, carry, minimum, multiple) mode,
constexpr bool InModeOrder() {
  constexpr GLenum kModes[] = {GL_VARRAY_DRAW_MODES(GL_MODE_OF)};
  for (GLenum i = 0; i < 10; ++i)
    if (kModes[i] != i) return false;
  return sizeof kModes / sizeof kModes[0] == 10;
}
static_assert(InModeOrder(), "the draw modes' rows are in mode order");
#undef GL_MODE_OF

#define GL_MODE_MINIMUM(Name, Emit, mode, lead, carry, minimum, multiple) minimum,
#define GL_MODE_MULTIPLE(Name, Emit, mode, lead, carry, minimum, multiple) multiple,
constexpr int32_t kMinimum[10] = {GL_VARRAY_DRAW_MODES(GL_MODE_MINIMUM)};
constexpr int32_t kMultiple[10] = {GL_VARRAY_DRAW_MODES(GL_MODE_MULTIPLE)};
#undef GL_MODE_MINIMUM
#undef GL_MODE_MULTIPLE

GlVertex *Copy(GlVertexArrayMachine &va, int32_t from, int32_t to) {
  GlVertex *src = __glVarrayBatchVertex(va, from);
  GlVertex *dst = __glVarrayBatchVertex(va, to);
  if (src != dst) {
    *dst = *src;
    dst->color = &dst->colors[__GL_FRONTFACE];
  }
  return src;
}

// Feeds `n` vertices, vertex i being at(i). Separate triangles go whole: a
// run or batch of them starts on a triangle (batches hold a multiple of
// three vertices), and a last one short of three vertices draws nothing.
template <int Mode, class Emit, typename At>
void FeedRun(Emit &emit, int32_t n, At at) {
  if constexpr (Mode == GL_TRIANGLES) {
    for (int32_t i = 0; i + 2 < n; i += 3) emit.Whole(at(i), at(i + 1), at(i + 2));
    emit.index += n;
  } else {
    for (int32_t i = 0; i < n; ++i) emit.Feed(at(i));
  }
}

template <class Emit, int Mode>
void GLFASTCALL Walk(GlContext *gc, int32_t first, int32_t count, const uint32_t *elements) {
  count -= count % kMultiple[Mode];
  if (count < kMinimum[Mode]) return;
  GlVertexArrayMachine &va = gc->vertexArray;
  Emit emit(gc, count);
  if (!(va.flags & __GL_VARRAY_COMPILE_PENDING)) {
    FeedRun<Mode>(emit, count, [&](int32_t i) {
      return __glVarrayBatchVertex(va, elements ? int32_t(elements[i]) : first + i);
    });
    emit.Finish();
    return;
  }
  const GlPrimMode pm = PrimModes[Mode];
  if (Mode != GL_POINTS) {
    va.batchMode = Mode;
    va.batchFirst = first;
    va.batchElements = elements;
  }
  int32_t done = 0, last = 0;
  while (done < count) {
    int32_t start = 0;
    if (done > 0) {
      // The carried vertices move to the front, behind the lead vertex.
      start = pm.carry;
      const int32_t moved = pm.carry - pm.lead;
      for (int32_t k = 0; k < moved; ++k) {
        const int32_t from = last - (moved - 1 - k), to = pm.lead + k;
        GlVertex *src = Copy(va, from, to);
        emit.Moved(src, __glVarrayBatchVertex(va, to));
      }
    }
    const int32_t n = std::min(va.batchSize, count - done);
    // Vertices the vertex cache carried over are compiled already.
    int32_t skip = 0;
    if (done == 0 && va.vertexCacheContinued && pm.carry)
      skip = std::min(Mode == GL_LINE_STRIP ? 1 : 2, n);
    va.batchPosition = first + done;
    if (n > skip) va.compileIndexed(gc, start + skip, first + done + skip, n - skip, elements);
    static_assert(__GL_VARRAY_BATCH_SIZE % 3 == 0, "batches of whole triangles");
    FeedRun<Mode>(emit, n, [&](int32_t i) { return __glVarrayBatchVertex(va, start + i); });
    last = start + n - 1;
    done += n;
  }
  emit.Finish();
}

}  // namespace

#define GL_DRAW_VERTEXES(Name, Emit, mode, lead, carry, minimum, multiple)            \
  void GLFASTCALL __glDrawVertexes_##Name(GlContext *gc, int32_t first, int32_t count, \
                                          const uint32_t *elements) {                  \
    Walk<varray::Emit, mode>(gc, first, count, elements);                              \
  }
GL_VARRAY_DRAW_MODES(GL_DRAW_VERTEXES)
#undef GL_DRAW_VERTEXES

#define GL_DRAW_VERTEXES_PROC(Name, Emit, mode, lead, carry, minimum, multiple) __glDrawVertexes_##Name,
const GlDrawVertexesProc __glDrawVertexesProcs[10] = {GL_VARRAY_DRAW_MODES(GL_DRAW_VERTEXES_PROC)};
#undef GL_DRAW_VERTEXES_PROC
