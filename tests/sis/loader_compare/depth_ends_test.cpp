// Window depth at the ends of the range and one 16-bit step inside each,
// under every depth function, against a 16-bit buffer cleared to 0.0 and to
// 1.0: each device stores the word the clear writes for 0.0 and 1.0, so the
// functions decide as OpenGL says, and the SiS device's frame equals the
// software-only device's pixel for pixel.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "tests/sis/loader_compare/device_frames.h"

namespace loadercmp {
namespace {

constexpr int32_t kCellWidth = 5, kCellHeight = 4;

const GLenum kFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                             GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
static_assert(8 * kCellWidth == kWidth, "a column per function");

// A fragment's window depth and the 16-bit word it stores.
struct Depth {
  const char *name;
  double z;
  uint32_t word;
};
const Depth kFragments[] = {{"0.0", 0.0, 0},
                            {"one step above 0.0", 1.0 / 65535, 1},
                            {"one step below 1.0", 65534.0 / 65535, 65534},
                            {"1.0", 1.0, 65535}};
const Depth kClears[] = {{"cleared to 0.0", 0.0, 0}, {"cleared to 1.0", 1.0, 65535}};
static_assert(2 * 4 * kCellHeight == kHeight, "a row per clear and fragment depth");

bool Passes(GLenum function, uint32_t fresh, uint32_t stored) {
  switch (function) {
    case GL_LESS: return fresh < stored;
    case GL_EQUAL: return fresh == stored;
    case GL_LEQUAL: return fresh <= stored;
    case GL_GREATER: return fresh > stored;
    case GL_NOTEQUAL: return fresh != stored;
    case GL_GEQUAL: return fresh >= stored;
    case GL_ALWAYS: return true;
    default: return false;
  }
}

void Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  glBegin(GL_QUADS);
  glVertex2i(x0, y0);
  glVertex2i(x1, y0);
  glVertex2i(x1, y1);
  glVertex2i(x0, y1);
  glEnd();
}

// Cell (function f, row r) from the bottom left: its depth cleared through
// the scissor, a red quad at the row's depth under f over the whole cell,
// then a green one under GL_EQUAL at the same depth over its lower half,
// which shows whether the word stored there is the fragment's.
void DrawCells(const hwstates::StateRow &, int32_t width, int32_t height) {
  BeginPixelFrame(width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  for (int32_t f = 0; f < 8; f++)
    for (int32_t r = 0; r < 8; r++) {
      const int32_t x0 = f * kCellWidth, y0 = r * kCellHeight;
      const Depth &clear = kClears[r / 4], &fragment = kFragments[r % 4];
      glScissor(x0, y0, kCellWidth, kCellHeight);
      glClearDepth(clear.z);
      glClear(GL_DEPTH_BUFFER_BIT);
      glDepthRange(fragment.z, fragment.z);
      glDepthFunc(kFunctions[f]);
      glColor3f(1, 0, 0);
      Rect(x0, y0, x0 + kCellWidth, y0 + kCellHeight);
      glDepthFunc(GL_EQUAL);
      glColor3f(0, 1, 0);
      Rect(x0, y0, x0 + kCellWidth, y0 + kCellHeight / 2);
    }
  glDisable(GL_SCISSOR_TEST);
  glDepthRange(0, 1);
}

const hwstates::StateRow kRow = {"depth_ends", hwstates::kTriangles, true, DrawCells, 0, 0, 0,
                                 false};

TEST(DepthEnds, EveryFunctionDecidesAsOpenGLAtTheEndsOfTheRange) {
  DeviceFrame sis, soft;
  ASSERT_TRUE(DrawOnBoth(kRow, &sis, &soft));
  const ChipWork work = WorkOf(sis);
  EXPECT_GT(work.triangles, 0u) << "the quads did not reach the chip";
  // The two full clears and one depth clear a cell.
  EXPECT_EQ(work.fills, 2u + 64u);
  for (int32_t f = 0; f < 8; f++)
    for (int32_t r = 0; r < 8; r++) {
      const Depth &clear = kClears[r / 4], &fragment = kFragments[r % 4];
      SCOPED_TRACE(testing::Message() << "function 0x" << std::hex << kFunctions[f] << std::dec
                                      << ", fragment at " << fragment.name << ", "
                                      << clear.name);
      const bool passes = Passes(kFunctions[f], fragment.word, clear.word);
      const uint32_t stored = passes ? fragment.word : clear.word;
      const uint32_t upper = passes ? 0xFF0000u : 0u;
      const uint32_t lower = stored == fragment.word ? 0x00FF00u : upper;
      // Rows from the top: the cell's upper half, then its lower half.
      const int32_t x = f * kCellWidth + 2, top = kHeight - (r + 1) * kCellHeight;
      for (const DeviceFrame *frame : {&sis, &soft}) {
        SCOPED_TRACE(frame->vendor);
        EXPECT_EQ(Rgb(*frame, x, top + 1), upper) << "the function's outcome";
        EXPECT_EQ(Rgb(*frame, x, top + kCellHeight - 1), lower) << "the word stored";
      }
    }
  EXPECT_TRUE(sis.pixels == soft.pixels) << "the frames differ";
}

}  // namespace
}  // namespace loadercmp
