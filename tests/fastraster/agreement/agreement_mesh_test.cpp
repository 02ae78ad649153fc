// A mesh drawn with additive blending of one unit of red: every pixel it
// covers is written exactly once, so every pixel of the window shows one
// unit, along every shared edge, whichever road each triangle takes. The
// mesh reaches past the window, so the clipper cuts the triangles on its
// border and not their neighbours; a third of the triangles are textured,
// a third fogged (a state the fast path declines: the generic fill draws
// them), the rest plain, each third in its own batch. In every path's
// process, on a 5-6-5 and an X-8-8-8 buffer in both row orders, through
// glBegin / glEnd and glDrawArrays, into the back buffer, with a viewport
// reaching past the window, and into a front buffer another window partly
// hides.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/gl_api.h"
#include "tests/fastraster/agreement/agreement_fixture.h"
#include "tests/support/shared_edge_mesh.h"

namespace agreement {
namespace {

using scene_test::kHeight;
using scene_test::kWidth;

struct MeshTarget {
  const ColorFormat *format;
  uint32_t depthBits;
  bool yInverted;
};

struct MeshRoad {
  const char *name;
  Buffer buffer;
  bool clippedViewport;
  bool arrays;  // the plain batch through glDrawArrays
};

class MeshTest : public AgreementTest {
 protected:
  // One unit of red, the field's lowest bit.
  uint32_t RedUnit() const { return format.masks[0] & (~format.masks[0] + 1); }

  void RunCase(const MeshTarget &t, const MeshRoad &road, uint32_t seed) {
    AgreementCase c;
    c.format = *t.format;
    c.depthBits = t.depthBits;
    c.yInverted = t.yInverted;
    c.buffer = road.buffer;
    c.clippedViewport = road.clippedViewport;
    SCOPED_TRACE(std::string(t.format->name) + (t.yInverted ? ", top-down, " : ", bottom-up, ") +
                 road.name);
    if (!OpenTarget(c)) return;
    scene_test::SceneReference ref(Target());
    StartFrame(c, &ref);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const Image before = Snapshot();
    glDisable(GL_DEPTH_TEST);
    mesh_test::DrawMesh(seed, kWidth, kHeight, int(format.bits[0]), road.arrays);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const Image image = Snapshot();
    const uint32_t mask = format.masks[0] | format.masks[1] | format.masks[2];
    int wrong = 0;
    std::ostringstream first;
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++) {
        const size_t i = size_t(row * kWidth + x);
        const bool hidden = overlapped && x >= kHidden.x0 && x < kHidden.x1 && row >= kHidden.y0 &&
                            row < kHidden.y1;
        const uint32_t want = hidden ? before.color[i] & mask : RedUnit();
        const uint32_t got = image.color[i] & mask;
        if (got == want) continue;
        if (wrong++ < 6)
          first << "\n  pixel " << x << ", row " << row << ": 0x" << std::hex << got
                << (got == 0 ? " (never written)" : got == 2 * RedUnit() ? " (written twice)" : "")
                << std::dec;
      }
    EXPECT_EQ(wrong, 0) << "pixels not written exactly once on the " << PathName() << " path:"
                        << first.str();
  }
};

TEST_F(MeshTest, EveryPixelOfASharedEdgeMeshIsWrittenOnce) {
  const MeshTarget kTargets[] = {
      {&kRgbFormats[2], 16, false},
      {&kRgbFormats[2], 16, true},
      {&kRgbFormats[5], 32, false},
      {&kRgbFormats[5], 32, true},
  };
  const MeshRoad kRoads[] = {
      {"back buffer", Buffer::kBack, false, false},
      {"back buffer, arrays", Buffer::kBack, false, true},
      {"viewport past the window", Buffer::kBack, true, false},
      {"partly hidden front buffer", Buffer::kFrontOverlapped, false, false},
  };
  uint32_t seed = 1;
  for (const MeshTarget &t : kTargets)
    for (const MeshRoad &road : kRoads) {
      RunCase(t, road, seed++);
      if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace agreement
