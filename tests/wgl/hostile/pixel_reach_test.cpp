// Pixel rectangles with hostile but legal arguments: an unpack or pack
// layout that reaches past any image this process can hold is refused with
// GL_INVALID_VALUE before any byte is read or written; a raster position
// moved 1e10 pixels away by glBitmap's advance keeps every image clipped to
// nothing. The window keeps what it showed.
#include <float.h>

#include <functional>
#include <vector>

#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

// The window size. With the glOrtho below, one unit is one pixel, so raster position (4, 4) falls
// inside the window.
constexpr int kReachW = 32, kReachH = 24;

class PixelReach : public HostileTest {
 protected:
  void SetUp() override {
    HostileTest::SetUp();
    ASSERT_TRUE(OpenWindow(20, 20, kReachW, kReachH, false, 16, &window_));
    glViewport(0, 0, kReachW, kReachH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kReachW, 0, kReachH, -1, 1);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    // A snapshot of the cleared window. Each later check compares the whole window against it.
    shown_ = ReadWindow(window_.hwnd);
  }
  void TearDown() override {
    // An ASSERT inside a test loop returns before that loop's own reset, so the pack and unpack
    // defaults are restored here either way.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    HostileTest::TearDown();
  }
  ::testing::AssertionResult Unchanged() {
    glFinish();
    if (ReadWindow(window_.hwnd) == shown_) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window changed";
  }

  GlWindow window_;
  std::vector<uint32_t> shown_;
};

TEST_P(PixelReach, LayoutsBeyondReachAreRefused) {
  // A refused pack must leave these bytes alone, so image[0] must still read 0x5A afterwards.
  std::vector<GLubyte> image(4096, 0x5A);
  const struct {
    const char *name;
    bool pack;
    std::function<void()> call;
  } cases[] = {
      {"glDrawPixels", false,
       [&] { glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, image.data()); }},
      {"glTexImage2D", false,
       [&] {
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
       }},
      {"glBitmap", false, [&] { glBitmap(8, 2, 0, 0, 0, 0, image.data()); }},
      {"glPolygonStipple", false, [&] { glPolygonStipple(image.data()); }},
      {"glReadPixels", true,
       [&] { glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, image.data()); }},
  };
  for (const auto &c : cases) {
    // Row length 65536 with skip rows 1 << 30, for RGBA bytes, starts the image at 2^30 × 65536 ×
    // 4 = 2^48 bytes past the pointer. The first two row lengths lie at or beyond the int range
    // and reach the driver as floats.
    for (GLfloat rowLength : {FLT_MAX, 2147483647.0f, 65536.0f}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", row length " << rowLength);
      glPixelStoref(c.pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, rowLength);
      glPixelStorei(c.pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, 1 << 30);
      // The raster position is inside the window, so an accepted glDrawPixels or glBitmap would
      // change visible pixels.
      glRasterPos2i(4, 4);
      // This also clears any error still set, so the GL_INVALID_VALUE checked below comes from the
      // call itself.
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      c.call();
      EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
      EXPECT_TRUE(Unchanged());
      EXPECT_EQ(image[0], 0x5A) << "a refused read wrote into the client image";
    }
    glPixelStorei(c.pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(c.pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, 0);
  }
}

TEST_P(PixelReach, ARasterPositionFarAwayDrawsNothing) {
  GLubyte rgba[8 * 8 * 4];
  for (size_t i = 0; i < sizeof rgba; i++) rgba[i] = GLubyte(i * 7);
  const GLubyte bits[8] = {0xFF, 0x81, 0xBD, 0xA5, 0xA5, 0xBD, 0x81, 0xFF};
  const struct {
    const char *name;
    std::function<void()> draw;
  } draws[] = {
      {"glDrawPixels", [&] { glDrawPixels(8, 8, GL_RGBA, GL_UNSIGNED_BYTE, rgba); }},
      {"glBitmap", [&] { glBitmap(8, 8, 0, 0, 0, 0, bits); }},
      {"glCopyPixels", [&] { glCopyPixels(0, 0, 8, 8, GL_COLOR); }},
  };
  // With the default alignment of 4, each one-byte row of the 8×8 bitmap would be padded to 4
  // bytes, and reading it would run past the 8-byte bits array.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Moves of 1e10 and 3e9 both exceed 2^31 (about 2.147e9). The zoom values include large and
  // negative factors.
  for (GLfloat dx : {1e10f, -1e10f, 3e9f, -3e9f})
    for (GLfloat dy : {0.0f, 1e10f, -1e10f})
      for (GLfloat zoom : {1.0f, -1.0f, 2.5f, -1e9f, 1e9f})
        for (const auto &d : draws) {
          SCOPED_TRACE(::testing::Message() << d.name << ", moved " << dx << ", " << dy
                                            << ", zoom " << zoom);
          glPixelZoom(zoom, zoom);
          // The raster position is reset on every pass, so moves from earlier passes do not add
          // up.
          glRasterPos2i(8, 8);
          // A zero-size bitmap with no data only moves the raster position by (dx, dy). No clip
          // test is made, so the position stays valid, as checked next.
          glBitmap(0, 0, 0, 0, dx, dy, nullptr);
          GLboolean valid = GL_FALSE;
          glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
          EXPECT_TRUE(valid);
          d.draw();
          EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
          EXPECT_TRUE(Unchanged());
        }
  // Restores the default zoom for later tests.
  glPixelZoom(1, 1);
}

VLX_ON_BOTH_DEVICES(PixelReach);

}  // namespace
