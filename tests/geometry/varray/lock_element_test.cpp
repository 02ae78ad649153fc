// glLockArraysVLX and glUnlockArraysVLX, glArrayElement's calls, and the
// batch buffer a context starts with.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/s_varray.h"
#include "tests/geometry/varray/varray_fixture.h"

namespace varray_test {
namespace {

class LockArrays : public VarrayTest {};

// Each step is one call, checked against the error it raises and the lock state it leaves. The
// steps run in order on one context, so each row starts from what the rows above left. A failing
// call leaves lockFirst and lockCount as they were. The "bad values while locked" row shows that a
// negative value is reported as GL_INVALID_VALUE before the already-locked check could raise
// GL_INVALID_OPERATION.
TEST_F(LockArrays, LocksOnceAndUnlocksOnce) {
  const GlVertexArrayMachine &va = gc->vertexArray;
  struct Step {
    const char *what;
    GLint first;
    GLsizei count;  // -2: unlock
    GLenum error;
    bool locked;
    int32_t lockFirst, lockCount;
  };
  const Step steps[] = {
      {"unlock unlocked", 0, -2, GL_INVALID_OPERATION, false, 0, 0},
      {"negative first", -1, 4, GL_INVALID_VALUE, false, 0, 0},
      {"negative count", 0, -1, GL_INVALID_VALUE, false, 0, 0},
      {"both negative", -1, -1, GL_INVALID_VALUE, false, 0, 0},
      {"lock", 3, 10, GL_NO_ERROR, true, 3, 10},
      {"lock again", 0, 4, GL_INVALID_OPERATION, true, 3, 10},
      {"bad values while locked", -1, 4, GL_INVALID_VALUE, true, 3, 10},
      {"unlock", 0, -2, GL_NO_ERROR, false, 0, 0},
      {"unlock again", 0, -2, GL_INVALID_OPERATION, false, 0, 0},
      {"empty lock", 7, 0, GL_NO_ERROR, true, 7, 0},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    // Reset before every call so the checks below see only what this call set: a success must mark
    // the vertex array dirty and leave validation pending, and a failure must leave dirtyMask at
    // 0.
    gc->beginMode = __GL_NOT_IN_BEGIN;
    gc->dirtyMask = 0;
    if (s.count == -2)
      glUnlockArraysVLX();
    else
      glLockArraysVLX(s.first, s.count);
    EXPECT_EQ(TakeError(), s.error);
    EXPECT_EQ(bool(va.flags & __GL_VARRAY_LOCKED), s.locked);
    // Unlocking resets both to 0, and a lock with count 0 still counts as locked, with lockFirst
    // 7.
    EXPECT_EQ(va.lockFirst, s.lockFirst);
    EXPECT_EQ(va.lockCount, s.lockCount);
    if (s.error == GL_NO_ERROR) {
      EXPECT_EQ(gc->beginMode, __GL_VALIDATE_PENDING);
      EXPECT_EQ(gc->dirtyMask, __GL_DIRTY_VERTEX_ARRAY);
    } else {
      EXPECT_EQ(gc->dirtyMask, 0u);
    }
  }
}

class BatchBuffer : public VarrayTest {};

// The expected sizes fit a vertex of 144 bytes: 8224 / 144 holds 57 whole vertices, and the loop
// checks that each of them has color pointing at its own colors[0].
TEST_F(BatchBuffer, ANewContextHoldsThirtyEightVerticesRoundedUp) {
  const GlVertexArrayMachine &va = gc->vertexArray;
  EXPECT_EQ(va.bufferBytes, 8224);
  EXPECT_EQ(BlockSize(va.buffer), 8224u);
  EXPECT_EQ(va.cursor, reinterpret_cast<uintptr_t>(va.buffer));
  EXPECT_EQ(gc->vcache.vertices, va.buffer);
  EXPECT_EQ(va.batchSize, 36);
  EXPECT_EQ(va.growSize, 4096);
  for (int i = 0; i < 8224 / 144; ++i)
    ASSERT_EQ(va.buffer[i].color, &va.buffer[i].colors[0]) << i;
}

TEST_F(BatchBuffer, GrowsInWholeStepsAndPointsTheCursorBeforeIt) {
  GlVertexArrayMachine &va = gc->vertexArray;
  struct Case {
    int32_t first, count, bytes;
  };
  // The expected sizes follow the count alone, rounded up to a multiple of growSize 4096 plus 32,
  // and never shrink: 57 * 144 = 8208 still fits 8224, 58 * 144 = 8352 grows to 12288 + 32, 100 *
  // 144 = 14400 grows to 16384 + 32, and the later count 10 keeps that size.
  const Case cases[] = {
      {0, 0, 8224},        {0, 38, 8224},       {5, 57, 8224},
      {0, 58, 12288 + 32}, {100, 100, 16384 + 32}, {0, 10, 16384 + 32},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ", " << c.count);
    va.lockFirst = c.first;  // a cursor before the buffer is always a lock's
    ASSERT_TRUE(AllocateVbuf(gc, c.first, c.count));
    EXPECT_EQ(va.bufferBytes, c.bytes);
    EXPECT_EQ(gc->vcache.vertices, va.buffer);
    // Array element lockFirst sits at buffer[0], and buffer[1] maps back to position first + 1.
    EXPECT_EQ(__glVarrayBatchVertex(va, c.first), va.buffer);
    EXPECT_EQ(__glVarrayBatchPosition(va, va.buffer + 1), c.first + 1);
    const int whole = c.bytes / 144;
    EXPECT_EQ(va.buffer[whole - 1].color, &va.buffer[whole - 1].colors[0]);
  }
}

// glArrayElement calls the enabled arrays' entries, vertex last.
std::vector<std::pair<std::string, const void *>> gElementCalls;
// Each tag records its name and the element pointer it was called with, so one template stands in
// for all six dispatch entries after a reinterpret_cast; the tag indexes kNames, so it must be 0
// to 5.
template <int Tag>
void GLENTRY Rec(const void *p) {
  static const char *const kNames[] = {"normal", "color", "texture", "index", "edge", "vertex"};
  gElementCalls.emplace_back(kNames[Tag], p);
}


class ArrayElement : public VarrayTest {};

TEST_F(ArrayElement, CallsTheEnabledArraysInTheirOrder) {
  GlDispatchState &d = gc->dispatch;
  d.Normal3fv = reinterpret_cast<GlProc_Normal3fv>(Rec<0>);
  d.Color4ubv = reinterpret_cast<GlProc_Color4ubv>(Rec<1>);
  d.TexCoord2sv = reinterpret_cast<GlProc_TexCoord2sv>(Rec<2>);
  d.Indexiv = reinterpret_cast<GlProc_Indexiv>(Rec<3>);
  d.EdgeFlagv = reinterpret_cast<GlProc_EdgeFlagv>(Rec<4>);
  d.Vertex3dv = reinterpret_cast<GlProc_Vertex3dv>(Rec<5>);
  static uint8_t normals[512], colors[512], tex[512], indices[512], edges[512], vertices[512];
  glNormalPointer(GL_FLOAT, 20, normals);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
  glTexCoordPointer(2, GL_SHORT, 6, tex);
  glIndexPointer(GL_INT, 0, indices);
  glEdgeFlagPointer(0, edges);
  glVertexPointer(3, GL_DOUBLE, 0, vertices);
  ASSERT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  // Element 3's addresses from the pointers above: normals at stride 20 give 3 * 20 = 60, tightly
  // packed four-byte colours give 3 * 4 = 12, shorts at stride 6 give 18, ints give 12, one-byte
  // edge flags give 3, and three doubles give 3 * 24 = 72.
  const std::vector<std::pair<std::string, const void *>> all = {
      {"normal", normals + 60},  {"color", colors + 12}, {"texture", tex + 18},
      {"index", indices + 12},   {"edge", edges + 3},    {"vertex", vertices + 72}};
  struct Case {
    std::vector<GLenum> arrays;
    std::vector<int> expected;  // of `all`
  };
  // The third case enables the arrays in reverse order yet expects the fixed order normal, color,
  // texture, index, edge, vertex.
  const Case cases[] = {
      {{}, {}},
      {{GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}, {0, 1, 5}},
      {{GL_EDGE_FLAG_ARRAY, GL_INDEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY,
        GL_NORMAL_ARRAY, GL_VERTEX_ARRAY},
       {0, 1, 2, 3, 4, 5}},
      {{GL_TEXTURE_COORD_ARRAY}, {2}},
  };
  for (const Case &c : cases) {
    // All six are disabled first so each case sees only its own enables.
    for (GLenum a : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY,
                     GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY})
      glDisableClientState(a);
    for (GLenum a : c.arrays) glEnableClientState(a);
    gElementCalls.clear();
    glArrayElement(3);
    std::vector<std::pair<std::string, const void *>> want;
    for (int i : c.expected) want.push_back(all[i]);
    EXPECT_EQ(gElementCalls, want);
    // No Begin check: inside glBegin/glEnd the same calls, no error.
    gElementCalls.clear();
    gc->beginMode = __GL_IN_BEGIN;
    glArrayElementEXT(3);
    gc->beginMode = __GL_NOT_IN_BEGIN;
    EXPECT_EQ(gElementCalls, want);
    EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  }
  // The list-compile table's forms are the same calls.
  gElementCalls.clear();
  // The last case left only the texture coordinate array enabled, so this call expects that one
  // entry; reordering the cases would change it.
  gc->listCompDispatch.ArrayElement(3);
  EXPECT_EQ(gElementCalls, (std::vector<std::pair<std::string, const void *>>{all[2]}));
}

// Arrays that never had a pointer call nothing.
TEST_F(ArrayElement, ArraysWithoutPointersCallNothing) {
  for (GLenum a : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY,
                   GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY})
    glEnableClientState(a);
  // The whole state is copied before the call, and only its current attributes are compared
  // afterwards.
  const GlState before = gc->state;
  glArrayElement(5);
  EXPECT_EQ(memcmp(&before.current, &gc->state.current, sizeof before.current), 0);
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace varray_test
