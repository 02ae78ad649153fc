// A mesh through the loader, drawn with additive blending of one unit of
// red: every pixel of the window is written exactly once, along every
// shared edge, whichever road each triangle takes (clipped at the window's
// edges or not, textured or plain, fogged per fragment so that the fast
// path leaves it to the generic fill). On the software-only device at 16
// and 32 bits, in a double-buffered window and in a single-buffered one
// another window covers in part; on the SiS device with its buffers in
// video memory, where the chip draws, and with video memory exhausted,
// where the device's software fallbacks draw. The registration without the
// fast path runs it again along the generic path.
#include <sstream>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/sis6326/sis6326.h"
#include "tests/wgl/e2e/e2e_fixture.h"

#include <GL/gl.h>

#include "tests/support/shared_edge_mesh.h"

namespace {

struct MeshCase {
  const char *name;
  E2eDriver driver;
  int displayBits;
  bool doubleBuffer;
  bool covered;    // another window over part of ours
  bool exhausted;  // room in video memory for the screen only
};

const MeshCase kMeshCases[] = {
    {"Soft16Double", E2eDriver::kSoft, 16, true, false, false},
    {"Soft32Double", E2eDriver::kSoft, 32, true, false, false},
    {"Soft16SingleCovered", E2eDriver::kSoft, 16, false, true, false},
    {"SiS16Chip", E2eDriver::kSiS, 16, true, false, false},
    {"SiS16Software", E2eDriver::kSiS, 16, true, false, true},
};

constexpr int kWidth = 160, kHeight = 120;

class E2eMesh : public E2eTest, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(E2eMesh, EveryPixelIsWrittenOnce) {
  const MeshCase &c = GetParam();
  UseDriver(c.driver);
  SetDisplay(c.displayBits);
  if (c.exhausted) {
    const int bytes = (c.displayBits + 7) / 8;
    ASSERT_TRUE(PlatformSetVideoMemorySize(DWORD(1024 * 768 * bytes + 16384)));
  }
  GlWindow w;
  ASSERT_TRUE(OpenWindow(40, 40, kWidth, kHeight, c.doubleBuffer, 16, &w));
  const GLubyte *vendor = glGetString(GL_VENDOR);
  ASSERT_NE(vendor, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(vendor)) == "SiS",
            c.driver == E2eDriver::kSiS);
  RECT covered = {0, 0, 0, 0};
  std::vector<uint32_t> before;
  if (c.covered) {
    ASSERT_NE(OpenPaintedWindow(150, 100, 100, 80), nullptr);
    covered = {110, 60, kWidth, kHeight};  // in our client coordinates
    before = ReadWindow(w.hwnd);
  }
  const uint32_t unit = 1u << w.pfd.cRedShift, mask = ColorMask(w.pfd);
  for (bool arrays : {false, true}) {
    SCOPED_TRACE(arrays ? "glDrawArrays" : "glBegin");
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DITHER);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    mesh_test::DrawMesh(arrays ? 2 : 1, kWidth, kHeight, w.pfd.cRedBits, arrays);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    if (c.doubleBuffer) {
      EXPECT_TRUE(SwapBuffers(w.hdc));
    } else {
      glFinish();
    }
    const std::vector<uint32_t> shown = ReadWindow(w.hwnd);
    ASSERT_EQ(shown.size(), size_t(kWidth * kHeight));
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++) {
        const size_t i = size_t(y * kWidth + x);
        const bool hidden = x >= covered.left && x < covered.right && y >= covered.top &&
                            y < covered.bottom;
        const uint32_t want = hidden ? NativeFromArgb(before[i], w.pfd) & mask : unit;
        const uint32_t got = NativeFromArgb(shown[i], w.pfd) & mask;
        if (got == want) continue;
        if (wrong++ < 6)
          first << "\n  (" << x << ", " << y << "): 0x" << std::hex << got
                << (got == 0 ? " (never written)" : got == 2 * unit ? " (written twice)" : "")
                << std::dec;
      }
    EXPECT_EQ(wrong, 0) << "pixels not written exactly once:" << first.str();
  }
  if (c.driver == E2eDriver::kSiS) {
    EXPECT_EQ(PlatformSiS6326Violations(nullptr, 0), 0u) << "the chip was told something wrong";
  }
}

INSTANTIATE_TEST_SUITE_P(Meshes, E2eMesh, ::testing::ValuesIn(kMeshCases), RowName());

}  // namespace
