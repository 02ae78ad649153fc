// glPopAttrib and wglCopyContext with GL_TEXTURE_BIT give a context the
// saved (or the source's) texture parameters as glTexParameter would, on
// both devices: an object another context of the share group holds keeps
// its own, as glTexParameter on it is refused, and no error is recorded,
// since neither call has one for it. The rest of the group comes back all
// the same: the environment, the enables, the bindings and the 1D object,
// which no other context holds. A context binding the texture afterwards
// finds the parameters the object kept.
#include <stdlib.h>

#include "tests/support/loader_windows.h"
#include "tests/support/textured_square.h"

namespace {

constexpr int kWindow = 16;
constexpr GLuint kShared = 1;  // the 2D texture the other contexts may bind
constexpr GLuint kOther = 2;   // a 2D texture only the first context binds
constexpr GLuint kLine = 7;    // a 1D texture only the first context binds

// The texture group as saved (pushed, or the copy's source holds it) and as
// the first context changes it afterwards.
struct TextureGroup {
  GLint minFilter;  // of kShared
  GLfloat priority;  // of kShared
  GLint lineFilter;  // of kLine
  GLint envMode;
  bool texture2D;
};
const TextureGroup kSaved = {GL_NEAREST, 0.5f, GL_NEAREST, GL_DECAL, true};
const TextureGroup kChanged = {GL_LINEAR_MIPMAP_LINEAR, 0.25f, GL_LINEAR, GL_REPLACE, false};

// Binds kLine and kShared and gives them and the environment the group.
void SetGroup(const TextureGroup &g) {
  glBindTexture(GL_TEXTURE_1D, kLine);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, g.lineFilter);
  glBindTexture(GL_TEXTURE_2D, kShared);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, g.minFilter);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, g.priority);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, g.envMode);
  if (g.texture2D)
    glEnable(GL_TEXTURE_2D);
  else
    glDisable(GL_TEXTURE_2D);
}

// Levels 0 to 2 of the bound 2D texture, complete under every filter.
void DefineMipmaps() {
  static const GLubyte texels[4 * 4 * 4] = {0xFF, 0x80, 0x40, 0xFF};
  for (GLint level = 0, side = 4; side > 0; ++level, side /= 2)
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

void DrawQuad() {
  DrawTexturedSquare(0, 0, kWindow);
  glFinish();
}

GLint Param(GLenum target, GLenum pname) {
  GLint v = -1;
  glGetTexParameteriv(target, pname, &v);
  return v;
}

GLint Integer(GLenum pname) {
  GLint v = -1;
  glGetIntegerv(pname, &v);
  return v;
}

enum class Restore { kPop, kCopy };

struct Case {
  const char *name;
  Restore restore;
  bool heldElsewhere;  // two other contexts bind kShared before the restore
  bool rebound;        // the first context has kOther bound at the restore
};

const Case kCases[] = {
    {"PopHeld", Restore::kPop, true, false},
    {"PopHeldRebound", Restore::kPop, true, true},
    {"PopNotHeld", Restore::kPop, false, false},
    {"PopNotHeldRebound", Restore::kPop, false, true},
    {"CopyHeld", Restore::kCopy, true, false},
    {"CopyHeldRebound", Restore::kCopy, true, true},
    {"CopyNotHeld", Restore::kCopy, false, false},
    {"CopyNotHeldRebound", Restore::kCopy, false, true},
};

using DeviceCase = OnLoaderDevice<Case>;

class TexHeldRestore : public LoaderWindows, public testing::WithParamInterface<DeviceCase> {
 protected:
  // The first context S1; S2 and A share its names and may hold kShared;
  // the reader shares them too and binds kShared last; the source of a
  // copy has names of its own.
  enum { kS1, kS2, kA, kReader, kSource, kContexts };

  void SetUp() override {
    if (GetParam().device.driver != nullptr) setenv("VLX_GL_DRIVER", GetParam().device.driver, 1);
    OpenWindows(kWindow, kWindow, 0);
    for (HGLRC &rc : rc_) {
      rc = wglCreateContext(hdc_[0]);
      ASSERT_NE(rc, nullptr);
    }
    for (int sharer : {kS2, kA, kReader}) ASSERT_TRUE(wglShareLists(rc_[kS1], rc_[sharer]));
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    for (HGLRC rc : rc_)
      if (rc != nullptr) wglDeleteContext(rc);
    LoaderWindows::TearDown();
    unsetenv("VLX_GL_DRIVER");
  }

  // Runs `steps` with the context current and expects them to record no
  // error.
  template <typename Steps>
  void With(int context, const char *who, Steps steps) {
    ASSERT_TRUE(wglMakeCurrent(hdc_[0], rc_[context])) << who;
    UsePixelCoordinates(kWindow, kWindow);
    steps();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << who;
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr)) << who;
  }

  HGLRC rc_[kContexts] = {};
};

TEST_P(TexHeldRestore, AHeldObjectKeepsItsParametersAndTheRestComesBack) {
  const Case &c = GetParam().row;
  if (c.restore == Restore::kCopy) With(kSource, "source", [] { SetGroup(kSaved); });
  With(kS1, "S1 before", [&] {
    glBindTexture(GL_TEXTURE_2D, kShared);
    DefineMipmaps();
    if (c.restore == Restore::kPop) {
      SetGroup(kSaved);
      glPushAttrib(GL_TEXTURE_BIT);
    }
    SetGroup(kChanged);
    if (c.rebound) glBindTexture(GL_TEXTURE_2D, kOther);
  });
  if (c.heldElsewhere) {
    for (int holder : {kS2, kA}) {
      With(holder, "holder", [] {
        glBindTexture(GL_TEXTURE_2D, kShared);
        glEnable(GL_TEXTURE_2D);
        DrawQuad();
      });
    }
  }
  if (c.restore == Restore::kCopy) {
    ASSERT_TRUE(wglCopyContext(rc_[kSource], rc_[kS1], GL_TEXTURE_BIT));
  }

  const TextureGroup &kept = c.heldElsewhere ? kChanged : kSaved;
  With(kS1, "S1 after", [&] {
    if (c.restore == Restore::kPop) glPopAttrib();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(kShared));
    EXPECT_EQ(Param(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), kept.minFilter);
    GLfloat priority = -1;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &priority);
    EXPECT_EQ(priority, kept.priority);
    // What nobody else holds comes back.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_1D), GLint(kLine));
    EXPECT_EQ(Param(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER), kSaved.lineFilter);
    GLint env = -1;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, kSaved.envMode);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GLboolean(kSaved.texture2D));
    // Drawing validates, which loads the context's parameters into the
    // object.
    DrawQuad();
  });
  With(kReader, "reader", [&] {
    glBindTexture(GL_TEXTURE_2D, kShared);
    EXPECT_EQ(Param(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), kept.minFilter)
        << "the object's own parameters";
  });
}

INSTANTIATE_TEST_SUITE_P(Restores, TexHeldRestore, testing::ValuesIn(OnEveryLoaderDevice(kCases)),
                         OnLoaderDeviceName<Case>);

}  // namespace
