// What the kernels write: the conversions into 5-6-5 and 5-5-5 buffers,
// dithering, the alpha test in each byte order, and where pixels land when
// drawn mirrored or downwards across several visible rectangles.
#include <algorithm>
#include <map>
#include <set>

#include "core/gl_api.h"
#include "pixels/px_enums.h"
#include "raster/s_dither.h"
#include "tests/pixels/fast_draw/fast_draw_fixture.h"

namespace fast_draw_test {
namespace {

constexpr uint32_t kFill = 0x5A5A;  // what the fixture fills the buffers with

// The ordered-dither offsets written out: 17 times the 4 x 4 matrix.
constexpr int32_t kDither[16] = {0,  136, 34, 170, 204, 68,  238, 102,
                                 51, 187, 17, 153, 255, 119, 221, 85};

// Keeps the top 5, 6 and 5 bits of each byte; for example (0xF8, 0x04, 0x10) packs to 0xF800 |
// 0x20 | 0x2 = 0xF822.
uint32_t Pack565(uint32_t r, uint32_t g, uint32_t b) {
  return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
}
// The same truncation with five bits of green, so bit 15 of the word always stays zero.
uint32_t Pack555(uint32_t r, uint32_t g, uint32_t b) {
  return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
}

// bits and shift drive the dither expectation, which scales each component to 2^bits - 1 before
// adding the offset and shifting it into place.
struct Buffer16 {
  const char *format;
  uint32_t (*pack)(uint32_t r, uint32_t g, uint32_t b);
  uint32_t bits[3], shift[3];
};
const Buffer16 kBuffers[] = {
    {"5-6-5", Pack565, {5, 6, 5}, {11, 5, 0}},
    {"5-5-5", Pack555, {5, 5, 5}, {10, 5, 0}},
};

// Takes the top byte of each TestRandom draw; a fixed seed gives the same image on every run, so a
// failing pixel reproduces.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  TestRandom random(seed);
  std::vector<uint8_t> out(n);
  for (uint8_t &b : out) b = uint8_t(random.Next() >> 24);
  return out;
}

class Kernels : public FastDrawTest {
 protected:
  // Draws through the entry at (x, y) in drawable coordinates.
  void DrawAt(double x, double y, int w, int h, GLenum fmt, const void *pixels) {
    // An ASSERT in this helper returns only from the helper, so callers keep running and then
    // check the buffer after a draw that raised an error.
    SetRaster(x, y);
    glDrawPixels(w, h, fmt, GL_UNSIGNED_BYTE, pixels);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
};

TEST_F(Kernels, UnditheredPixelsTruncateEachComponentToTheBuffersBits) {
  constexpr int w = 7, h = 5;
  for (const Buffer16 &b : kBuffers)
    for (GLenum fmt : {GL_RGB, GL_RGBA}) {
      SCOPED_TRACE(testing::Message() << b.format << (fmt == GL_RGB ? " rgb" : " rgba"));
      OpenFormat(Format(b.format));
      const int n = fmt == GL_RGB ? 3 : 4;
      // At the default unpack alignment of 4, a 7-pixel row is 21 bytes for RGB, padded to 24, and
      // 28 bytes for RGBA, with no padding.
      const int stride = (w * n + 3) & ~3;  // rows start on 4 bytes
      const std::vector<uint8_t> image = Noise(size_t(stride * h), 7);
      DrawAt(10, 8, w, h, fmt, image.data());
      // The whole window is checked, so any write outside the 7 x 5 block fails as a pixel that no
      // longer holds kFill.
      for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
          uint32_t want = kFill;
          if (x >= 10 && x < 10 + w && y >= 8 && y < 8 + h) {
            const uint8_t *s = &image[size_t((y - 8) * stride + (x - 10) * n)];
            // Only the first three bytes of each source pixel are packed; the alpha byte of RGBA
            // sources never reaches these buffers.
            want = b.pack(s[0], s[1], s[2]);
          }
          ASSERT_EQ(colorMemory->Read(x, y), want) << x << ", " << y;
        }
    }
}

TEST_F(Kernels, DitheredRgbAddsTheOffsetOfEachPixel) {
  // The expected offsets must equal the core's table, or the per-pixel formula below would test
  // numbers the kernel never uses.
  EXPECT_TRUE(std::equal(kDither, kDither + 16, __glIntDitherTable));
  for (const Buffer16 &b : kBuffers) {
    SCOPED_TRACE(b.format);
    OpenFormat(Format(b.format));
    glEnable(GL_DITHER);
    // At alignment 1 the 9-pixel rows are 27 bytes, packed tightly, which the source indexing
    // below assumes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    constexpr int w = 9, h = 6;
    const std::vector<uint8_t> image = Noise(w * h * 3, 11);
    DrawAt(3, 2, w, h, GL_RGB, image.data());
    for (int y = 2; y < 2 + h; y++)
      for (int x = 3; x < 3 + w; x++) {
        const uint8_t *s = &image[size_t(((y - 2) * w + (x - 3)) * 3)];
        // The offset depends on the low two bits of the drawable x and y, so the 4 x 4 pattern is
        // tied to buffer positions, not to the image's origin.
        const uint32_t d = uint32_t(kDither[(x & 3) + 4 * (y & 3)]);
        uint32_t want = 0;
        for (int k = 0; k < 3; k++)
          want |= ((s[k] * ((1u << b.bits[k]) - 1) + d) >> 8) << b.shift[k];
        ASSERT_EQ(colorMemory->Read(x, y), want) << x << ", " << y;
      }
  }
}

TEST_F(Kernels, HalfIntensityDithersBetweenTwoSteps) {
  OpenFormat(Format("5-6-5"));
  glEnable(GL_DITHER);
  std::vector<uint8_t> grey(8 * 8 * 4, 0x80);
  DrawAt(0, 0, 8, 8, GL_RGB, grey.data());
  std::set<uint32_t> reds;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      const uint32_t red = colorMemory->Read(x, y) >> 11;
      // By the formula above, 3968 + d reaches 4096 exactly when the offset d is at least 128,
      // which gives red 16, or otherwise 15.
      EXPECT_EQ(red, kDither[(x & 3) + 4 * (y & 3)] >= 128 ? 16u : 15u) << x << ", " << y;
      reds.insert(red);
    }
  EXPECT_EQ(reds.size(), 2u);
  // Four-component images are not dithered.
  DrawAt(0, 0, 8, 8, GL_RGBA, grey.data());
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) EXPECT_EQ(colorMemory->Read(x, y), Pack565(0x80, 0x80, 0x80));
}

TEST_F(Kernels, AlphaTestKeepsPixelsThatFailInEveryByteOrder) {
  struct Order {
    GLenum format;
    int r, g, b, a;  // byte of each component
  };
  // The fields are byte positions within each 4-byte pixel, so the same colours and alphas are
  // written in each component order.
  const Order kOrders[] = {
      {GL_RGBA, 0, 1, 2, 3}, {GL_BGRA_EXT, 2, 1, 0, 3}, {GL_ABGR_EXT, 3, 2, 1, 0}};
  // One row: alpha 0x40, 0xC0, 0x80 (the reference's nearest step, which
  // GL_GREATER fails), 0x81 (just above it).
  const uint8_t alphas[4] = {0x40, 0xC0, 0x80, 0x81};
  const uint8_t colours[4][3] = {
      {0xF8, 0x04, 0x10}, {0x18, 0xFC, 0x88}, {0x40, 0x40, 0x40}, {0x08, 0x10, 0xF0}};
  for (const Order &o : kOrders) {
    SCOPED_TRACE(testing::Message() << std::hex << o.format);
    // Each order opens its own window, so a pixel that fails the test must show the fixture's
    // kFill and not an earlier order's output.
    OpenFormat(Format("5-6-5"));
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    uint8_t row[16];
    for (int i = 0; i < 4; i++) {
      row[4 * i + o.r] = colours[i][0], row[4 * i + o.g] = colours[i][1];
      row[4 * i + o.b] = colours[i][2], row[4 * i + o.a] = alphas[i];
    }
    DrawAt(20, 20, 4, 1, o.format, row);
    for (int i = 0; i < 4; i++) {
      // Of the four alphas, only 0xC0 and 0x81 pass GL_GREATER 0.5.
      const bool passes = alphas[i] > 0x80;
      EXPECT_EQ(colorMemory->Read(20 + i, 20),
                passes ? Pack565(colours[i][0], colours[i][1], colours[i][2]) : kFill)
          << "alpha " << int(alphas[i]);
    }
  }
}

// Where source pixel (i, j) of a unit-zoom draw lands: from the raster
// position's pixel, leftwards or downwards by the zoom's sign (rows of a
// top-down drawable run the other way).
struct Placement {
  int x0, y0, dx, dy;
};
// Example: zx = -1 at rx = 18 gives x0 = 17 and dx = -1, so source columns 0 to 15 land on x 17
// down to 2. With a top-down drawable, zy = 1 is treated as a negative row zoom.
Placement Place(int rx, int ry, float zx, float zy, bool yInverted) {
  const float rowZoom = yInverted ? -zy : zy;
  return {zx > 0 ? rx : rx - 1, rowZoom > 0 ? ry : ry - 1, zx > 0 ? 1 : -1, rowZoom > 0 ? 1 : -1};
}

TEST_F(Kernels, EachVisibleRectangleGetsItsPartOnce) {
  // Two rectangles side by side and one apart, in drawable coordinates; the
  // image crosses every edge of them.
  const std::vector<GlRect> visible = {{0, 0, 12, 7}, {12, 0, 20, 7}, {4, 10, 15, 14}};
  auto inside = [&](int x, int y) {
    for (const GlRect &r : visible)
      if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
  };
  // From raster (3, 7), or (18, 7) when mirrored, the 16 x 12 image covers about x 2 to 18 and y 7
  // to 18 on an upward draw. That crosses the shared edge at x 12 and the edges of all three
  // rectangles.
  constexpr int w = 16, h = 12;
  const std::vector<uint8_t> image = Noise(w * h * 3, 5);
  for (bool yInverted : {false, true})
    for (float zx : {1.0f, -1.0f})
      for (float zy : {1.0f, -1.0f}) {
        SCOPED_TRACE(testing::Message()
                     << "top-down " << yInverted << " zoom " << zx << ", " << zy);
        OpenFormat(Format("5-6-5"), yInverted);
        SetVisible(visible);
        glPixelZoom(zx, zy);
        const Placement p = Place(zx > 0 ? 3 : 18, 7, zx, zy, yInverted);
        DrawAt(zx > 0 ? 3 : 18, 7, w, h, GL_RGB, image.data());
        std::map<std::pair<int, int>, uint32_t> want;
        for (int j = 0; j < h; j++)
          for (int i = 0; i < w; i++) {
            const uint8_t *s = &image[size_t((j * w + i) * 3)];
            want[{p.x0 + i * p.dx, p.y0 + j * p.dy}] = Pack565(s[0], s[1], s[2]);
          }
        int written = 0;
        for (int y = 0; y < height; y++)
          for (int x = 0; x < width; x++) {
            auto it = want.find({x, y});
            // A pixel must hold the image only where both the placement and a visible rectangle
            // say so; everywhere else it keeps kFill. Writes outside the rectangles fail, and so
            // do pixels missing inside them.
            const bool drawn = it != want.end() && inside(x, y);
            written += drawn;
            ASSERT_EQ(colorMemory->Read(x, y), drawn ? it->second : kFill) << x << ", " << y;
          }
        // Guards against a placement that misses every visible rectangle, which would let the
        // all-kFill check pass with nothing drawn.
        EXPECT_GT(written, 0);
      }
}

TEST_F(Kernels, ColumnsRunLeftFromTheRasterPositionAtZoomMinusOne) {
  OpenFormat(Format("5-6-5"));
  glPixelZoom(-1, 1);
  // Four RGB pixels, red, green, blue and white, in one 12-byte row.
  const uint8_t row[12] = {0xF8, 0, 0, 0, 0xFC, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF};
  DrawAt(10, 4, 4, 1, GL_RGB, row);
  // Column 0 lands at x 9, one left of the raster position, and the rest run leftwards to x 6.
  // Pixels 5 and 10 keep kFill, as Place's rx - 1 predicts.
  const uint32_t want[] = {kFill, 0xFFFF, 0x001F, 0x07E0, 0xF800, kFill};
  for (int x = 5; x <= 10; x++) EXPECT_EQ(colorMemory->Read(x, 4), want[x - 5]) << x;
}

}  // namespace
}  // namespace fast_draw_test
