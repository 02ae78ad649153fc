// A window of no pixels (a height or width of 0, or a negative one asked
// of MoveWindow) with a context bound: everything drawn into it goes
// nowhere, whatever road the primitives take, and the window draws again
// once it has pixels.
#include <functional>
#include <vector>

#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

class EmptyWindow : public HostileTest {};

// A 17-vertex triangle strip across the viewport and beyond it, from a
// vertex array.
void Strip(GLenum mode, bool elements) {
  std::vector<GLfloat> xy;
  for (int i = 0; i < 17; i++) {
    xy.push_back(-1.2f + 0.15f * float(i));
    xy.push_back(i & 1 ? 1.1f : -0.9f);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, xy.data());
  if (elements) {
    std::vector<GLuint> index;
    for (GLuint i = 0; i < 17; i++) index.push_back(i);
    glDrawElements(mode, 17, GL_UNSIGNED_INT, index.data());
  } else {
    glDrawArrays(mode, 0, 17);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}

TEST_P(EmptyWindow, DrawsNothingAndWritesNowhere) {
  const struct {
    int width, height;
  } sizes[] = {{100, -5}, {44, 0}, {0, 30}, {-7, -7}, {0, 0}};
  const std::vector<std::function<void()>> draws = {
      [] { Strip(GL_TRIANGLE_STRIP, false); },
      [] { Strip(GL_TRIANGLE_STRIP, true); },
      [] { Strip(GL_QUAD_STRIP, false); },
      [] { Strip(GL_LINE_STRIP, false); },
      [] { Strip(GL_POINTS, false); },
      [] {
        glBegin(GL_TRIANGLES);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(0, 1);
        glEnd();
      },
      [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); },
      [] { glRectf(-1, -1, 1, 1); },
      [] {
        GLubyte pixels[16 * 16 * 4] = {};
        glRasterPos2f(-1, -1);
        glDrawPixels(16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glCopyPixels(0, 0, 8, 8, GL_COLOR);
        glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      },
      [] { glAccum(GL_LOAD, 1.0f); glAccum(GL_RETURN, 0.5f); },
  };
  for (int display : {16, 32}) {
    if (!Soft() && display != 16) continue;
    SetDisplay(display);
    for (bool doubleBuffer : {true, false})
      for (const auto &size : sizes) {
        SCOPED_TRACE(::testing::Message() << display << "-bit display, "
                                          << (doubleBuffer ? "double" : "single")
                                          << "-buffered, moved to " << size.width << " x "
                                          << size.height);
        GlWindow w;
        ASSERT_TRUE(OpenWindow(20, 20, 320, 200, doubleBuffer, 16, &w));
        DrawAndShow(w, 320, 200);
        // Each road is the first to meet the new size.
        for (const auto &draw : draws) {
          MoveWindow(w.hwnd, 957, 234, size.width, size.height, TRUE);
          DesktopPumpMessages();
          draw();
          if (doubleBuffer) SwapBuffers(w.hdc);
          glFinish();
          MoveWindow(w.hwnd, 20, 20, 320, 200, TRUE);
          DesktopPumpMessages();
          glFinish();
        }
        while (glGetError() != GL_NO_ERROR) {
        }
        ASSERT_TRUE(MoveWindow(w.hwnd, 20, 20, 64, 48, TRUE));
        DesktopPumpMessages();
        DrawAndShow(w, 64, 48);
        EXPECT_TRUE(ShowsScene(w, 64, 48));
        wglMakeCurrent(nullptr, nullptr);
      }
  }
}

VLX_ON_BOTH_DEVICES(EmptyWindow);

}  // namespace
