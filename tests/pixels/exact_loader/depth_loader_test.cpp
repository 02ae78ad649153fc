// Depth as unsigned ints through the loader, on 16-, 24- and 32-bit depth
// buffers: every value a buffer holds comes back unchanged when it is read
// and drawn again, and what a draw stores reads back within one step of
// the buffer, in order, with both ends exact to the step.
#include <algorithm>

#include "tests/pixels/exact_loader/exact_fixture.h"

namespace exact_test {
namespace {

constexpr int kDepthImageW = 16, kDepthImageH = 8, kDepthPixels = kDepthImageW * kDepthImageH;

struct DepthCase {
  const char *name;
  const char *driver;
  int formatBits;        // the depth the pixel format asks for
  const char *forced;    // "GLFORCEZBITS", or null
  int bits;              // GL_DEPTH_BITS the context then has
};
const DepthCase kDepthCases[] = {
    {"SiS16", nullptr, 16, nullptr, 16},
    {"Soft16", VLX_SOFT_DRIVER_PATH, 16, nullptr, 16},
    {"Soft24", VLX_SOFT_DRIVER_PATH, 32, "24", 24},
    {"Soft32", VLX_SOFT_DRIVER_PATH, 32, nullptr, 32},
};
void PrintTo(const DepthCase &c, std::ostream *os) { *os << c.name; }

class DepthLoader : public LoaderWindows, public testing::WithParamInterface<DepthCase> {
 protected:
  void SetUp() override {
    const DepthCase &c = GetParam();
    if (c.driver != nullptr) setenv("VLX_GL_DRIVER", c.driver, 1);
    if (c.forced != nullptr) setenv("GLFORCEZBITS", c.forced, 1);
    ASSERT_NO_FATAL_FAILURE(OpenWindows(kW, kH, c.formatBits, 0));
    rc_ = wglCreateContext(hdc_[0]);
    ASSERT_NE(rc_, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc_[0], rc_));
    UsePixelCoordinates(kW, kH);
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    ASSERT_EQ(bits, c.bits);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc_ != nullptr) wglDeleteContext(rc_);
    LoaderWindows::TearDown();
    unsetenv("VLX_GL_DRIVER");
    unsetenv("GLFORCEZBITS");
  }
  // Draws the words at (4, 4) with zoom z and reads the word under each
  // image pixel back.
  std::vector<GLuint> DrawAndRead(const std::vector<GLuint> &words, int z = 1) {
    glRasterPos2i(4, 4);
    glPixelZoom(GLfloat(z), GLfloat(z));
    glDrawPixels(kDepthImageW, kDepthImageH, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, words.data());
    glPixelZoom(1, 1);
    std::vector<GLuint> block(static_cast<size_t>(kDepthPixels * z * z));
    glReadPixels(4, 4, kDepthImageW * z, kDepthImageH * z, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 block.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<GLuint> back;
    for (int j = 0; j < kDepthImageH; j++)
      for (int i = 0; i < kDepthImageW; i++)
        back.push_back(block[size_t((j * z) * kDepthImageW * z + i * z)]);
    return back;
  }
  HGLRC rc_ = nullptr;
};

// Words across the whole range: both ends, neighbours of the top, and a
// spread between.
std::vector<GLuint> Words() {
  std::vector<GLuint> w = {0, 1, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu};
  uint32_t x = 0x2545F491u;
  while (w.size() < size_t(kDepthPixels)) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    w.push_back(x);
  }
  return w;
}

TEST_P(DepthLoader, EveryValueTheBufferHoldsComesBackUnchanged) {
  const std::vector<GLuint> words = Words();
  for (int z : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "zoom " << z);
    glClear(GL_DEPTH_BUFFER_BIT);
    const std::vector<GLuint> held = DrawAndRead(words, z);
    // Drawn again, read again: the same words.
    const std::vector<GLuint> again = DrawAndRead(held, z);
    int wrong = 0;
    for (int k = 0; k < kDepthPixels; k++)
      if (again[size_t(k)] != held[size_t(k)] && wrong++ < 4)
        ADD_FAILURE() << std::hex << "word " << words[size_t(k)] << " read " << held[size_t(k)]
                      << " then " << again[size_t(k)];
    EXPECT_EQ(wrong, 0);
  }
}

// Values a clear stored, read and drawn back over themselves.
TEST_P(DepthLoader, ClearedValuesComeBackUnchanged) {
  for (GLclampd depth : {0.0, 0.1, 1.0 / 3.0, 0.77, 0.999999, 1.0}) {
    SCOPED_TRACE(testing::Message() << "depth " << depth);
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
    std::vector<GLuint> held(static_cast<size_t>(kDepthPixels));
    glReadPixels(4, 4, kDepthImageW, kDepthImageH, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 held.data());
    EXPECT_EQ(DrawAndRead(held), held);
  }
  glClearDepth(1.0);
}

TEST_P(DepthLoader, DrawnWordsReadBackWithinAStepInOrder) {
  const std::vector<GLuint> words = Words();
  glClear(GL_DEPTH_BUFFER_BIT);
  const std::vector<GLuint> held = DrawAndRead(words);
  // One step of the buffer in words; the 32-bit buffer keeps 31 bits.
  const uint64_t step = uint64_t(1) << (32 - std::min(GetParam().bits, 31));
  for (int k = 0; k < kDepthPixels; k++) {
    const int64_t error = int64_t(held[size_t(k)]) - int64_t(words[size_t(k)]);
    EXPECT_LE(uint64_t(error < 0 ? -error : error), step)
        << std::hex << "word " << words[size_t(k)] << " read " << held[size_t(k)];
  }
  EXPECT_EQ(held[0], 0u);
  EXPECT_GE(held[2], uint32_t(0xFFFFFFFFu - step + 1));
  // Larger words never read back smaller.
  std::vector<std::pair<GLuint, GLuint>> pairs;
  for (int k = 0; k < kDepthPixels; k++) pairs.push_back({words[size_t(k)], held[size_t(k)]});
  std::sort(pairs.begin(), pairs.end());
  for (size_t k = 1; k < pairs.size(); k++)
    EXPECT_LE(pairs[k - 1].second, pairs[k].second) << std::hex << "words " << pairs[k - 1].first
                                                    << " and " << pairs[k].first;
}

INSTANTIATE_TEST_SUITE_P(Buffers, DepthLoader, testing::ValuesIn(kDepthCases),
                         [](const testing::TestParamInfo<DepthCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace exact_test
