// Which draws the SiS draw-pixels procedure hands to a kernel: format, type
// and state in, the SiS kernel or the generic path out; the generic path's
// fragments reach the recording store exactly when no kernel is named, and
// the buffers are unlocked on every way out.
#include "core/gl_api.h"
#include "pixels/px_enums.h"
#include "raster/s_shader.h"
#include "tests/pixels/draw/lock_recorder.h"
#include "tests/sis/pixels/sis_pixels_fixture.h"

namespace sis_pixels_test {
namespace {

using State = void (*)();

// Each row reopens a window in `format`, applies `state`, asks the SiS kernel picker about
// `drawFormat` and `type`, then draws a 4 by 3 image and checks that the path that wrote matches
// `want`.
struct Row {
  const char *name;
  const char *format;  // the window's colour format
  State state;
  GLenum drawFormat, type;
  GlDrawPixelsKernel want;  // none: the generic path
  // Added to the shader's mode flags after Prepare and just before the pick, so they reach the
  // picker alongside the state the row sets.
  uint32_t addFlags = 0;    // raster-mode flags no plain state here sets
};

// Rows using Plain test the format, type and window format alone, against the fixture's default
// state.
void Plain() {}
void Dither() { glEnable(GL_DITHER); }
void AlphaTest() { glEnable(GL_ALPHA_TEST); }
// The state in which the depth kernel runs.
void DepthOnly() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glColorMask(0, 0, 0, 0);
}

// Aliases so the table's rows fit; a row's `want` is compared by pointer with what the picker
// returns.
constexpr GlDrawPixelsKernel kRGB16 = __glSiSDrawPixels_FastRGB16;
constexpr GlDrawPixelsKernel kDither = __glSiSDrawPixels_FastRGB16_Dither;
constexpr GlDrawPixelsKernel kRGBA = __glSiSDrawPixels_FastRGBAubyte16;
constexpr GlDrawPixelsKernel kAtest = __glSiSDrawPixels_FastRGBA16_Atest;
constexpr GlDrawPixelsKernel kDepth = __glSiSDrawPixels_FastDepthUShort16;
// A null kernel means the generic path, and the test's `if (row.want)` takes its else branch for
// it.
constexpr GlDrawPixelsKernel kGeneric = nullptr;

// Mirrored unit zoom (-1) keeps a kernel where zoom 2 does not, and GL_FRONT keeps one where
// GL_NONE and GL_FRONT_AND_BACK do not.
const Row kRows[] = {
    // Colour formats and types.
    {"rgb", "5-6-5", Plain, GL_RGB, GL_UNSIGNED_BYTE, kRGB16},
    {"rgb 5-5-5", "5-5-5", Plain, GL_RGB, GL_UNSIGNED_BYTE, kRGB16},
    {"rgba", "5-6-5", Plain, GL_RGBA, GL_UNSIGNED_BYTE, kRGBA},
    {"bgra without alpha test", "5-6-5", Plain, GL_BGRA_EXT, GL_UNSIGNED_BYTE, kGeneric},
    {"luminance", "5-6-5", Plain, GL_LUMINANCE, GL_UNSIGNED_BYTE, kGeneric},
    {"float", "5-6-5", Plain, GL_RGB, GL_FLOAT, kGeneric},
    {"unsigned short colour", "5-6-5", Plain, GL_RGBA, GL_UNSIGNED_SHORT, kGeneric},
    {"stencil", "5-6-5", Plain, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, kGeneric},
    // Fragment work, transfer and zoom.
    {"depth test", "5-6-5", [] { glEnable(GL_DEPTH_TEST); }, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"texture", "5-6-5", Plain, GL_RGB, GL_UNSIGNED_BYTE, kGeneric, __GL_SHADE_TEXTURE},
    {"stipple", "5-6-5", [] { glEnable(GL_POLYGON_STIPPLE); }, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"stencil test", "5-6-5", [] { glEnable(GL_STENCIL_TEST); }, GL_RGB, GL_UNSIGNED_BYTE,
     kGeneric},
    {"logic op", "5-6-5", [] { glEnable(GL_COLOR_LOGIC_OP); }, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"blend", "5-6-5", [] { glEnable(GL_BLEND); }, GL_RGBA, GL_UNSIGNED_BYTE, kGeneric},
    {"write mask", "5-6-5", [] { glColorMask(1, 0, 1, 1); }, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"fog", "5-6-5", [] { glEnable(GL_FOG); }, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"zoom -1, 1", "5-6-5", [] { glPixelZoom(-1, 1); }, GL_RGB, GL_UNSIGNED_BYTE, kRGB16},
    {"zoom -1, -1", "5-6-5", [] { glPixelZoom(-1, -1); }, GL_RGBA, GL_UNSIGNED_BYTE, kRGBA},
    {"zoom 2", "5-6-5", [] { glPixelZoom(2, 2); }, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"red scale 0.5", "5-6-5", [] { glPixelTransferf(GL_RED_SCALE, 0.5f); }, GL_RGB,
     GL_UNSIGNED_BYTE, kGeneric},
    {"alpha bias", "5-6-5", [] { glPixelTransferf(GL_ALPHA_BIAS, 0.25f); }, GL_RGBA,
     GL_UNSIGNED_BYTE, kGeneric},
    {"map colour", "5-6-5", [] { glPixelTransferi(GL_MAP_COLOR, 1); }, GL_RGB, GL_UNSIGNED_BYTE,
     kGeneric},
    {"index shift", "5-6-5", [] { glPixelTransferi(GL_INDEX_SHIFT, 1); }, GL_RGB,
     GL_UNSIGNED_BYTE, kGeneric},
    // Buffers drawn.
    {"front", "5-6-5", [] { glDrawBuffer(GL_FRONT); }, GL_RGB, GL_UNSIGNED_BYTE, kRGB16},
    {"none", "5-6-5", [] { glDrawBuffer(GL_NONE); }, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"front and back", "5-6-5", [] { glDrawBuffer(GL_FRONT_AND_BACK); }, GL_RGB, GL_UNSIGNED_BYTE,
     kGeneric},
    // Dither and alpha test.
    {"dither rgb", "5-6-5", Dither, GL_RGB, GL_UNSIGNED_BYTE, kDither},
    {"dither rgba", "5-6-5", Dither, GL_RGBA, GL_UNSIGNED_BYTE, kRGBA},
    {"dither bgra", "5-6-5", Dither, GL_BGRA_EXT, GL_UNSIGNED_BYTE, kGeneric},
    {"dither and alpha test", "5-6-5", [] { glEnable(GL_DITHER), glEnable(GL_ALPHA_TEST); },
     GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"alpha test rgba", "5-6-5", AlphaTest, GL_RGBA, GL_UNSIGNED_BYTE, kAtest},
    {"alpha test bgra", "5-5-5", AlphaTest, GL_BGRA_EXT, GL_UNSIGNED_BYTE, kAtest},
    {"alpha test abgr", "5-6-5", AlphaTest, GL_ABGR_EXT, GL_UNSIGNED_BYTE, kAtest},
    {"alpha test rgb", "5-6-5", AlphaTest, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    // Other buffers: only 16-bit RGB ones have kernels, and no index one.
    {"three bytes", "8-8-8", Plain, GL_RGB, GL_UNSIGNED_BYTE, kGeneric},
    {"index", "index 8", Plain, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, kGeneric},
    // The depth kernel's conditions, one at a time.
    {"depth only", "5-6-5", DepthOnly, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kDepth},
    {"depth mirrored", "5-6-5", [] { DepthOnly(), glPixelZoom(-1, -1); }, GL_DEPTH_COMPONENT,
     GL_UNSIGNED_SHORT, kDepth},
    {"depth, dithered", "5-6-5", [] { DepthOnly(), glEnable(GL_DITHER); }, GL_DEPTH_COMPONENT,
     GL_UNSIGNED_SHORT, kDepth},
    {"depth test off", "5-6-5", [] { DepthOnly(), glDisable(GL_DEPTH_TEST); },
     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGeneric},
    {"depth function less", "5-6-5", [] { DepthOnly(), glDepthFunc(GL_LESS); },
     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGeneric},
    {"depth writes off", "5-6-5", [] { DepthOnly(), glDepthMask(0); }, GL_DEPTH_COMPONENT,
     GL_UNSIGNED_SHORT, kGeneric},
    {"depth, red written", "5-6-5", [] { DepthOnly(), glColorMask(1, 0, 0, 0); },
     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGeneric},
    {"depth, alpha written", "5-6-5", [] { DepthOnly(), glColorMask(0, 0, 0, 1); },
     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGeneric},
    {"depth, stencil test", "5-6-5", [] { DepthOnly(), glEnable(GL_STENCIL_TEST); },
     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGeneric},
    {"depth, alpha test", "5-6-5",
     [] { DepthOnly(), glEnable(GL_ALPHA_TEST), glAlphaFunc(GL_GREATER, 0.9f); },
     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGeneric},
    {"depth scale", "5-6-5", [] { DepthOnly(), glPixelTransferf(GL_DEPTH_SCALE, 0.5f); },
     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGeneric},
    {"depth bias", "5-6-5", [] { DepthOnly(), glPixelTransferf(GL_DEPTH_BIAS, 0.125f); },
     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGeneric},
    {"depth zoom 2", "5-6-5", [] { DepthOnly(), glPixelZoom(1, 2); }, GL_DEPTH_COMPONENT,
     GL_UNSIGNED_SHORT, kGeneric},
    {"depth bytes", "5-6-5", DepthOnly, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, kGeneric},
    {"depth shorts", "5-6-5", DepthOnly, GL_DEPTH_COMPONENT, GL_SHORT, kGeneric},
    {"depth unsigned ints", "5-6-5", DepthOnly, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, kGeneric},
    {"depth floats", "5-6-5", DepthOnly, GL_DEPTH_COMPONENT, GL_FLOAT, kGeneric},
};

class Picking : public SiSPixelsTest {};

TEST_F(Picking, StatePicksTheKernelOrTheGenericPath) {
  // 192 bytes: room for a 4 by 3 image of four 4-byte components per pixel, more than any row's
  // format and type needs, with rows padded to the default 4-byte unpack alignment.
  const std::vector<uint8_t> image = Noise(4 * 4 * 3 * 4, 5);
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.name);
    // Reopening for every row keeps one row's state from leaking into the next.
    OpenSiS(Format(row.format));
    // Set before the row's state so an enabled alpha test passes every fragment, and an alpha-test
    // kernel row always changes some pixel; the "depth, alpha test" row sets its own function
    // afterwards.
    glAlphaFunc(GL_ALWAYS, 0.0f);
    row.state();
    // A row whose state calls raised an error would test nothing, so the loop stops there.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Prepare();
    // Without the SiS picker installed, the draw below would never consult the kernel choice
    // checked next.
    ASSERT_EQ(gc->procs.drawPixels, __glSiSPickDrawPixels);
    gc->polygon.shader.modeFlags |= row.addFlags;
    // The picker is asked directly here; the draw that follows must then agree with it through its
    // effects alone.
    EXPECT_EQ(__glSiSPickDrawPixelsKernel(gc, row.drawFormat, row.type), row.want);

    SetRaster(10, 10);
    // Snapshots of all four buffers, taken after the raster position is set, so any change is the
    // draw's.
    const std::vector<uint32_t> back = Pixels(colorMemory), front = Pixels(frontMemory);
    const std::vector<uint32_t> depth = Pixels(depthMemory), stencil = Pixels(stencilMemory);
    Fragments().clear();
    gc->procs.drawPixels(gc, 4, 3, row.drawFormat, row.type, image.data(), 0);
    // The kernels write buffer memory directly; the generic path's fragments go to the recording
    // store instead, so a changed colour, front or depth pixel marks a kernel draw.
    const bool wrote = Pixels(colorMemory) != back || Pixels(frontMemory) != front ||
                       Pixels(depthMemory) != depth;
    // Stencil images go to the stencil buffer, not through the pixel store.
    const bool generic = !Fragments().empty() || Pixels(stencilMemory) != stencil;
    // The checks are strict both ways: a row where both the store and the buffers changed fails
    // whichever path was named.
    if (row.want) {
      EXPECT_FALSE(generic);
      EXPECT_TRUE(wrote) << "the kernel wrote nothing";
    } else {
      EXPECT_TRUE(generic) << "the generic path stored nothing";
      EXPECT_FALSE(wrote) << "pixels written beside the recording store";
    }
  }
}

// Only a 16-bit depth buffer takes the image's words as they are: the
// wider buffers (the 24-bit one with its clear epochs) take the generic path.
TEST_F(Picking, WiderDepthBuffersTakeTheGenericPath) {
  // Six 16-bit words, one per pixel of the 3 by 2 image drawn below.
  const uint16_t words[6] = {1, 2, 3, 0x8000, 0xFFFF, 0};
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    // Open is used here rather than OpenSiS, with `bits` as its last argument; the assertion
    // further down requires that depth buffer to hold 4-byte elements.
    Open(true, false, 16, bits);
    // Installed by hand so that Prepare selects the SiS draw-pixels procedure for this window too.
    gc->procs.pickPixelProcs = __glSiSPickPixelProcs;
    DepthOnly();
    Prepare();
    ASSERT_EQ(gc->procs.drawPixels, __glSiSPickDrawPixels);
    ASSERT_EQ(gc->depthBuffer.buf.drawableBuf->elementSize, 4u);
    EXPECT_EQ(__glSiSPickDrawPixelsKernel(gc, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT), nullptr);
    // Rows of three words: packed, so that the image is the six words.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    SetRaster(3, 4);
    Fragments().clear();
    gc->procs.drawPixels(gc, 3, 2, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, words, 0);
    // With no kernel, each of the six words reaches the recording store as its own fragment.
    EXPECT_EQ(Fragments().size(), 6u);
  }
}

// Locked once for a kernel (also when clipping leaves nothing), the generic
// path's own lock nested inside; all of it unlocked again.
TEST_F(Picking, EveryDrawUnlocksWhatItLocked) {
  using draw_test::LockRecorder;
  // `locks` is how many lock calls the draw makes before its matching unlocks; `draws` is whether
  // the colour buffer changes.
  struct Case {
    const char *name;
    double x, y;
    float zoom;
    std::vector<GlRect> visible;
    int locks;
    bool draws;
  };
  // One visible rectangle covering the whole window.
  const std::vector<GlRect> all = {{0, 0, draw_test::kWidth, draw_test::kHeight}};
  // The two empty cases still lock once, as the kernel path does; zoom 2 takes the generic path,
  // whose lock nests inside the first, giving two.
  const Case kCases[] = {
      {"kernel", 10, 10, 1, all, 1, true},
      {"outside the window", -50, -50, 1, all, 1, false},
      {"no visible rectangle meets it", 10, 10, 1, {{30, 30, 40, 40}}, 1, false},
      {"generic", 10, 10, 2, all, 2, true},
  };
  // 36 bytes, a 4 by 3 RGB image whose 12-byte rows need no padding.
  uint8_t image[4 * 3 * 3];
  for (size_t i = 0; i < sizeof image; i++) image[i] = uint8_t(0x31 + 13 * i);
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    OpenSiS(Format("5-6-5"));
    SetVisible(c.visible);
    glPixelZoom(c.zoom, c.zoom);
    SetRaster(c.x, c.y);
    Validate();
    const std::vector<uint32_t> before = Pixels(colorMemory);
    // Taken before any locking so each recorded mask can be compared with it.
    const uint32_t m = gc->renderBufferMask;
    {
      // The recorder only sees lock calls made while it is alive, so its checks sit inside this
      // block.
      LockRecorder recorder(gc);
      DrawNow(4, 3, GL_RGB, GL_UNSIGNED_BYTE, image);
      // All locks, then all unlocks: for the generic case {m, m, m|kUnlock, m|kUnlock}, which
      // shows the second lock nested inside the first.
      std::vector<uint32_t> want(size_t(c.locks), m);
      want.insert(want.end(), size_t(c.locks), m | LockRecorder::kUnlock);
      EXPECT_EQ(LockRecorder::Masks(), want);
      // Zero depth means every lock was balanced by an unlock before the draw returned.
      EXPECT_EQ(LockRecorder::Depth(), 0);
    }
    // Checked after the recorder is gone, since only the colour buffer's contents matter here.
    EXPECT_EQ(Pixels(colorMemory) != before, c.draws);
  }
}

// A depth draw locks the depth buffer with the render buffers.
TEST_F(Picking, DepthDrawsLockTheDepthBufferToo) {
  using draw_test::LockRecorder;
  OpenSiS(Format("5-6-5"));
  DepthOnly();
  SetRaster(5, 5);
  Validate();
  const uint16_t words[4] = {1, 2, 3, 4};
  // The render buffers' mask with 0x20 added, as the depth draw is expected to lock the depth
  // buffer with them.
  const uint32_t m = gc->renderBufferMask | 0x20;
  LockRecorder recorder(gc);
  DrawNow(2, 2, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, words);
  // A single lock and unlock: the depth kernel takes this draw, so no generic lock nests inside.
  EXPECT_EQ(LockRecorder::Masks(), (std::vector<uint32_t>{m, m | LockRecorder::kUnlock}));
}

}  // namespace
}  // namespace sis_pixels_test
