// Window coordinates of the generated routine against the C compile, bit for
// bit: the render procedures take them as they stand, so a vertex drawn by
// arrays or the vertex cache must land on the same window x, y, z and 1/w
// as the same vertex through glBegin/glEnd, or a later pass with GL_EQUAL
// misses its pixels. A table of composites (perspective ones first), every
// vertex layout and size, with and without user planes, in array and in
// vertex-cache mode, over vertices inside and outside the volume and with
// w of one, zero, below zero, infinite and not a number.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <string>

#include "geometry/s_prim.h"
#include "tests/codegen/compile/compile_fixture.h"

namespace compile_test {
namespace {

constexpr int kVertices = 40;

struct Composite {
  const char *name;
  uint32_t type;  // of the composite the state gives
  std::function<void()> set;
};

// Object coordinates reach from -3 to 3: under the perspective composites
// the points lie 1 to 7 units before the eye, some beyond the sides.
const Composite kComposites[] = {
    {"frustum, rotated", __GL_MT_GENERAL,
     [] {
       glMatrixMode(GL_PROJECTION);
       glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
       glMatrixMode(GL_MODELVIEW);
       glTranslatef(0.1f, -0.2f, -4.0f);
       glRotatef(25.0f, 1.0f, 0.5f, 0.0f);
     }},
    {"frustum off centre, scaled", __GL_MT_GENERAL,
     [] {
       glMatrixMode(GL_PROJECTION);
       glFrustum(-0.6, 0.8, -0.5, 0.7, 0.5, 20.0);
       glMatrixMode(GL_MODELVIEW);
       glTranslatef(0.3f, 0.1f, -4.5f);
       glScalef(1.3f, 0.7f, 0.9f);
     }},
    {"loaded projective", __GL_MT_GENERAL,
     [] {
       const GLfloat m[16] = {1.0f, 0.1f, 0.05f, 0.2f, -0.1f, 0.9f, 0.0f, -0.1f,
                              0.05f, 0.1f, 0.8f, 0.15f, 0.02f, -0.03f, 0.1f, 1.1f};
       glMatrixMode(GL_PROJECTION);
       glLoadMatrixf(m);
       glMatrixMode(GL_MODELVIEW);
     }},
    {"ortho, rotated", __GL_MT_W0001,
     [] {
       glMatrixMode(GL_PROJECTION);
       glOrtho(-3.0, 3.0, -2.5, 2.5, -4.0, 4.0);
       glMatrixMode(GL_MODELVIEW);
       glTranslatef(0.1f, -0.2f, 0.3f);
       glRotatef(25.0f, 1.0f, 0.5f, 0.0f);
     }},
    {"ortho, rotated about z", __GL_MT_IS2D,
     [] {
       glMatrixMode(GL_PROJECTION);
       glOrtho(-3.0, 3.0, -2.5, 2.5, -4.0, 4.0);
       glMatrixMode(GL_MODELVIEW);
       glTranslatef(0.1f, -0.2f, 0.3f);
       glRotatef(33.0f, 0.0f, 0.0f, 1.0f);
     }},
    {"scaled and moved", __GL_MT_IS2DNR,
     [] {
       glMatrixMode(GL_MODELVIEW);
       glTranslatef(0.1f, -0.2f, 0.3f);
       glScalef(0.37f, 0.41f, 0.29f);
     }},
    {"identity", __GL_MT_IDENTITY, [] {}},
};

// Positions for `size` components: a spread, then the awkward ones.
std::vector<float> AwkwardPositions(int32_t size, uint32_t seed) {
  std::vector<float> v = Values(seed, size_t(kVertices * size), -3.0f, 3.0f);
  if (size == 4) {
    const std::vector<float> w = Values(seed + 1, kVertices, 0.5f, 1.6f);
    for (int e = 0; e < kVertices; e++) v[size_t(e * 4 + 3)] = w[size_t(e)];
  }
  auto at = [&](int e, int c) -> float & { return v[size_t(e * size + c)]; };
  const int last = kVertices - 1;
  at(last, 0) = NAN;
  at(last - 1, 1) = -NAN;
  at(last - 2, 0) = INFINITY;
  at(last - 3, 1) = -INFINITY;
  at(last - 4, 0) = -0.0f, at(last - 4, 1) = -0.0f;
  at(last - 5, 0) = 1e-30f, at(last - 5, 1) = -1e-30f;
  at(last - 6, 0) = 3e37f;
  if (size >= 3) at(last - 7, 2) = NAN;
  if (size == 4) {
    at(last - 8, 3) = 1.0f;
    at(last - 9, 3) = 0.0f;
    at(last - 10, 3) = -0.0f;
    at(last - 11, 3) = -0.75f;
    at(last - 12, 3) = NAN;
    at(last - 13, 3) = INFINITY;
    at(last - 14, 3) = 1e-30f;
  }
  return v;
}

bool IntegerType(GLenum t) { return t == GL_SHORT || t == GL_INT; }

// As the type holds them: integers are 100 times the floats (the modelview
// takes the factor back), and the values no integer holds become 0.
std::vector<float> AsType(std::vector<float> v, GLenum type) {
  if (!IntegerType(type)) return v;
  for (float &x : v) x = isfinite(x) && fabsf(x) < 300.0f ? roundf(x * 100.0f) : 0.0f;
  return v;
}

void EyePlanes(int count) {
  const GLdouble planes[3][4] = {{1, 0.2, 0, 1.5}, {-0.3, 1, 0.1, 1.2}, {0.2, -0.1, 1, 2.5}};
  for (int i = 0; i < 3; i++) {
    glClipPlane(GL_CLIP_PLANE0 + GLenum(i), planes[i]);
    if (i < count)
      glEnable(GL_CLIP_PLANE0 + GLenum(i));
    else
      glDisable(GL_CLIP_PLANE0 + GLenum(i));
  }
}

uint32_t Bits(float f) {
  uint32_t b;
  memcpy(&b, &f, sizeof b);
  return b;
}

// Codes, culled bit and (unless `sizeClass` is off) the size class alike;
// 1/w alike wherever the vertex was not culled, window x, y and z wherever
// it has no code.
testing::AssertionResult SameWindow(const Records &c, const Records &g, bool sizeClass) {
  std::string out;
  const uint32_t kCompared = 0xFFFF2000u | (sizeClass ? __GL_HAS_SIZE_MASK : 0);
  for (size_t i = 0; i < c.records.size(); i++) {
    const GlVertex &a = c.records[i], &b = g.records[i];
    char line[256];
    if ((a.has & kCompared) != (b.has & kCompared)) {
      snprintf(line, sizeof line, "vertex %zu: has 0x%X vs 0x%X\n", i, a.has, b.has);
      out += line;
      continue;
    }
    if (a.has & __GL_HAS_CULLED) continue;
    const bool inside = !(a.has & __GL_PRIM_CLIP_MASK);
    const char *names[4] = {"x", "y", "z", "1/w"};
    for (int k = inside ? 0 : 3; k < 4; k++) {
      const float u = (&a.window.x)[k], v = (&b.window.x)[k];
      if (Bits(u) == Bits(v)) continue;
      snprintf(line, sizeof line, "vertex %zu: window %s %.9g (0x%08X) vs %.9g (0x%08X)\n", i,
               names[k], double(u), Bits(u), double(v), Bits(v));
      out += line;
    }
  }
  if (out.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << out;
}

class CompileWindow : public CompileTest {
 protected:
  void Compose(const Composite &m, GLenum type, int planes) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The planes are taken into eye space by the modelview of their call.
    EyePlanes(planes);
    m.set();
    if (IntegerType(type)) glScalef(0.01f, 0.01f, 0.01f);
    // Scales and centres with long fractions.
    glViewport(3, 5, 97, 61);
    glDepthRange(0.1, 0.85);
    glEnable(GL_DEPTH_TEST);
    Ready();
  }
};

TEST_F(CompileWindow, ArraysOfEveryLayoutUnderEveryComposite) {
  for (const Composite &m : kComposites)
    for (GLenum type : {GL_FLOAT, GL_DOUBLE, GL_SHORT, GL_INT})
      for (int32_t size = 2; size <= 4; size++)
        for (int planes : {0, 3}) {
          SCOPED_TRACE(testing::Message() << m.name << ", type 0x" << std::hex << type << std::dec
                                          << " x" << size << ", " << planes << " planes");
          const int32_t pad = size == 3 ? 4 : 0;
          const int32_t stride = pad ? size * int32_t(TypeBytes(type)) + pad : 0;
          const std::vector<float> values = AsType(AwkwardPositions(size, uint32_t(size)), type);
          Vertices(MakeArray(type, size, stride, values));
          Compose(m, type, planes);
          // The integers' scale makes the identity a scale.
          const uint32_t expected =
              IntegerType(type) && m.type == __GL_MT_IDENTITY ? __GL_MT_IS2DNR : m.type;
          ASSERT_EQ(gc->transform.modelView->mvp.matrixType, expected);
          const Records c = RunC(1, 0, kVertices);
          const Records g = RunGenerated(1, 0, kVertices);
          EXPECT_TRUE(SameWindow(c, g, true));
        }
}

// Records of one batch may have fewer coordinates than the batch's size;
// each keeps its own.
TEST_F(CompileWindow, VertexCacheRecordsUnderEveryComposite) {
  for (const Composite &m : kComposites)
    for (uint32_t n = 2; n <= 4; n++)
      for (int planes : {0, 3}) {
        SCOPED_TRACE(testing::Message() << m.name << ", size " << n << ", " << planes << " planes");
        Compose(m, GL_FLOAT, planes);
        const std::vector<float> p = AwkwardPositions(4, 40 + n);
        std::vector<GlVertex> start(kVertices);
        for (int i = 0; i < kVertices; i++) {
          GlVertex &v = start[size_t(i)];
          memset(&v, 0, sizeof v);
          const uint32_t size = n == 4 && i % 5 == 2 ? 3 : n;
          const float *q = &p[size_t(4 * i)];
          v.obj = {q[0], q[1], size > 2 ? q[2] : 0.0f, size > 3 ? q[3] : 1.0f};
          v.has = (size - 1) << 14;
        }
        const Records c = RunCacheC(start, n);
        const Records g = RunCacheGenerated(start, n);
        // The C check of user planes gives every record the batch's size
        // class; the routine leaves each its own.
        EXPECT_TRUE(SameWindow(c, g, planes == 0));
      }
}

}  // namespace
}  // namespace compile_test
