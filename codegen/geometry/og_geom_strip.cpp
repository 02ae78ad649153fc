// The generated triangle-strip drawer: the twin of the C strip walk for the
// current state, with the context's and the slots' addresses built in. The
// batch buffer's address (`cursor`) is read at run time, since the vertex
// cache moves it from piece to piece without a new pick.
#include <stddef.h>

#include <initializer_list>

#include "codegen/emitter/og.h"
#include "codegen/og_cache.h"
#include "codegen/emitter/og_dump.h"
#include "codegen/geometry/og_geom.h"
#include "codegen/og_gen.h"
#include "core/context.h"
#include "core/gl_assert.h"
#include "geometry/s_prim.h"
#include "geometry/s_varray_draw.h"
#include "raster/s_shader.h"

using namespace og;

namespace {

// Frame words, addressed through ebp.
enum FrameWord : int32_t {
  kCount, kFirst, kElements, kChunk, kCur, kBase, kCarried, kIdx, kEnd, kNewest, kCursor,
  kSkip, kSpare, kVarCount
};
constexpr int32_t kFrame = 4 * kVarCount;
// Above the five pushes lie the return address, `count` and `elements`.
constexpr int32_t kArgCount = 24, kArgElements = 28;

struct Gen : OgGen {
  OgCode *Var(FrameWord v) { return mem2(&gc->ogs, value(&gc->ogs, 4 * v), ebp); }
  OgCode *Has(OgCode *vertex) { return At(vertex, int32_t(offsetof(GlVertex, has))); }
};

// dst = cursor + src x the size of a vertex (src is lost).
void VertexAt(Gen &g, OgCode *dst, OgCode *src) {
  OgState *const ogs = &g.gc->ogs;
  g.cb = scaleby(ogs, g.cb, dst, src, sizeof(GlVertex));
  g.E(add(ogs, dst, g.Var(kCursor)));
}

// The vertex of strip place ebx into edx: idx[i] or i.
void NewVertex(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *direct = near_label(ogs), *have = near_label(ogs);
  g.E(mov(ogs, eax, g.Var(kIdx)));
  g.E(test(ogs, eax, eax));
  g.E(je(ogs, direct));
  g.E(mov(ogs, eax, mem(ogs, nullptr, eax, ebx, 4)));
  g.E(jmp(ogs, have));
  g.Place(direct);
  g.E(mov(ogs, eax, ebx));
  g.Place(have);
  VertexAt(g, edx, eax);
}

// target(gc, esi, edi, edx), fastcall.
void CallTriangle(Gen &g, OgCode *target) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(push(ogs, edx));
  g.E(push(ogs, edi));
  g.E(mov(ogs, edx, esi));
  g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(gc)))));
  g.E(call(ogs, target));
}

// One triangle (esi, edi, edx): boundary bit, provoking vertex, then the
// render procedure, the clip hand-off or nothing.
void Triangle(Gen &g, OgCode *done) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  OgCode *mixed = near_label(ogs);
  // Every edge of a strip is a boundary edge, in every polygon mode, as the
  // C walk marks them.
  g.E(or_(ogs, g.Has(edx), g.V(int32_t(__GL_HAS_EDGEFLAG_BOUNDARY))));
  g.E(mov(ogs, g.Var(kNewest), edx));
  g.E(mov(ogs, g.Abs(&gc->vertexBuffer.provoking), edx));
  g.E(xor_(ogs, eax, eax));
  g.E(mov(ogs, g.Abs(&gc->lineStippleStarted), al));
  g.E(mov(ogs, eax, g.Has(esi)));
  g.E(mov(ogs, ecx, eax));
  g.E(or_(ogs, eax, g.Has(edi)));
  g.E(and_(ogs, ecx, g.Has(edi)));
  g.E(or_(ogs, eax, g.Has(edx)));
  g.E(and_(ogs, ecx, g.Has(edx)));
  g.E(test(ogs, eax, g.V(int32_t(__GL_PRIM_CLIP_MASK))));
  g.E(jne(ogs, mixed));
  CallTriangle(g, g.Abs(&gc->procs.renderTriangle));
  g.E(jmp(ogs, done));
  g.Place(mixed);
  g.E(test(ogs, ecx, g.V(int32_t(__GL_PRIM_CLIP_MASK))));
  g.E(jne(ogs, done));
  CallTriangle(g, named_label(ogs, "__glDoClipTriangle",
                              reinterpret_cast<const void *>(&__glDoClipTriangle)));
}

// Compile pending: the pending primitive, the carried pair and the compile
// of this batch's elements.
void CompileBatch(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  GlVertexArrayMachine &va = gc->vertexArray;
  OgCode *later = label(ogs), *clamp = near_label(ogs), *clamped = near_label(ogs);
  OgCode *noSkip = near_label(ogs), *skipSet = near_label(ogs), *noCompile = near_label(ogs);
  g.E(mov(ogs, eax, g.Var(kCur)));
  g.E(cmp(ogs, eax, g.Var(kFirst)));
  g.E(jne(ogs, later));
  // First pass.
  g.E(mov(ogs, g.Var(kBase), g.V(0)));
  g.E(mov(ogs, g.Var(kIdx), g.V(0)));
  g.E(mov(ogs, eax, g.Abs(&va.batchSize)));
  g.E(mov(ogs, g.Var(kChunk), eax));
  g.E(mov(ogs, g.Abs(&va.batchMode), g.V(GL_TRIANGLE_STRIP)));
  g.E(mov(ogs, eax, g.Var(kFirst)));
  g.E(mov(ogs, g.Abs(&va.batchFirst), eax));
  g.E(mov(ogs, eax, g.Var(kElements)));
  g.E(mov(ogs, g.Abs(&va.batchElements), eax));
  // The vertex cache may have compiled the first two already.
  g.E(mov(ogs, g.Var(kSkip), g.V(0)));
  g.E(movzx(ogs, eax, g.Abs(&va.vertexCacheContinued)));
  g.E(test(ogs, eax, eax));
  g.E(je(ogs, noSkip));
  g.E(mov(ogs, g.Var(kSkip), g.V(2)));
  g.Place(noSkip);
  g.E(jmp(ogs, clamp));
  // Later passes: the last two records of the previous batch go to slots 0
  // and 1, each copy's colour pointer aimed at its own front colour.
  g.Place(later);
  g.E(mov(ogs, g.Var(kSkip), g.V(0)));
  g.E(mov(ogs, edi, g.Abs(&va.cursor)));
  g.E(mov(ogs, eax, g.Var(kCarried)));
  g.E(add(ogs, eax, g.Var(kChunk)));
  g.E(sub(ogs, eax, g.V(2)));
  g.cb = scaleby(ogs, g.cb, esi, eax, sizeof(GlVertex));
  g.E(add(ogs, esi, edi));
  g.E(mov(ogs, ecx, g.V(int32_t(2 * sizeof(GlVertex) / 4))));
  g.E(rep(ogs));
  g.E(movsd(ogs));
  g.E(mov(ogs, edi, g.Abs(&va.cursor)));
  for (int32_t slot = 0; slot < 2; slot++) {
    const int32_t at = slot * int32_t(sizeof(GlVertex));
    g.E(lea(ogs, eax, g.At(edi, at + int32_t(offsetof(GlVertex, colors)))));
    g.E(mov(ogs, g.At(edi, at + int32_t(offsetof(GlVertex, color))), eax));
  }
  g.E(mov(ogs, g.Var(kCarried), g.V(2)));
  // chunk = min(chunk, count), skip = min(skip, chunk).
  g.Place(clamp);
  g.E(mov(ogs, eax, g.Var(kChunk)));
  g.E(cmp(ogs, eax, g.Var(kCount)));
  g.E(jle(ogs, clamped));
  g.E(mov(ogs, eax, g.Var(kCount)));
  g.E(mov(ogs, g.Var(kChunk), eax));
  g.Place(clamped);
  g.E(cmp(ogs, eax, g.Var(kSkip)));
  g.E(jge(ogs, skipSet));
  g.E(mov(ogs, g.Var(kSkip), eax));
  g.Place(skipSet);
  // The batch's first element, for the clippers.
  g.E(mov(ogs, eax, g.Var(kCur)));
  g.E(mov(ogs, g.Abs(&va.batchPosition), eax));
  // compileIndexed(gc, carried + skip, cur + skip, chunk - skip, elements)
  g.E(mov(ogs, eax, g.Var(kChunk)));
  g.E(sub(ogs, eax, g.Var(kSkip)));
  g.E(jle(ogs, noCompile));
  g.E(push(ogs, g.Var(kElements)));
  g.E(push(ogs, eax));
  g.E(mov(ogs, eax, g.Var(kCur)));
  g.E(add(ogs, eax, g.Var(kSkip)));
  g.E(push(ogs, eax));
  g.E(mov(ogs, edx, g.Var(kCarried)));
  g.E(add(ogs, edx, g.Var(kSkip)));
  g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(gc)))));
  g.E(call(ogs, g.Abs(&va.compileIndexed)));
  g.Place(noCompile);
}

// The triangles of one batch: places base .. base + carried + chunk - 1,
// parity counted from base, so a locked strip from any `first` keeps its
// winding.
void DrawBatch(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  OgCode *direct = near_label(ogs), *have = near_label(ogs);
  OgCode *loop = label(ogs), *done = label(ogs);
  g.E(mov(ogs, eax, g.Abs(&gc->vertexArray.cursor)));
  g.E(mov(ogs, g.Var(kCursor), eax));
  g.E(mov(ogs, ebx, g.Var(kBase)));
  g.E(mov(ogs, eax, g.Var(kIdx)));
  g.E(test(ogs, eax, eax));
  g.E(je(ogs, direct));
  g.E(mov(ogs, ebx, g.At(eax, 0)));
  g.E(mov(ogs, eax, g.At(eax, 4)));
  g.E(jmp(ogs, have));
  g.Place(direct);
  g.E(lea(ogs, eax, g.At(ebx, 1)));
  g.Place(have);
  VertexAt(g, edi, eax);
  VertexAt(g, esi, ebx);
  g.E(or_(ogs, g.Has(esi), g.V(int32_t(__GL_HAS_EDGEFLAG_BOUNDARY))));
  g.E(or_(ogs, g.Has(edi), g.V(int32_t(__GL_HAS_EDGEFLAG_BOUNDARY))));
  g.E(mov(ogs, g.Var(kNewest), edi));
  g.E(mov(ogs, ebx, g.Var(kBase)));
  g.E(mov(ogs, eax, ebx));
  g.E(add(ogs, eax, g.Var(kCarried)));
  g.E(add(ogs, eax, g.Var(kChunk)));
  g.E(mov(ogs, g.Var(kEnd), eax));
  g.E(add(ogs, ebx, g.V(2)));
  g.E(cmp(ogs, ebx, eax));
  g.E(jge(ogs, done));
  // Unrolled by two: the even place takes the previous newest vertex as the
  // second, the odd place as the first.
  g.Place(loop);
  for (OgCode *slot : {edi, esi}) {
    OgCode *next = label(ogs);
    g.E(mov(ogs, slot, g.Var(kNewest)));
    NewVertex(g);
    g.E(inc(ogs, ebx));
    Triangle(g, next);
    g.Place(next);
    g.E(cmp(ogs, ebx, g.Var(kEnd)));
    g.E(jge(ogs, done));
  }
  g.E(jmp(ogs, loop));
  g.Place(done);
}

void Emit(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  OgCode *batch = label(ogs), *draw = label(ogs), *exit = label(ogs);
  for (OgCode *r : {esi, edi, ebx, ecx, ebp}) g.E(push(ogs, r));
  g.E(mov(ogs, g.Abs(&gc->drawVertexesStack), esp));
  g.E(mov(ogs, eax, g.At(esp, kArgCount)));
  g.E(mov(ogs, ecx, g.At(esp, kArgElements)));
  g.E(sub(ogs, esp, g.V(kFrame)));
  g.E(and_(ogs, esp, g.V(-8)));
  g.E(mov(ogs, ebp, esp));
  g.E(cmp(ogs, eax, g.V(3)));
  g.E(jl(ogs, exit));
  g.E(mov(ogs, g.Var(kCount), eax));
  g.E(mov(ogs, g.Var(kChunk), eax));
  g.E(mov(ogs, g.Var(kFirst), edx));
  g.E(mov(ogs, g.Var(kCur), edx));
  g.E(mov(ogs, g.Var(kBase), edx));
  g.E(mov(ogs, g.Var(kElements), ecx));
  g.E(mov(ogs, g.Var(kIdx), ecx));
  g.E(mov(ogs, g.Var(kCarried), g.V(0)));
  g.Place(batch);
  g.E(test(ogs, g.Abs(&gc->vertexArray.flags), g.V(int32_t(__GL_VARRAY_COMPILE_PENDING))));
  g.E(je(ogs, draw));
  CompileBatch(g);
  g.Place(draw);
  DrawBatch(g);
  g.E(mov(ogs, eax, g.Var(kChunk)));
  g.E(add(ogs, g.Var(kCur), eax));
  g.E(sub(ogs, g.Var(kCount), eax));
  g.E(jg(ogs, batch));
  g.Place(exit);
  g.E(mov(ogs, esp, g.Abs(&gc->drawVertexesStack)));
  for (OgCode *r : {ebp, ecx, ebx, edi, esi}) g.E(pop(ogs, r));
  g.E(retn(ogs, g.V(8)));
}

}  // namespace

uint32_t __glDrawVerticesKey1(const GlContext *gc) {
  const uint32_t flags = gc->polygon.shader.modeFlags;
  const GlPolygonMachine &poly = gc->polygon;
  uint32_t key = GL_TRIANGLE_STRIP | 0x100u;
  if (flags & __GL_SHADE_ITERATE_COLOR) key |= 0x10u;
  if (flags & __GL_SHADE_SMOOTH_LIGHT) key |= 0x20u;
  if (flags & __GL_SHADE_FOG) key |= 0x40u;
  if (poly.mode[__GL_FRONTFACE_INDEX] != __GL_POLYGON_MODE_FILL ||
      poly.mode[__GL_BACKFACE_INDEX] != __GL_POLYGON_MODE_FILL)
    key |= 0x80u;
  return key;
}

uint32_t __glDrawVerticesKey2(const GlContext *gc) { return uint32_t(gc->vertexArray.cursor); }

void *__glGenerateDrawVerticesVcache(GlContext *gc, GLenum mode, GLbool8) {
  __GL_ASSERT(mode == GL_TRIANGLE_STRIP, "mode == GL_TRIANGLE_STRIP", "og_geom");
  if (mode != GL_TRIANGLE_STRIP) return nullptr;
  void *space = nullptr;
  OgCodeCache *cache = &gc->drawVertexesCache;
  if (__glAllocCodeSpace(cache, __glDrawVerticesKey1(gc), __glDrawVerticesKey2(gc), nullptr,
                         &space))
    return space;
  og_warmup(&gc->ogs);
  uint8_t *const start = static_cast<uint8_t *>(space);
  og_buffer(&gc->ogs, start, start + gc->constants.drawVertexesCacheSize);
  Gen g{{gc, start}};
  Emit(g);
  if (gc->ogs.failure) {
    // The caller keeps the C walk.
    __glFreeCodeSpace(cache, space);
    return nullptr;
  }
  og_dump(&gc->ogs, "drawVertexes", start, uint32_t(g.cb - start));
  return space;
}
