// A context that leaves a share group its other contexts keep: the texture
// objects it takes along (its defaults, what it has bound) go later under
// its new group, and the first group's lists of objects and of resident
// textures must not keep them after they are freed.
#include <vector>

#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

constexpr int kSharedW = 32, kSharedH = 24;

// A triangle with the texture, defined first unless `define` is false (a
// texture another context has bound is not ours to redefine).
void DrawTextured(GLuint name, bool define = true) {
  glBindTexture(GL_TEXTURE_2D, name);
  if (define) {
    GLubyte texels[4 * 4 * 4];
    for (size_t i = 0; i < sizeof texels; i++) texels[i] = GLubyte(i * 29 + 3);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  }
  glEnable(GL_TEXTURE_2D);
  glBegin(GL_TRIANGLES);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  glFinish();
}

class LeavingShareGroup : public HostileTest {};

TEST_P(LeavingShareGroup, ObjectsTakenAlongLeaveTheFirstGroupsLists) {
  const struct {
    const char *what;
    GLuint name;            // drawn with by the leaving context, bound as it leaves
    bool deletedByFirstGroup;  // then unbound by the leaving context: its last reference
  } cases[] = {
      {"a named texture bound", 9, false},
      {"the default texture", 0, false},
      {"a named texture deleted by the first group, then unbound", 9, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    GlWindow w;
    ASSERT_TRUE(OpenWindow(20, 20, kSharedW, kSharedH, true, 16, &w));
    HGLRC stays = w.context;
    HGLRC leaves = wglCreateContext(w.hdc), other = wglCreateContext(w.hdc);
    ASSERT_TRUE(leaves != nullptr && other != nullptr);
    ASSERT_TRUE(wglMakeCurrent(w.hdc, leaves));
    DrawTextured(c.name);
    ASSERT_TRUE(wglShareLists(leaves, stays));  // stays joins leaves' group
    ASSERT_TRUE(wglMakeCurrent(w.hdc, stays));
    DrawTextured(c.name, c.name == 0);
    ASSERT_TRUE(wglShareLists(other, leaves));  // leaves goes to other's group
    if (c.deletedByFirstGroup) {
      glDeleteTextures(1, &c.name);
      ASSERT_TRUE(wglMakeCurrent(w.hdc, leaves));
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_TRUE(wglDeleteContext(other));
    EXPECT_TRUE(wglDeleteContext(leaves));
    // The first group makes, makes resident and frees objects again.
    ASSERT_TRUE(wglMakeCurrent(w.hdc, stays));
    DrawTextured(5);
    DrawTextured(6);
    const GLuint names[] = {5, 6};
    glDeleteTextures(2, names);
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    DrawAndShow(w, kSharedW, kSharedH);
    EXPECT_TRUE(ShowsScene(w, kSharedW, kSharedH));
  }
}

VLX_ON_BOTH_DEVICES(LeavingShareGroup);

}  // namespace
