// The sample views drawn through a SiS context on the chip's paths (its back
// and depth buffers video-memory surfaces, the pickers free to put
// primitives on the chip, the chip's drawing model executing what it is
// sent) and through a core context into memory of the same 5-6-5 format with
// a 16-bit depth buffer: colour and depth compare within the model's
// tolerances, no view makes the model record a violation, and every view
// puts work on the chip (the model's record of each view is printed).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "core/context.h"
#include "core/s_context.h"
#include "platform/sis6326/sis6326.h"
#include "platform/sis6326/sis6326_compare.h"
#include "tests/platform/chip_model/model_support.h"
#include "tests/sis/pickers/picker_fixture.h"
#include "tests/support/counting_imports.h"
#include "tools/scene_list.h"

namespace sis_test {
namespace {

using hwcompare::kHeight;
using hwcompare::kWidth;
using life_test::Bind;
using life_test::Release;
using life_test::TestWindow;

struct Frame {
  std::vector<uint16_t> colour, depth;
};

std::vector<uint16_t> Rows(const uint8_t *base, int32_t pitchBytes) {
  std::vector<uint16_t> out(size_t(kWidth) * kHeight);
  for (int32_t j = 0; j < kHeight; ++j)
    memcpy(&out[size_t(j) * kWidth], base + j * pitchBytes, size_t(kWidth) * 2);
  return out;
}

// A view that leaves the depth buffer alone compares what both started with.
constexpr uint8_t kDepthStartByte = 0xFF;

void FillSurface(LPDIRECTDRAWSURFACE s, uint8_t byte) {
  DDSURFACEDESC locked;
  ASSERT_EQ(ddtest::Lock(s, nullptr, &locked), DD_OK);
  for (DWORD j = 0; j < locked.dwHeight; ++j)
    memset(static_cast<uint8_t *>(locked.lpSurface) + j * DWORD(locked.lPitch), byte,
           size_t(locked.lPitch));
  ddtest::Unlock(s, nullptr);
}

std::vector<uint16_t> Surface(LPDIRECTDRAWSURFACE s) {
  DDSURFACEDESC locked;
  EXPECT_EQ(ddtest::Lock(s, nullptr, &locked), DD_OK);
  std::vector<uint16_t> out = Rows(static_cast<const uint8_t *>(locked.lpSurface), locked.lPitch);
  ddtest::Unlock(s, nullptr);
  return out;
}

class SiSScenes : public picker_test::PickerTest {
 protected:
  static GlModes Modes() { return TestModes(true, true, 16, 8, false); }

  // The view through a core context into memory.
  Frame DrawInCore(SceneView view) {
    Frame f;
    TestWindow core(kWidth, kHeight);
    PixelMemory *back = core.AttachMemory(&GlDrawable::back, 16, 2);
    core.AttachMemory(&GlDrawable::front, 16, 2);
    PixelMemory *depth = core.AttachMemory(&GlDrawable::depth, 16, 2, kDepthStartByte);
    core.AttachMemory(&GlDrawable::stencil, 8, 1);
    UseWindow(&core);
    const GlModes modes = Modes();
    GlContext *ctx = __glCoreCreateContext(&imports, &modes);
    if (ctx == nullptr) return f;
    if (Bind(ctx)) {
      view(kWidth, kHeight);
      EXPECT_EQ(ctx->dispatch.GetError(), GLenum(GL_NO_ERROR));
      f.colour = Rows(back->buffer()->base, back->buffer()->pitchBytes);
      f.depth = Rows(depth->buffer()->base, depth->buffer()->pitchBytes);
      EXPECT_TRUE(back->GuardsIntact());
      EXPECT_TRUE(Release(ctx));
    }
    ctx->exports.destroyContext(ctx);
    UseWindow(nullptr);
    return f;
  }

  // The view through a fresh SiS context on the chip's paths, from a chip
  // at power-on whose model records this view alone; what it drew.
  Frame DrawOnChip(SceneView view, uint32_t *chipWork) {
    Close();
    PlatformSiS6326Reset();
    PlatformSiS6326SetLogging(FALSE);
    Open(hwcompare::kRevisionPlain, &modes_);
    MarkSurfaces();
    FillSurface(depth, kDepthStartByte);
    view(kWidth, kHeight);
    EXPECT_EQ(gc->dispatch.GetError(), GLenum(GL_NO_ERROR));
    // Every buffer lock of the frame gave the device lock back, and with it
    // the engine, which another thread must be able to take.
    EXPECT_EQ(Tail(gc)->lockDepth, 0u);
    EXPECT_EQ(gc->sLockDepth, 0);
    std::vector<SiS6326Drawn> drawn(PlatformSiS6326Drawn(nullptr, 0));
    drawn.resize(PlatformSiS6326Drawn(drawn.data(), drawn.size()));
    *chipWork = 0;
    for (const SiS6326Drawn &d : drawn) *chipWork += !d.refused && d.covered > 0;
    EXPECT_EQ(modeltest::Describe(modeltest::Violations()), "") << "the model recorded violations";
    return Frame{Surface(colour), Surface(depth)};
  }

  const GlModes modes_ = Modes();
};

TEST_F(SiSScenes, EveryViewDrawsOnTheChipAsTheCoreDraws) {
  for (const SceneViewEntry &v : kSceneViews) {
    SCOPED_TRACE(v.name);
    // This test window owns no visible area, so front-buffer drawing writes
    // nothing into it; the scene road test compares the front views.
    if (v.front) continue;
    const Frame core = DrawInCore(v.draw);
    ASSERT_FALSE(core.colour.empty());
    uint32_t chipWork = 0;
    const Frame sis = DrawOnChip(v.draw, &chipWork);
    EXPECT_GT(chipWork, 0u) << "the chip drew nothing";
    const SiS6326Frame hc{sis.colour.data(), kWidth, kHeight, kWidth * 2, 0x11};
    const SiS6326Frame cc{core.colour.data(), kWidth, kHeight, kWidth * 2, 0x11};
    const SiS6326Frame hz{sis.depth.data(), kWidth, kHeight, kWidth * 2, SIS6326_FRAME_Z16};
    const SiS6326Frame cz{core.depth.data(), kWidth, kHeight, kWidth * 2, SIS6326_FRAME_Z16};
    SiS6326Comparison c{};
    EXPECT_TRUE(PlatformSiS6326Compare(&hc, &cc, &hz, &cz, &c)) << hwcompare::Describe(c);
    printf("[ chip     ] %s: %u drawn; %s\n", v.name, unsigned(chipWork),
           hwcompare::Describe(c).c_str());
    size_t lit = 0;
    for (uint16_t p : core.colour) lit += p != core.colour[0];
    EXPECT_GT(lit, 0u) << "the view drew something to compare";
  }
}

}  // namespace
}  // namespace sis_test
