/*
 * Builds a test context whose primitive-assembly machines are the real ones, while its hand-off,
 * validation and lock procedures are the static recorders in PrimRecorders. The recorders reach
 * the fixture in use through the file-scope pointer `current`. run calls begin, then give once per
 * vertex, then end. Each recorder appends a PrimCall holding the vertex index then being given,
 * vertex ids decoded from obj.y, boundary bits, provoking vertex, stipple state and lock depth.
 * After every vertex and after glEnd, checkEdgesKept compares the boundary bit of each buffered
 * slot with givenEdge.
 */
#include "tests/geometry/prim/prim_fixture.h"

#include <gtest/gtest.h>
#include <string.h>

#include "core/s_nop.h"
#include "core/s_pick_steady.h"
#include "core/s_prim.h"
#include "geometry/s_prim.h"
#include "geometry/s_vertex.h"

namespace {
// Set by each constructor and cleared by the destructor. The recorders dereference it unchecked,
// so they may only run while a fixture lives, and only the last fixture constructed is recorded
// into.
PrimFixture *current;
// run replaces this with the vertex count, so calls made by glEnd read as coming at vertex
// `count`.
constexpr int kAtEnd = 1000000;  // `during` while glEnd runs
}  // namespace

// The recording procedures, reached through the fixture in use.
struct PrimRecorders {
  static void RenderPoint(GlContext *, GlVertex *v) {
    // The single vertex is passed as a one-element list through its address.
    current->record("renderPoint", &v, 1, false, false);
  }
  static void RenderLine(GlContext *, GlVertex *a, GlVertex *b) {
    GlVertex *list[2] = {a, b};
    current->record("renderLine", list, 2, false, false);
  }
  static void ClipLine(GlContext *, GlVertex *a, GlVertex *b) {
    GlVertex *list[2] = {a, b};
    current->record("clipLine", list, 2, false, false);
  }
  static void GLFASTCALL RenderTriangle(GlContext *, GlVertex *a, GlVertex *b, GlVertex *c) {
    GlVertex *list[3] = {a, b, c};
    current->record("renderTriangle", list, 3, true, true);
  }
  static void ClipTriangle(GlContext *, GlVertex *a, GlVertex *b, GlVertex *c, uint32_t orCodes) {
    GlVertex *list[3] = {a, b, c};
    current->record("clipTriangle", list, 3, true, true, true, orCodes);
  }
  static void ClipPolygon(GlContext *, GlVertex *first, int32_t count) {
    std::vector<GlVertex *> list;
    list.reserve(count);
    // The clipper receives consecutive slots starting at `first`, so the list is built by pointer
    // arithmetic.
    for (int32_t i = 0; i < count; ++i) list.push_back(first + i);
    current->record("clipPolygon", list.data(), count, true, false);
    for (GlVertex *v : list) {
      // The clipper relies on every colour pointer staying in its own record.
      EXPECT_TRUE(v->color == &v->colors[__GL_FRONTFACE] || v->color == &v->colors[__GL_BACKFACE])
          << "vertex " << PrimFixture::IdOf(v) << " in a batch of " << count;
      // This runs after recording and after the check, so the record and the check both see the
      // pointer as the assembler left it.
      if (current->paintBackColors) v->color = &v->colors[__GL_BACKFACE];
    }
  }
  static void DoPolygonClip(GlContext *, GlVertex **list, int32_t count, uint32_t orCodes) {
    current->record("__glDoPolygonClip", list, count, true, true, true, orCodes);
  }
  static void FullClipLine(GlContext *, GlVertex *a, GlVertex *b) {
    GlVertex *list[2] = {a, b};
    current->record("__glClipLine", list, 2, false, false);
  }
  template <int C>
  static uint32_t Validate(GlContext *, GlVertex *v, uint32_t needs) {
    // C is the size class, 0 to 3, matching the id % 4 that give packs into bits 14 and up of
    // `has`.
    current->recordValidate(C, v, needs);
    // Marks the needed parts as present and returns the whole word, as a real validator would.
    v->has |= needs;
    return v->has;
  }
  static void Lock(GlContext *gc) {
    // The caller is expected to raise the count before calling the lock procedure and to lower it
    // before unlocking, so an unnested hand-off sees 1 here and 0 at unlock.
    EXPECT_EQ(gc->renderLockCount, 1);
    current->lockCalls_++;
  }
  static void Unlock(GlContext *gc) {
    EXPECT_EQ(gc->renderLockCount, 0);
    current->unlockCalls_++;
  }
};

// The clippers primitive assembly calls by name: the test program is linked
// with these in their place (see CMakeLists.txt).
void WrappedDoPolygonClip(GlContext *gc, GlVertex **list, int32_t count, uint32_t orCodes) __asm__(
    "__wrap__Z17__glDoPolygonClipP9GlContextPP8GlVertexij");
// Forwards to the recorders so the record is labelled with the full clipper's name rather than the
// procs-table entry.
void WrappedDoPolygonClip(GlContext *gc, GlVertex **list, int32_t count, uint32_t orCodes) {
  PrimRecorders::DoPolygonClip(gc, list, count, orCodes);
}
void WrappedClipLine(GlContext *gc, GlVertex *a,
                     GlVertex *b) __asm__("__wrap__Z12__glClipLineP9GlContextP8GlVertexS2_");
void WrappedClipLine(GlContext *gc, GlVertex *a, GlVertex *b) {
  PrimRecorders::FullClipLine(gc, a, b);
}

// Owns a fresh context, installs each mode's begin procedure and the steady procedures, then picks
// the fast point and line-strip forms through setFrontNeeds(0).
PrimFixture::PrimFixture() : owned_(std::make_unique<GlContext>()), gc_(owned_.get()) {
  current = this;
  GlProcs &p = gc_->procs;
  p.beginPrim[GL_POINTS] = __glBeginPoints;
  p.beginPrim[GL_LINES] = __glBeginLines;
  p.beginPrim[GL_LINE_LOOP] = __glBeginLLoop;
  p.beginPrim[GL_LINE_STRIP] = __glBeginLStrip;
  p.beginPrim[GL_TRIANGLES] = __glBeginTriangles;
  p.beginPrim[GL_TRIANGLE_STRIP] = __glBeginTStrip;
  p.beginPrim[GL_TRIANGLE_FAN] = __glBeginTFan;
  p.beginPrim[GL_QUADS] = __glBeginQuads;
  p.beginPrim[GL_QUAD_STRIP] = __glBeginQStrip;
  p.beginPrim[GL_POLYGON] = __glBeginPolygon;
  p.endPrim = __glEndPrim;
  // A no-op until glBegin installs the mode's vertex procedure.
  p.primVertex = __glNopProc<GlVertexProc>();
  p.matValidate = __glNop1;
  p.primSteady[__GL_STEADY_LINES] = __glSecondLinesVertexLock;
  p.primSteady[__GL_STEADY_LLOOP] = __glSecondLLoopVertexLock;
  p.primSteady[__GL_STEADY_END_LLOOP] = __glSteadyEnd(__glEndLLoopLock);
  p.primSteady[__GL_STEADY_TFAN] = __glOtherTFanVertexLock;
  p.primSteady[__GL_STEADY_EVEN_TSTRIP] = __glEvenTStripVertexLock;
  p.primSteady[__GL_STEADY_ODD_TSTRIP] = __glOddTStripVertexLock;
  p.primSteady[__GL_STEADY_TRIANGLES] = __glThirdTrianglesVertexLock;
  p.primSteady[__GL_STEADY_QSTRIP] = __glFourthQStripVertexLock;
  p.primSteady[__GL_STEADY_QUADS] = __glFourthQuadsVertexLock;
  p.primSteady[__GL_STEADY_POLYGON] = __glPolygonVertexLock;
  p.primSteady[__GL_STEADY_END_POLYGON] = __glSteadyEnd(__glEndPolygonLock);
  setFrontNeeds(0);
  installRecorders();
}

// owned_ stays empty, so the borrowed context is never freed here.
PrimFixture::PrimFixture(GlContext *gc) : gc_(gc) {
  current = this;
  installRecorders();
}

void PrimFixture::installRecorders() {
  // Room for the record of a long run, kept from run to run.
  calls_.reserve(64);
  GlProcs &p = gc_->procs;
  p.renderPoint = PrimRecorders::RenderPoint;
  p.renderLine = PrimRecorders::RenderLine;
  p.clipLine = PrimRecorders::ClipLine;
  p.renderTriangle = PrimRecorders::RenderTriangle;
  p.clipTriangle = PrimRecorders::ClipTriangle;
  p.clipPolygon = PrimRecorders::ClipPolygon;
  p.validateVertex[0] = PrimRecorders::Validate<0>;
  p.validateVertex[1] = PrimRecorders::Validate<1>;
  p.validateVertex[2] = PrimRecorders::Validate<2>;
  p.validateVertex[3] = PrimRecorders::Validate<3>;
}

PrimFixture::~PrimFixture() { current = nullptr; }

void PrimFixture::setFrontNeeds(uint32_t needs) {
  GlProcs &p = gc_->procs;
  gc_->vertexBuffer.frontNeeds = needs;
  // For example, setFrontNeeds(0x18) selects __glPointLock and __glOtherLStripVertexLock;
  // setFrontNeeds(0) selects the fast forms.
  p.primSteady[__GL_STEADY_POINT] = needs ? __glPointLock : __glPointFastLock;
  p.primSteady[__GL_STEADY_LSTRIP] =
      needs ? __glOtherLStripVertexLock : __glOtherLStripVertexFastLock;
}

void PrimFixture::prepare(GLenum mode) {
  GlContext *gc = gc_;
  mode_ = mode;
  during_ = 0;
  flushed_ = false;
  calls_.clear();
  flags_.clear();
  lockCalls_ = unlockCalls_ = 0;
  // Reinstalled on every prepare, so the lockProc and unlockProc switches take effect on the next
  // run.
  gc->lockRenderBuffers = lockProc ? PrimRecorders::Lock : nullptr;
  gc->unlockRenderBuffers = unlockProc ? PrimRecorders::Unlock : nullptr;
  // run checks that the count comes back to this value.
  lockCountBefore_ = gc->renderLockCount;
  memset(gc->vertexBuffer.slots, 0, sizeof gc->vertexBuffer.slots);
  for (GlVertex &v : gc->vertexBuffer.slots) {
    // Zeroing would leave y at 0, which decodes as id 0. CoordOf(-1) makes IdOf give -1, so
    // checkEdgesKept skips unused slots.
    v.obj.y = CoordOf(-1);
    v.color = &v.colors[__GL_FRONTFACE];  // as the context's reset leaves them
  }
  gc->vertexBuffer.provoking = nullptr;
  // A line drawn before: only a restart shows 0.
  gc->lineStippleStarted = 1;
}

void PrimFixture::begin(GLenum mode) {
  prepare(mode);
  gc_->procs.beginPrim[mode](gc_);
}

GlVertex *PrimFixture::give(int id, uint32_t codes, bool edgeFlag) {
  GlContext *gc = gc_;
  GlVertex *v = gc->vertexBuffer.next;
  GlVertex *slots = gc->vertexBuffer.slots;
  // Only slots 0 to 15 exist. A null return stops run's vertex loop, but end still runs.
  if (v < slots || v >= slots + 16) {
    ADD_FAILURE() << "vertex " << id << ": next is outside the buffer";
    return nullptr;
  }
  during_ = id;
  // flags_ grows to cover this id, so givenEdge can look up any id given so far.
  if (size_t(id) >= flags_.size()) flags_.resize(id + 1);
  flags_[id] = edgeFlag;
  v->obj = {0.0f, CoordOf(id), 0.0f, 1.0f};
  // For example, id 5 gives size class 1 in bits 14 and up; Validate<1> then records "validate1".
  v->has = (uint32_t(id % 4) << 14) | __GL_HAS_CLIP | codes;  // size class by index
  // The vertex procedure takes the boundary bit from the current state.
  gc->state.current.edgeFlag = edgeFlag ? __GL_HAS_EDGEFLAG_BOUNDARY : 0;
  gc->procs.primVertex(gc, v);
  // The sixteenth slot of a polygon sends a batch off.
  if (mode_ == GL_POLYGON && v == slots + 15) flushed_ = true;
  checkEdgesKept("after a vertex");
  return v;
}

void PrimFixture::end() {
  GlContext *gc = gc_;
  during_ = kAtEnd;
  gc->procs.endPrim(gc);
  checkEdgesKept("after glEnd");
  // After glEnd, primVertex must be back at the no-op and endPrim at __glEndPrim.
  EXPECT_EQ(reinterpret_cast<void *>(gc->procs.primVertex), reinterpret_cast<void *>(&__glNop2));
  EXPECT_EQ(gc->procs.endPrim, &__glEndPrim);
}

const std::vector<PrimCall> &PrimFixture::run(const PrimRun &r) {
  begin(r.mode);
  for (int i = 0; i < r.count; ++i) {
    // Empty codes mean 0 for every vertex; empty flags mean every edge flag is on.
    if (!give(i, r.codes.empty() ? 0 : r.codes[i], r.flags.empty() || r.flags[i])) break;
  }
  end();
  for (PrimCall &c : calls_)
    if (c.during == kAtEnd) c.during = r.count;
  EXPECT_EQ(gc_->renderLockCount, lockCountBefore_);
  return calls_;
}

// Strips and fans mark every vertex as a boundary whatever its flag; only independent triangles,
// quads and polygons keep the given flag; points and lines keep none.
uint32_t PrimFixture::givenEdge(int id) const {
  switch (mode_) {
    case GL_TRIANGLES:
    case GL_QUADS:
    case GL_POLYGON:
      return flags_[id] ? __GL_HAS_EDGEFLAG_BOUNDARY : 0;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUAD_STRIP:
      return __GL_HAS_EDGEFLAG_BOUNDARY;
    default:
      return 0;
  }
}

void PrimFixture::checkEdgesKept(const char *when) {
  const GlVertex *slots = gc_->vertexBuffer.slots;
  for (int s = 0; s < 16; ++s) {
    const int id = IdOf(&slots[s]);
    if (id < 0) continue;
    // The first vertex of a long polygon hides its edge to the next batch.
    if (mode_ == GL_POLYGON && s == 0 && flushed_) continue;
    EXPECT_EQ(slots[s].has & __GL_HAS_EDGEFLAG_BOUNDARY, givenEdge(id))
        << "vertex " << id << " in slot " << s << " " << when << " " << during_;
  }
}

void PrimFixture::record(const char *kind, GlVertex *const *vertices, int count, bool edges,
                         bool provoking, bool hasOr, uint32_t orCodes) {
  GlContext *gc = gc_;
  // Nesting checks that the assembler's lock can be taken again from inside a hand-off.
  if (nestInHandOffs) __glRenderLock(gc);
  PrimCall c;
  c.during = during_;
  c.kind = kind;
  c.ids.reserve(count);
  for (int i = 0; i < count; ++i) {
    const GlVertex *v = vertices[i];
    const GlVertex *slots = gc->vertexBuffer.slots;
    // Vertices outside the buffer, such as copies made elsewhere, are recorded as -2.
    c.ids.push_back(v >= slots && v < slots + 16 ? IdOf(v) : -2);
    if (edges) c.edges += (v->has & __GL_HAS_EDGEFLAG_BOUNDARY) ? '1' : '0';
  }
  c.hasOr = hasOr;
  c.orCodes = orCodes;
  if (provoking) c.provoking = IdOf(gc->vertexBuffer.provoking);
  c.stipple = gc->lineStippleStarted;
  // Subtracts the nested lock taken above, so the depth is the one the assembler held.
  c.lockDepth = gc->renderLockCount - (nestInHandOffs ? 1 : 0);
  c.lockCalls = lockCalls_;
  calls_.push_back(std::move(c));
  // The rasterizer starts the stipple pattern with the first line it draws.
  gc->lineStippleStarted = 1;
  if (nestInHandOffs) __glRenderUnlock(gc);
}

void PrimFixture::recordValidate(int sizeClass, GlVertex *v, uint32_t needs) {
  PrimCall c;
  c.during = during_;
  // For example, size class 2 gives "validate2".
  c.kind = "validate" + std::to_string(sizeClass);
  c.ids.push_back(IdOf(v));
  c.needs = needs;
  // Not adjusted for nestInHandOffs: validation takes no nested lock here.
  c.lockDepth = gc_->renderLockCount;
  c.lockCalls = lockCalls_;
  calls_.push_back(std::move(c));
}
