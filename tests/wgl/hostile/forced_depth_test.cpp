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
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    std::vector<GLfloat> depth(size_t(kWidth * kHeight), -1.0f);
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    int wrong = 0;
    for (GLfloat d : depth) wrong += d < 0.499f || d > 0.501f;
    EXPECT_EQ(wrong, 0) << "of " << depth.size() << " depths read back";

    DrawAndShow(w, kWidth, kHeight);
    if (c.depthBits == 16) {
      EXPECT_TRUE(ShowsScene(w, kWidth, kHeight));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    wglMakeCurrent(nullptr, nullptr);
  }
}

VLX_ON_BOTH_DEVICES(ForcedDepth);

}  // namespace
