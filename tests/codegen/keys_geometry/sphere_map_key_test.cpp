// Sphere-map generation reads the vertex's normal, which the compiled vertex
// routine copies only when the state asks for it. Each case compiles once in
// one state, changes one input of that decision alone, and compiles again
// through the geometry cache: the records must be the C compile's, normal
// included, so a routine made for the first state is never found for the
// second.
#include <gtest/gtest.h>

#include "tests/codegen/compile/compile_fixture.h"
#include "tests/support/counting_imports.h"

namespace compile_test {
namespace {

constexpr int kElements = 6;
// Texture names: with an image (2D and 1D), and a 2D one without.
constexpr GLuint kImaged = 5, kImaged1D = 6, kImageless = 7;

void Gen(GLenum coord, GLenum mode, bool on) {
  glTexGeni(coord, GL_TEXTURE_GEN_MODE, GLint(mode));
  if (on)
    glEnable(coord == GL_S ? GL_TEXTURE_GEN_S : GL_TEXTURE_GEN_T);
  else
    glDisable(coord == GL_S ? GL_TEXTURE_GEN_S : GL_TEXTURE_GEN_T);
}

class SphereMapKey : public CompileTest {
 protected:
  void Bound() override {
    CompileTest::Bound();
    const GLubyte texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    glBindTexture(GL_TEXTURE_2D, kImaged);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_1D, kImaged1D);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, kImaged);
    glEnable(GL_TEXTURE_2D);
    Vertices(MakeArray(GL_FLOAT, 3, 0, Values(7, kElements * 3, -0.8f, 0.8f)));
    glNormal3f(0.36f, -0.48f, 0.8f);
    glTexCoord4f(0.25f, 0.5f, 0.0f, 1.0f);
    glColor4f(0.5f, 0.25f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    Gen(GL_S, GL_SPHERE_MAP, false);
    Gen(GL_T, GL_SPHERE_MAP, false);
  }
};

struct Case {
  const char *name;
  void (*first)();   // beyond the common start
  void (*change)();  // the one change between the compiles
};

const Case kCases[] = {
    {"s generation turned on", [] {}, [] { Gen(GL_S, GL_SPHERE_MAP, true); }},
    {"s generation turned off", [] { Gen(GL_S, GL_SPHERE_MAP, true); },
     [] { Gen(GL_S, GL_SPHERE_MAP, false); }},
    {"t generation turned on", [] {}, [] { Gen(GL_T, GL_SPHERE_MAP, true); }},
    {"s mode from object linear to sphere map", [] { Gen(GL_S, GL_OBJECT_LINEAR, true); },
     [] { Gen(GL_S, GL_SPHERE_MAP, true); }},
    {"s mode from sphere map to eye linear", [] { Gen(GL_S, GL_SPHERE_MAP, true); },
     [] { Gen(GL_S, GL_EYE_LINEAR, true); }},
    {"2D texture turned on under a sphere map", [] {
       glDisable(GL_TEXTURE_2D);
       Gen(GL_S, GL_SPHERE_MAP, true);
     },
     [] { glEnable(GL_TEXTURE_2D); }},
    {"1D texture alone, t generation turned on", [] {
       glDisable(GL_TEXTURE_2D);
       glEnable(GL_TEXTURE_1D);
     },
     [] { Gen(GL_T, GL_SPHERE_MAP, true); }},
    // A texture without an image leaves texturing off, but the compiles
    // still decide on the sphere map from the enables.
    {"imageless texture, s generation turned on",
     [] { glBindTexture(GL_TEXTURE_2D, kImageless); },
     [] { Gen(GL_S, GL_SPHERE_MAP, true); }},
    {"imageless texture, s generation turned off", [] {
       glBindTexture(GL_TEXTURE_2D, kImageless);
       Gen(GL_S, GL_SPHERE_MAP, true);
     },
     [] { Gen(GL_S, GL_SPHERE_MAP, false); }},
    {"texture image taken away under a sphere map", [] { Gen(GL_S, GL_SPHERE_MAP, true); },
     [] { glBindTexture(GL_TEXTURE_2D, kImageless); }},
};

TEST_F(SphereMapKey, ACompileAfterOneChangeIsTheCCompiles) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    Use(TestModes());
    c.first();
    // The first draw leaves its routine in the cache.
    RunGenerated(0, 0, kElements);
    c.change();
    const Records generated = RunGenerated(0, 0, kElements);
    const Records cCompile = RunC(0, 0, kElements);
    Compare what;
    what.alpha = false;  // not in use without blending
    EXPECT_TRUE(Same(cCompile, generated, what));
  }
}

}  // namespace
}  // namespace compile_test
