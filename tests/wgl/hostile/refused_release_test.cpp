// A release the context refuses (it is inside glBegin, or in selection or
// feedback mode) keeps it current on its window, and it keeps every change
// the window went through meanwhile: after a move and resize, the refused
// wglMakeCurrent onto another window, and the end of the primitive, it
// clears and draws at the window's new size.
#include <vector>

#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

class RefusedRelease : public HostileTest {};

TEST_P(RefusedRelease, KeepsTheWindowsNewSize) {
  const struct {
    const char *name;
    int width, height;
  } sizes[] = {{"grown", 96, 72}, {"shrunk", 40, 24}};
  const struct {
    const char *name;
    GLenum mode;  // 0: inside glBegin
  } holds[] = {{"inside glBegin", 0}, {"selecting", GL_SELECT}, {"in feedback", GL_FEEDBACK}};
  for (const auto &size : sizes)
    for (const auto &hold : holds) {
      SCOPED_TRACE(::testing::Message() << size.name << ", " << hold.name);
      GlWindow w, other;
      ASSERT_TRUE(OpenWindow(300, 40, 20, 20, true, 16, &other));
      ASSERT_TRUE(OpenWindow(40, 40, 64, 48, true, 16, &w));
      DrawAndShow(w, 64, 48);
      GLuint names[16];
      GLfloat feedback[16];
      if (hold.mode == GL_SELECT) {
        glSelectBuffer(16, names);
        glRenderMode(GL_SELECT);
      } else if (hold.mode == GL_FEEDBACK) {
        glFeedbackBuffer(16, GL_2D, feedback);
        glRenderMode(GL_FEEDBACK);
      } else {
        glBegin(GL_LINE_STRIP);
      }
      ASSERT_TRUE(MoveWindow(w.hwnd, 50, 60, size.width, size.height, TRUE));
      DesktopPumpMessages();
      EXPECT_FALSE(wglMakeCurrent(other.hdc, other.context)) << "the release was refused";
      EXPECT_EQ(wglGetCurrentContext(), w.context);
      if (hold.mode)
        glRenderMode(GL_RENDER);
      else
        glEnd();
      // A clear reaches the window's clip box: the whole new window.
      glClearColor(0, 1, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      EXPECT_TRUE(SwapBuffers(w.hdc));
      const std::vector<uint32_t> shown = ReadWindow(w.hwnd);
      EXPECT_EQ(shown.size(), size_t(size.width * size.height));
      int green = 0;
      for (uint32_t p : shown) green += (p & 0xFFFFFF) == 0x00FF00;
      EXPECT_EQ(green, size.width * size.height);
      DrawAndShow(w, size.width, size.height);
      EXPECT_TRUE(ShowsScene(w, size.width, size.height));
      wglMakeCurrent(nullptr, nullptr);
    }
}

VLX_ON_BOTH_DEVICES(RefusedRelease);

}  // namespace
