/*
 * Test harness for generated triangle setups. SetUp builds a zeroed context with constant pools, a
 * code cache, a raster name space and small colour, depth and stencil buffers. It then emits two
 * pieces of x86 code into one executable page. The first is a stub span routine that copies the
 * setup's stack frame into gFrame, counts its calls in gReached, and resumes through
 * gc->setupContinuation with eax set to 1. The second is an entry wrapper that paints the stack
 * below itself with gPaint, then jumps to gTarget. Run drives a generated routine through that
 * wrapper under a chosen x87 control word, and Word reads frame words by their record offset.
 * Compute and Plane model in C++ the arithmetic the setup is expected to produce.
 */
#include "tests/codegen/setup/setup_fixture.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <utility>

#include "codegen/emitter/og.h"
#include "codegen/og_cache.h"
#include "codegen/og_pool_memory.h"
#include "codegen/raster/og_vertex_shape.h"
#include "core/s_context.h"
#include "fastraster/fr_setup_fixed.h"
#include "platform/kernel.h"
#include "raster/s_tri_coverage.h"
#include "tests/support/counting_imports.h"
#include "tests/support/exact_edge_model.h"

using namespace og;

namespace setup_test {

// One word per FrSpan word; the stub fills it from the setup's stack each time the fill is
// reached, and Run resets it to 0xCD bytes beforehand.
uint32_t gFrame[sizeof(FrSpan) / 4];
// Number of times the stub ran; SetUp sets it to 0.
int gReached;

namespace {

// The paint byte repeated in all four bytes, e.g. paint 0x5A gives 0x5A5A5A5A.
uint32_t gPaint;       // four paint bytes
// Read by the wrapper's indirect jump, so one wrapper serves whichever routine Run sets.
const void *gTarget;  // the routine the entry wrapper runs

}  // namespace

// The pitch is rounded up to a multiple of 4 bytes: width 3 at 2 bytes gives 6, rounded to 8
// bytes, or a 4-element pitch. A bottom-up buffer gets a negative pitch, with its base on the last
// row of memory.
void Buffer::Make(uint32_t width, uint32_t height, uint32_t size, bool bottomUp) {
  const uint32_t pitch = (width * size + 3) & ~3u;
  memory.assign(size_t(pitch) * height, 0);
  record.width = width;
  record.height = height;
  record.elementSize = size;
  record.pitchBytes = bottomUp ? -int32_t(pitch) : int32_t(pitch);
  record.pitch = record.pitchBytes / int32_t(size);
  record.base = bottomUp ? memory.data() + size_t(pitch) * (height - 1) : memory.data();
}

void SetupTest::SetUp() {
  // Both values are saved so TearDown can restore the poison and check that the imports balance.
  liveBefore = CountingImports::live();
  poisonBefore = __glSetupFramePoison;
  // calloc leaves every context field zero unless set below.
  gc = static_cast<GlContext *>(calloc(1, sizeof(GlContext)));
  ASSERT_NE(gc, nullptr);
  gc->imports = CountingImports::imports;
  ASSERT_TRUE(__glInitializeConstantPools(gc));
  GlConstants &k = gc->constants;
  __glSetCodeCacheSizes(gc);
  ASSERT_TRUE(__glInitializeCodeCache(gc));
  // Distinct factors, so that a swapped pair shows.
  k.depthMax = 65535.0f;
  k.redRescale = 31.0f, k.greenRescale = 63.0f, k.blueRescale = 15.0f, k.alphaRescale = 255.0f;
  __glPickVertexShape(gc);
  __glNSOpenSpace(&rasterNs);
  rasterNs.direct_map = 1;
  // The name space that Word and UseCompactedSpace ask for frame offsets.
  gc->rasterNameSpace = &rasterNs;

  // front2 is allocated here but not attached to the context.
  color.Make(64, 48, 2);
  depth.Make(64, 48, 2);
  stencil.Make(64, 48, 1);
  front2.Make(64, 48, 2);
  gc->frontBuffer.buf.drawableBuf = &color.record;
  // The shifts of a 5-6-5 pixel, matching the 2-byte colour buffer.
  gc->frontBuffer.redShift = 11, gc->frontBuffer.greenShift = 5, gc->frontBuffer.blueShift = 0;
  gc->drawBuffer = gc->front = &gc->frontBuffer;
  gc->depthBuffer.buf.drawableBuf = &depth.record;
  gc->stencilBuffer.buf.drawableBuf = &stencil.record;
  gc->state.depth.testFunc = GL_LESS;
  gc->state.depth.writeEnable = 1;
  gc->modes.rgbMode = 1;
  gc->polygon.shader.modeFlags = __GL_SHADE_RGB;

  // The stub span routine.
  stub = static_cast<uint8_t *>(
      VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  ASSERT_NE(stub, nullptr);
  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, stub, stub + 4096);
  // Stub: it copies sizeof gFrame / 4 dwords upward from esp into gFrame, which captures the frame
  // the setup built before jumping to the fill. It then increments gReached and leaves through
  // setupContinuation with eax = 1.
  uint8_t *cb = stub;
  const auto e = [&](OgCode *c) { cb = emit_code(&gc->ogs, cb, c); };
  e(mov(&gc->ogs, esi, esp));
  e(mov(&gc->ogs, edi, value(&gc->ogs, int32_t(uintptr_t(gFrame)))));
  e(mov(&gc->ogs, ecx, value(&gc->ogs, int32_t(sizeof gFrame / 4))));
  e(rep(&gc->ogs));
  e(movsd(&gc->ogs));
  e(inc(&gc->ogs, mem(&gc->ogs, value(&gc->ogs, int32_t(uintptr_t(&gReached))), nullptr, nullptr, 1)));
  e(mov(&gc->ogs, eax, value(&gc->ogs, 1)));
  e(jmpi(&gc->ogs, mem(&gc->ogs, value(&gc->ogs, int32_t(uintptr_t(&gc->setupContinuation))), nullptr, nullptr, 1)));
  // The entry wrapper: paints the stack the setup's frame will take with
  // gPaint, then jumps to gTarget with every register as it came, so that
  // words the setup leaves alone hold the paint whatever the harness wrote
  // below itself.
  entry = stub + 2048;
  og_buffer(&gc->ogs, entry, stub + 4096);
  cb = entry;
  OgCode *again = label(&gc->ogs);
  e(push(&gc->ogs, edi));
  e(push(&gc->ogs, ecx));
  e(push(&gc->ogs, eax));
  // edi = esp - 2048 after the three pushes; 512 dword stores then paint exactly the 2048 bytes
  // below those pushes, and the pops leave the paint intact.
  e(lea(&gc->ogs, edi, mem2(&gc->ogs, value(&gc->ogs, -2048), esp)));
  e(mov(&gc->ogs, ecx, value(&gc->ogs, 512)));
  e(mov(&gc->ogs, eax, mem(&gc->ogs, value(&gc->ogs, int32_t(uintptr_t(&gPaint))), nullptr, nullptr, 1)));
  // The loop label is bound here, so the jne repeats only the store, the add and the dec.
  resolve(&gc->ogs, again, cb);
  e(mov(&gc->ogs, mem2(&gc->ogs, nullptr, edi), eax));
  e(add(&gc->ogs, edi, value(&gc->ogs, 4)));
  e(dec(&gc->ogs, ecx));
  e(jne(&gc->ogs, again));
  e(pop(&gc->ogs, eax));
  e(pop(&gc->ogs, ecx));
  e(pop(&gc->ogs, edi));
  e(jmpi(&gc->ogs, mem(&gc->ogs, value(&gc->ogs, int32_t(uintptr_t(&gTarget))), nullptr, nullptr, 1)));
  // Any failed emit is recorded in ogs.failure.
  ASSERT_EQ(gc->ogs.failure, nullptr);
  // Every setup under test hands its span to the stub.
  gc->procs.fillTriangleSpans = stub;
  memset(vertices, 0, sizeof vertices);
  // Four distinct colours: i = 0 gives (0.225, 0.5, 0.25, 1.0) and i = 3 gives (0.9, 0.2, 0.625,
  // 0.4). Each is kept both behind the vertex's colour pointer and as a copy in colors[0].
  for (int i = 0; i < 4; i++) {
    colors[i] = {0.25f * float(i + 1) * 0.9f, 0.5f - 0.1f * float(i), 0.125f * float(i + 2),
                 1.0f - 0.2f * float(i)};
    vertices[i].color = &colors[i];
    vertices[i].colors[0] = colors[i];
  }
  gReached = 0;
}

void SetupTest::TearDown() {
  // Releasing the code cache and pools before the count check lets a leak through the counting
  // imports show up as a failure.
  __glSetupFramePoison = poisonBefore;
  if (stub) VirtualFree(stub, 0, MEM_RELEASE);
  if (gc) {
    __glReleaseCodeCache(gc);
    og_free_pools(&gc->ogs);
    free(gc);
  }
  EXPECT_EQ(CountingImports::live(), liveBefore);
}

// Only the window position is set, with w = 1; every other vertex field keeps what it held.
GlVertex *SetupTest::Vertex(int i, float x, float y, float z) {
  GlVertex *v = &vertices[i];
  v->window = {x, y, z, 1.0f};
  return v;
}

// Returns 0xDEAD when no routine is generated; otherwise it returns the routine's eax, which the
// stub sets to 1 when the fill was reached. gFrame is filled with 0xCD first, so a run that never
// reaches the stub leaves it unchanged. The caller's control word is saved and restored around the
// call. The checks require the routine to leave that control word in place and to hand a back in
// edx.
uint32_t SetupTest::Run(GlVertex *a, GlVertex *b, GlVertex *c, uint16_t cw) {
  void *code = Generate(spanlet);
  EXPECT_NE(code, nullptr);
  if (code == nullptr) return 0xDEAD;
  memset(gFrame, 0xCD, sizeof gFrame);
  uint16_t saved;
  asm volatile("fnstcw %0" : "=m"(saved));
  asm volatile("fldcw %0" : : "m"(cw));
  gPaint = paint * 0x01010101u;
  // The checking build's setups fill their frame first: with the paint, so
  // that words the setup leaves alone hold it in every build.
  __glSetupFramePoison = gPaint;
  gTarget = code;
  const OgCallResult r =
      RunFastChecked(entry, uint32_t(uintptr_t(gc)), uint32_t(uintptr_t(a)),
                     {uint32_t(uintptr_t(b)), uint32_t(uintptr_t(c))});
  asm volatile("fldcw %0" : : "m"(saved));
  EXPECT_EQ(r.fpuEnvironment[0], cw) << "the caller's control word";
  EXPECT_EQ(r.edx, uint32_t(uintptr_t(a))) << "edx kept";
  return r.eax;
}

// The name space turns a record offset into a byte offset in the frame, which is divided by 4 to
// index gFrame.
uint32_t SetupTest::Word(size_t id) const {
  const uint32_t at = __glNSWhereIs(const_cast<OgNameSpace *>(&rasterNs), uint32_t(id), 4);
  return gFrame[at / 4];
}

float SetupTest::FloatWord(size_t id) const { return FrBitsFloat(Word(id)); }

// Reopens the space and asks for words in a fixed order, so placement follows it. Each of the
// twelve blocks asks for six consecutive words, 24 bytes, before the next block starts. The space
// is closed at the end.
void SetupTest::UseCompactedSpace() {
  __glNSOpenSpace(&rasterNs);
  // The walker first, in record order; then the blocks, last one first,
  // each kept whole.
  for (size_t id = offsetof(FrSpan, iyTop); id <= offsetof(FrSpan, direction); id += 4)
    __glNSWhereIs(&rasterNs, uint32_t(id), 4);
  const size_t blocks[] = {offsetof(FrSpan, pixel2), offsetof(FrSpan, q), offsetof(FrSpan, t),
                           offsetof(FrSpan, s),      offsetof(FrSpan, a), offsetof(FrSpan, b),
                           offsetof(FrSpan, g),      offsetof(FrSpan, r), offsetof(FrSpan, z),
                           offsetof(FrSpan, sbuf),   offsetof(FrSpan, zbuf),
                           offsetof(FrSpan, pixel)};
  for (size_t b : blocks)
    for (size_t w = 0; w < 6; w++) __glNSWhereIs(&rasterNs, uint32_t(b + 4 * w), 4);
  for (size_t id : {offsetof(FrSpan, sizeMeasure), offsetof(FrSpan, fracOneLong),
                    offsetof(FrSpan, fracOneShort), offsetof(FrSpan, fracOneLower),
                    offsetof(FrSpan, texImage), offsetof(FrSpan, x), offsetof(FrSpan, y)})
    __glNSWhereIs(&rasterNs, uint32_t(id), 4);
  __glNSCloseSpace(&rasterNs);
}

namespace {

// The adjusted coordinate; false outside [4096, 8192).
bool Adjust(float v, float *out) {
  *out = v + 0.5f;
  // *out is written even when the coordinate is rejected.
  return __glNearCoordinate(*out);
}

}  // namespace

// The generic fill's single-precision arithmetic, rounded to nearest (the
// compiled code's SSE maths is that), and the edges' exact walk.
Reference Compute(const GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) {
  (void)gc;
  // Rejected when any coordinate is out of range, when the exact area is zero, or when top and
  // bottom share an integer row.
  Reference r;
  struct P {
    GlVertex *v;
    float x, y;
  } p[3] = {{a, 0, 0}, {b, 0, 0}, {c, 0, 0}};
  for (P &q : p) {
    if (!Adjust(q.v->window.x, &q.x) || !Adjust(q.v->window.y, &q.y)) {
      r.rejected = true;
      return r;
    }
  }
  const auto less = [](const P &u, const P &w) {
    // All adjusted coordinates are positive, so comparing their bit patterns as integers orders
    // them the same as comparing the floats. Ties keep their order, since the comparison is
    // strict.
    return int32_t(FrFloatBits(u.y)) < int32_t(FrFloatBits(w.y));
  };
  // sort2(b, a), sort2(c, a), sort2(b, c): a top, c middle, b bottom.
  if (less(p[1], p[0])) std::swap(p[1], p[0]);
  if (less(p[2], p[0])) std::swap(p[2], p[0]);
  if (less(p[1], p[2])) std::swap(p[1], p[2]);
  const P &t = p[0], &bo = p[1], &m = p[2];
  r.top = t.v, r.bottom = bo.v, r.middle = m.v;
  const float dxL = bo.x - t.x, dyL = bo.y - t.y, dxU = m.x - t.x, dyU = m.y - t.y;
  // Coverage from the exact area and edges; the planes from the exact area
  // rounded to single precision.
  const auto units = [](float v) { return int64_t(double(v) * 2048.0); };
  // A cross product in units squared; each difference is below 2^23, so each product stays below
  // 2^46 and fits in int64.
  const int64_t exact = (units(bo.x) - units(t.x)) * (units(bo.y) - units(m.y)) -
                        (units(bo.y) - units(t.y)) * (units(bo.x) - units(m.x));
  if (exact == 0) {
    r.rejected = true;
    return r;
  }
  // Dividing by 2048 squared returns to square pixels with one rounding to float, and the sign of
  // the exact product gives the direction.
  r.area = float(double(exact) / 4194304.0);
  r.direction = exact < 0 ? -1 : 1;
  r.iyTop = FrIntegerPart(t.y);
  r.iyBottom = FrIntegerPart(bo.y);
  r.iyMiddle = FrIntegerPart(m.y);
  if (r.iyTop == r.iyBottom) {
    r.rejected = true;
    return r;
  }
  volatile float yPreTop = FrBitsFloat(uint32_t(r.iyTop << 11) + 0x45C00800u) - t.y;
  // The long edge runs top to bottom, the upper edge top to middle, and the lower edge middle to
  // bottom.
  const edge_model::Edge edges[3] = {edge_model::Edge::Of(t.x, t.y, bo.x, bo.y),
                                     edge_model::Edge::Of(t.x, t.y, m.x, m.y),
                                     edge_model::Edge::Of(m.x, m.y, bo.x, bo.y)};
  const int32_t rows[3] = {r.iyTop, r.iyTop, r.iyMiddle};
  r.walked[0] = true;
  // A flat top (iyMiddle == iyTop) leaves the upper edge unwalked, and a flat bottom leaves the
  // lower edge unwalked; their fields stay at their defaults.
  r.walked[1] = r.iyMiddle != r.iyTop;
  r.walked[2] = r.iyBottom != r.iyMiddle;
  for (int e = 0; e < 3; e++) {
    if (!r.walked[e]) continue;
    const edge_model::Edge &edge = edges[e];
    r.dx[e] = edge.Little();
    r.dxCarry[e] = r.dx[e] + 1;
    r.ix[e] = edge.Column(rows[e] + 6144) - 6144;
    r.frac[e] = uint32_t(edge.Frac(rows[e] + 6144));
    r.dfrac[e] = edge.DFrac();
    r.fracOne[e] = edge.One();
  }
  volatile float recip = 1.0f / r.area;
  // For negative direction each ix is first decremented, then negated together with dx and dxCarry
  // below. An ix of 10 is kept as 9 in ixLongBeforeNegation and stored as -9.
  if (r.direction < 0)
    for (int e = 0; e < 3; e++) r.ix[e]--;
  // These copies keep the long edge's values before negation, as Plane uses them.
  r.ixLongBeforeNegation = r.ix[0];
  r.dxLongTrue = r.dx[0];
  r.dxLongCarryTrue = r.dxCarry[0];
  r.xTop = t.x, r.yTop = t.y;
  r.xPre = FrBitsFloat(uint32_t(r.ix[0] << 11) + 0x45C00800u) - t.x;
  r.yPre = yPreTop;
  // Edge deltas divided by the area, which turns them into the gradient factors Plane combines.
  r.dxL = dxL * recip, r.dyL = dyL * recip, r.dxU = dxU * recip, r.dyU = dyU * recip;
  if (r.direction < 0) {
    for (int e = 0; e < 3; e++) {
      r.ix[e] = -r.ix[e];
      r.dx[e] = -r.dx[e];
      r.dxCarry[e] = -r.dxCarry[e];
    }
  }
  return r;
}

// Derives a plane from a value at the top, bottom and middle vertices. d1 runs along the long edge
// and d2 along the upper edge. dx and dy are the per-pixel steps, and edge is the value
// pre-stepped to the first sample. The row step adds dxLongTrue columns of dx, following the long
// edge. A constant value gives d1 = d2 = 0, so dx = dy = 0 and edge = top.
PlaneModel Plane(const Reference &r, double top, double bottom, double middle) {
  const double d1 = bottom - top, d2 = middle - top;
  PlaneModel p;
  p.dx = d2 * r.dyL - d1 * r.dyU;
  const double dy = d1 * r.dxU - d2 * r.dxL;
  p.edge = top + p.dx * r.xPre + dy * r.yPre;
  p.dy = dy + double(r.dxLongTrue) * p.dx;
  return p;
}

}  // namespace setup_test
