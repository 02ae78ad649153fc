// "GLFORCEZBITS" of a depth no buffer keeps (0 to 15 bits, or a value that is
// not a number): the drawable's depth buffer and the context agree on its
// words, so clears and depth tests stay inside the buffer and draw as a
// 16-bit depth buffer does.
#include <stdlib.h>

#include <vector>

#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

class ForcedDepth : public HostileTest {
 protected:
  void TearDown() override {
    unsetenv("GLFORCEZBITS");
    HostileTest::TearDown();
  }
};

// The depths of the current window's width x height pixels that read back
// other than the 0.5 they were cleared to.
int WrongDepthsAfterAClear(int width, int height) {
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  std::vector<GLfloat> depth(size_t(width * height), -1.0f);
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  int wrong = 0;
  for (GLfloat d : depth) wrong += d < 0.499f || d > 0.501f;
  return wrong;
}

TEST_P(ForcedDepth, ADepthNoBufferKeepsDrawsAsSixteenBits) {
  const struct {
    const char *value;
    GLint depthBits;
  } cases[] = {
      {"0", 16}, {"1", 16}, {"8", 16}, {"9", 16}, {"15", 16}, {"deep", 16}, {"", 16},
      {"12 bits", 16}, {"24", 24},
  };
  int x = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "GLFORCEZBITS \"" << c.value << "\"");
    setenv("GLFORCEZBITS", c.value, 1);
    constexpr int kWidth = 72, kHeight = 40;
    GlWindow w;
    ASSERT_TRUE(OpenWindow(20 + x, 30, kWidth, kHeight, true, 16, &w));
    x += 8;
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    EXPECT_EQ(bits, c.depthBits);

    // A clear reaches every word of the buffer, and only those.
    EXPECT_EQ(WrongDepthsAfterAClear(kWidth, kHeight), 0);

    DrawAndShow(w, kWidth, kHeight);
    if (c.depthBits == 16) {
      EXPECT_TRUE(ShowsScene(w, kWidth, kHeight));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    wglMakeCurrent(nullptr, nullptr);
  }
}

// "GLFORCEZBITS" changed between a context's creation and a window's pixel
// format: the context binds only a window whose depth buffer keeps its
// depth bits, and draws into it; a window of other bits is refused, so the
// context never writes words of another size or scale into that buffer.
TEST_P(ForcedDepth, AContextBindsOnlyAWindowOfItsDepthBits) {
  const struct {
    const char *atContext, *atWindow;  // null: unset
    bool binds, sixteen;  // sixteen: the context keeps 16-bit depths (as the scene wants)
  } cases[] = {
      {"32", nullptr, false, false}, {"24", "16", false, false}, {nullptr, "17", false, true},
      {"24", "32", false, false},    {"8", nullptr, true, true},   {"0", "15", true, true},
      {"24", "24", true, false},
  };
  int x = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "GLFORCEZBITS " << (c.atContext ? c.atContext : "unset")
                                      << " at the context, "
                                      << (c.atWindow ? c.atWindow : "unset") << " at the window");
    constexpr int kWidth = 40, kHeight = 24;
    auto force = [](const char *value) {
      if (value) setenv("GLFORCEZBITS", value, 1); else unsetenv("GLFORCEZBITS");
    };
    force(c.atContext);
    GlWindow first, second;
    ASSERT_TRUE(OpenWindow(20 + x, 100, kWidth, kHeight, false, 16, &first));
    force(c.atWindow);
    ASSERT_TRUE(OpenWindow(20 + x, 140, kWidth, kHeight, false, 16, &second));
    x += 8;
    ASSERT_EQ(second.pixelFormat, first.pixelFormat);
    const bool bound = wglMakeCurrent(second.hdc, first.context);
    EXPECT_EQ(bound, c.binds);
    if (bound) {
      EXPECT_EQ(WrongDepthsAfterAClear(kWidth, kHeight), 0);
      DrawAndShow(second, kWidth, kHeight);
      if (c.binds && c.sixteen) {
        EXPECT_TRUE(ShowsScene(second, kWidth, kHeight));
      }
    }
    wglMakeCurrent(nullptr, nullptr);
  }
}

VLX_ON_BOTH_DEVICES(ForcedDepth);

}  // namespace
