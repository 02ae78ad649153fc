// Triangles anywhere, not only on a grid: small ones, slivers, large ones
// wider than a chunk, and edges that run through pixel centres, each path
// against the generic image. Every path covers exactly the generic path's
// pixels (read from the depth each wrote) and gives them its colours within
// one unit (the dither), through glBegin / glEnd and through glDrawArrays,
// on a 5-6-5 and an X-8-8-8 buffer in both row orders, in states that take
// the x86 span code, the MMX bodies and the spanlets.
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/gl_api.h"
#include "tests/fastraster/agreement/agreement_fixture.h"

namespace agreement {
namespace {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::SceneReference;
using scene_test::SceneVertex;

struct Random {
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  double Unit() { return double(Next() >> 8) / 16777216.0; }  // [0, 1)
  double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int32_t Int(int32_t lo, int32_t hi) { return lo + int32_t(Next() % uint32_t(hi - lo + 1)); }
};

// A coordinate as the driver works with it: biased into [4096, 8192), a
// window coordinate keeps 11 fraction bits, so anywhere is a multiple of
// 1/2048 pixel (a grid the reference renderer takes exactly).
double F(double v) { return floor(v * 2048 + 0.5) / 2048; }

SceneVertex At(Random &r, double x, double y, double z) {
  return {F(x), F(y), F(z), {r.Unit(), r.Unit(), r.Unit(), r.Unit()}};
}

// Inside the window, where nothing is clipped.
double InX(double x) { return x < 0 ? 0 : x > kWidth - 0.01 ? kWidth - 0.01 : x; }
double InY(double y) { return y < 0 ? 0 : y > kHeight - 0.01 ? kHeight - 0.01 : y; }

constexpr int kTriangles = 400;

// Triangle i lies in a depth band of its own, the nearest first, so that
// under GL_LESS each pixel keeps the first triangle that covers it and no
// two triangles tie.
std::vector<SceneVertex> FloatScene(uint32_t seed) {
  Random r{seed * 2654435761u + 81};
  std::vector<SceneVertex> v;
  const double band = 0.96 / kTriangles;
  for (int i = 0; i < kTriangles; i++) {
    const double z0 = 0.02 + band * i;
    const auto z = [&] { return z0 + r.Between(0, 0.3 * band); };
    const double cx = r.Between(0, kWidth), cy = r.Between(0, kHeight);
    switch (i % 10) {
      case 6: {  // corners on pixel centres: edges through centres, flat tops and bottoms
        const double x0 = r.Int(0, kWidth - 1) + 0.5, y0 = r.Int(0, kHeight - 1) + 0.5;
        const double w = r.Int(-12, 12), h = r.Int(-10, 10), s = r.Int(-6, 6);
        v.push_back(At(r, x0, y0, z()));
        v.push_back(At(r, InX(x0 + (w ? w : 3)), y0, z()));
        v.push_back(At(r, InX(x0 + s), InY(y0 + (h ? h : -4)), z()));
        break;
      }
      case 7:  // large: spans of several chunks
        for (int k = 0; k < 3; k++)
          v.push_back(At(r, r.Between(0, kWidth - 0.01), r.Between(0, kHeight - 0.01), z()));
        break;
      case 8: {  // a needle: the third corner a hair off the line between the others
        const double x1 = r.Between(0, kWidth - 0.01), y1 = r.Between(0, kHeight - 0.01);
        const double off = r.Between(0.01, 0.3);
        v.push_back(At(r, cx * 0.999, cy * 0.999, z()));
        v.push_back(At(r, x1, y1, z()));
        v.push_back(At(r, InX((cx + x1) / 2 + off), InY((cy + y1) / 2 - off), z()));
        break;
      }
      default: {  // small, down to below a pixel
        const double size = i % 10 == 9 ? 1.5 : r.Between(2, 8);
        for (int k = 0; k < 3; k++)
          v.push_back(At(r, InX(cx + r.Between(-0.5, 0.5) * size),
                         InY(cy + r.Between(-0.5, 0.5) * size), z()));
        break;
      }
    }
  }
  return v;
}

struct FloatState {
  const char *name;
  bool smooth, dither, blend;
  GLenum env;  // 0: no texture
  GLenum depthFunc;
};

const FloatState kStates[] = {
    {"smooth", true, false, false, 0, GL_LESS},
    {"flat", false, false, false, 0, GL_LESS},
    {"overdraw", true, false, false, 0, GL_ALWAYS},
    {"dither", true, true, false, 0, GL_LESS},
    {"blend", true, false, true, 0, GL_LESS},
    {"texture-replace", true, false, false, GL_REPLACE, GL_LESS},
    {"texture-modulate", true, false, false, GL_MODULATE, GL_LESS},
};

struct FloatTarget {
  const ColorFormat *format;
  uint32_t depthBits;
  bool yInverted;
};

class FloatTest : public AgreementTest {
 protected:
  void Send(const std::vector<SceneVertex> &v, bool arrays, bool textured) {
    std::vector<GLfloat> xyz, rgba, st;
    for (const SceneVertex &p : v) {
      xyz.insert(xyz.end(), {GLfloat(p.x), GLfloat(p.y), GLfloat(p.z)});
      rgba.insert(rgba.end(), {GLfloat(p.c[0]), GLfloat(p.c[1]), GLfloat(p.c[2]), GLfloat(p.c[3])});
      // The texture mapping of the table's scenes, whose allowances apply.
      st.insert(st.end(), {GLfloat(p.x / 16), GLfloat(p.y / 12)});
    }
    if (!arrays) {
      glBegin(GL_TRIANGLES);
      for (size_t i = 0; i < v.size(); i++) {
        if (textured) glTexCoord2fv(&st[2 * i]);
        glColor4fv(&rgba[4 * i]);
        glVertex3fv(&xyz[3 * i]);
      }
      glEnd();
      return;
    }
    glVertexPointer(3, GL_FLOAT, 0, xyz.data());
    glColorPointer(4, GL_FLOAT, 0, rgba.data());
    glTexCoordPointer(2, GL_FLOAT, 0, st.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (textured) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }

  void RunCase(const FloatTarget &t, const FloatState &st, bool arrays, uint32_t seed) {
    AgreementCase c;
    c.format = *t.format;
    c.depthBits = t.depthBits;
    c.yInverted = t.yInverted;
    c.dither = st.dither;
    c.seed = seed;
    if (st.env) c.texture = TextureState{true, st.env, GL_RGB, GL_NEAREST, GL_NEAREST};
    c.state.smooth = st.smooth;
    c.state.depthTest = true;
    c.state.depthFunc = st.depthFunc;
    c.state.blend = st.blend;
    c.state.blendSrc = GL_SRC_ALPHA;
    c.state.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    char name[160];
    snprintf(name, sizeof name, "float-%s-z%u-%s-%s-%s", t.format->name, t.depthBits,
             t.yInverted ? "topdown" : "bottomup", st.name, arrays ? "arrays" : "begin");
    std::string id = name;
    for (char &ch : id)
      if (ch == ' ') ch = '_';
    SCOPED_TRACE(id);
    if (!OpenTarget(c)) return;
    SceneReference ref(Target());
    StartFrame(c, &ref);
    const Image cleared = Snapshot();
    Apply(c.state);
    ApplyExtras(c);
    const std::vector<SceneVertex> scene = FloatScene(seed);
    Send(scene, arrays, st.env != 0);
    ApplyExtras(AgreementCase{});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ref.Draw({c.state, {GL_TRIANGLES, scene}});
    const Image image = Snapshot();

    std::vector<bool> skip(size_t(kWidth * kHeight));
    allowances.clear();
    depthAllowances.clear();
    if (c.texture.on) allowances = TextureAllowances(c, Target(), &skip);
    // One blend over the clear: the fast paths blend the source colour and
    // alpha as bytes and truncate each of the two products, the generic path
    // blends floats and rounds once, which parts them by up to two more
    // steps of an 8-bit channel.
    if (c.state.blend) allowances.assign(size_t(kWidth * kHeight), ColorAllowance{1, 2});
    if (c.Modeled()) Compare(ref, id);
    if (IsGenericProcess()) {
      AgainstGeneric(id, image, skip);
      return;
    }
    Image generic;
    if (!LoadImage(id, &generic)) {
      ADD_FAILURE() << "no generic image of " << id << " (the generic process writes it)";
      return;
    }
    // Coverage exactly: a pixel this path wrote the generic path wrote, and
    // the other way round (every triangle writes depth).
    int differ = 0;
    std::string first;
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++) {
        const size_t i = size_t(row * kWidth + x);
        const bool mine = image.depth[i] != cleared.depth[i];
        const bool theirs = generic.depth[i] != cleared.depth[i];
        if (mine == theirs) continue;
        if (differ++ < 6)
          first += "\n  pixel " + std::to_string(x) + ", row " + std::to_string(row) +
                   (mine ? ": drawn, not by the generic path" : ": left out");
      }
    EXPECT_EQ(differ, 0) << "pixels covered otherwise than on the generic path:" << first;
    AgainstGeneric(id, image, skip);
  }
};

TEST_F(FloatTest, TrianglesAnywhereCoverTheGenericPixelsWithItsColours) {
  const FloatTarget kTargets[] = {
      {&kRgbFormats[2], 16, false},
      {&kRgbFormats[2], 16, true},
      {&kRgbFormats[5], 32, false},
      {&kRgbFormats[5], 32, true},
  };
  uint32_t seed = 1;
  for (const FloatTarget &t : kTargets)
    for (const FloatState &st : kStates)
      for (bool arrays : {false, true}) {
        RunCase(t, st, arrays, seed++);
        if (HasFatalFailure()) return;
      }
}

}  // namespace
}  // namespace agreement
