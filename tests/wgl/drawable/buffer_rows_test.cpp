// The check each buffer kind makes of the rows it described: the stride of
// the pitch by the one row rule, a row at least as wide as the buffer, and
// every row inside the memory behind it.
#include "tests/wgl/drawable/drawable_fixture.h"
#include "wgl/wgl_buffer_rows.h"

namespace drawable_test {
namespace {

TEST(BufferRows, FitOnlyByTheRowRuleAndInsideTheirMemory) {
  struct Case {
    const char *what;
    uint32_t width, height, elementSize;
    int32_t pitch, pitchBytes;
    uint64_t blockBytes;
    bool fit;
  } cases[] = {
      {"16-bit rows, exactly the block", 10, 4, 2, 10, 20, 80, true},
      {"16-bit rows, a byte short", 10, 4, 2, 10, 20, 79, false},
      {"3-byte rows padded to a word", 5, 400, 3, 5, 16, 6400, true},
      // Rows the generated code steps 15 bytes apart while the core steps
      // them 16 apart.
      {"3-byte rows left unpadded", 5, 400, 3, 5, 15, 6400, false},
      {"3-byte rows a word wide already", 4, 2, 3, 4, 12, 24, true},
      {"a screen's rows, wider than the buffer", 640, 480, 2, 1024, 2048, 2048 * 480, true},
      {"a pitch narrower than the buffer", 640, 480, 2, 320, 640, 1u << 30, false},
      {"8-byte accumulation rows", 3, 2, 8, 3, 24, 48, true},
      {"a negative pitch", 4, 1, 1, -4, -4, 64, false},
      {"no rows", 0, 0, 4, 0, 0, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    GlDrawableBuffer buffer = {};
    buffer.width = c.width;
    buffer.height = c.height;
    buffer.elementSize = c.elementSize;
    buffer.pitch = c.pitch;
    buffer.pitchBytes = c.pitchBytes;
    EXPECT_EQ(__wglBufferRowsFit(&buffer, c.blockBytes), c.fit);
  }
}

TEST(BufferRows, ThreeBytePixelsStartEachRowOnAWord) {
  const struct {
    int64_t pixels;
    int64_t bytes;
  } rows[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {7, 24}, {65536, 196608}};
  for (const auto &r : rows) EXPECT_EQ(__glRowStride(r.pixels, 3), r.bytes) << r.pixels;
  // Other sizes are packed.
  EXPECT_EQ(__glRowStride(5, 1), 5);
  EXPECT_EQ(__glRowStride(5, 2), 10);
  EXPECT_EQ(__glRowStride(5, 4), 20);
}

}  // namespace
}  // namespace drawable_test
