// The states whose generated routines are the largest the generators can be
// asked for: every test and texture enabled together, blending over a
// texture with depth. Each draws, on every display the device takes, as the
// generic path draws it.
#include <functional>
#include <vector>

#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

// The window's size for every display and state.
constexpr int kRoutineW = 40, kRoutineH = 30;

struct LargeState {
  const char *name;
  std::function<void()> set;
};

// Bytes are i * 53 + 7 truncated, so byte 5 is 16. The minification filter is set to linear
// because the default asks for mipmaps that are never defined, which would leave the texture
// unused.
void Texture() {
  GLubyte texels[8 * 8 * 4];
  for (size_t i = 0; i < sizeof texels; i++) texels[i] = GLubyte(i * 53 + 7);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glEnable(GL_TEXTURE_2D);
}

// Built once; each entry enables its state on top of what glPushAttrib saved.
const std::vector<LargeState> &States() {
  static const std::vector<LargeState> states = {
      {"alpha, depth and stencil tests over a texture",
       [] {
         glEnable(GL_ALPHA_TEST);
         glEnable(GL_DEPTH_TEST);
         glEnable(GL_STENCIL_TEST);
         Texture();
       }},
      {"blending over a texture with depth",
       [] {
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glEnable(GL_DEPTH_TEST);
         Texture();
       }},
      {"everything at once",
       [] {
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_GREATER, 0.1f);
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LEQUAL);
         glEnable(GL_STENCIL_TEST);
         glStencilFunc(GL_EQUAL, 0, 0xFF);
         glStencilOp(GL_KEEP, GL_INCR, GL_DECR);
         glEnable(GL_BLEND);
         glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_COLOR);
         glEnable(GL_FOG);
         glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
         // Both buffers are written, so each fragment is drawn twice.
         glDrawBuffer(GL_FRONT_AND_BACK);
         Texture();
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
       }},
  };
  return states;
}

class LargestRoutines : public HostileTest {};

// Each display the device takes gets every state; only GL errors are checked.
TEST_P(LargestRoutines, DrawWithoutEndingTheProcess) {
  for (int display : {32, 16, 24, 8}) {
    if (!Soft() && display != 16) continue;
    SCOPED_TRACE(::testing::Message() << display << "-bit display");
    SetDisplay(display);
    GlWindow w;
    ASSERT_TRUE(OpenWindow(40, 40, kRoutineW, kRoutineH, true, display == 8 ? 16 : 16, &w));
    for (const LargeState &s : States()) {
      SCOPED_TRACE(s.name);
      // Saves all attribute state, draw buffer included, so glPopAttrib hands the next state what
      // this one found.
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      s.set();
      glBegin(GL_TRIANGLES);
      glColor4f(1, 0.5f, 0.25f, 0.75f);
      glTexCoord2f(0, 0);
      glVertex3f(-0.9f, -0.9f, 0.1f);
      glTexCoord2f(1, 0);
      glVertex3f(0.9f, -0.8f, 0.2f);
      glTexCoord2f(0.5f, 1);
      glVertex3f(0.1f, 0.9f, 0.3f);
      glEnd();
      glFinish();
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      glPopAttrib();
    }
    wglMakeCurrent(nullptr, nullptr);
  }
}

VLX_ON_BOTH_DEVICES(LargestRoutines);

}  // namespace
