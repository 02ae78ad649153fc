// A mesh of triangles drawn as lines (width 1.494, one pixel) twice: flat
// with per-vertex fog, which the SiS chip draws, then flat and textured
// with GL_EQUAL, which the software draws, and the other way round. Every
// corner is shared by several edges, drawn from either end, and many lie
// inside their pixels' diamonds, where the diamond rule gives the corner
// pixel to one edge or another by the direction it is drawn in: the later
// pass must reach every pixel the first won, so every edge covers the same
// pixels at the same depths on both. On the SiS device with either chip
// (the one that takes vertices top-first too), back and front buffer, and
// on the software-only device.
#include <math.h>

#include <random>
#include <string>
#include <vector>

#include "platform/sis6326/sis6326.h"
#include "tests/raster/multipass_loader/kept_driver_context.h"
#include "tests/raster/multipass_loader/multipass_passes.h"
#include "tests/support/loader_windows.h"

namespace multipass_polygon_edges {
namespace {

constexpr int kSize = 64;
constexpr int kGrid = 6;  // corners a side

struct Corner {
  GLfloat x, y, z;
};

// A jittered grid of corners over the window and a little past it: every
// other one within a tenth of a pixel of a pixel centre (inside its
// diamond), the others anywhere; each its own depth.
std::vector<Corner> MakeGrid(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> jitter(-0.1f, 0.1f), anywhere(0.0f, 1.0f),
      depth(-0.9f, 0.9f);
  std::vector<Corner> grid;
  const float step = float(kSize + 8) / float(kGrid - 1);
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      const float x = std::floor(-4.0f + step * float(i)), y = std::floor(-4.0f + step * float(j));
      const bool centred = (i + j) % 2 == 0;
      grid.push_back({x + (centred ? 0.5f + jitter(rng) : anywhere(rng)),
                      y + (centred ? 0.5f + jitter(rng) : anywhere(rng)), depth(rng)});
    }
  return grid;
}

// Two triangles a grid cell, both wound alike, so that an inner edge is
// drawn once from each end.
void DrawMesh(const std::vector<Corner> &grid) {
  const auto put = [&](int i, int j) {
    const Corner &c = grid[size_t(j * kGrid + i)];
    glVertex3f(c.x, c.y, c.z);
  };
  glBegin(GL_TRIANGLES);
  for (int j = 0; j + 1 < kGrid; ++j)
    for (int i = 0; i + 1 < kGrid; ++i) {
      put(i, j), put(i + 1, j), put(i + 1, j + 1);
      put(i, j), put(i + 1, j + 1), put(i, j + 1);
    }
  glEnd();
}

GLuint MakeTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  std::vector<GLubyte> texels(4 * 4 * 4, 200);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

struct Case {
  const char *name;
  const char *driver;  // null: the SiS device's library
  BYTE revision;       // the SiS chip's PCI revision
  bool front;
};
// 0xD2 takes vertices in any order, 0x0B wants them top-first.
const Case kCases[] = {
    {"SiSBack", nullptr, 0xD2, false},         {"SiSFront", nullptr, 0xD2, true},
    {"SiSTopFirstBack", nullptr, 0x0B, false}, {"SiSTopFirstFront", nullptr, 0x0B, true},
    {"SoftBack", VLX_SOFT_DRIVER_PATH, 0xD2, false},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class MultipassPolygonEdges : public multipass::KeptDriverContext,
                              public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    OpenKept(kSize, 16, 8, GetParam().driver, 16, GetParam().revision);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    texture_ = MakeTexture();
    if (GetParam().front) {
      glDrawBuffer(GL_FRONT);
      glReadBuffer(GL_FRONT);
    }
  }
  static void TearDownTestSuite() {
    KeptDriverContext::TearDownTestSuite();
    PlatformSiS6326Reset();
  }

  // The chip's pass (fogged) or the software's (textured).
  void Pass(const std::vector<Corner> &grid, bool textured, bool first) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    multipass::UseProjection(kSize, true);
    multipass::UseDepthForPass(first);
    glShadeModel(GL_FLAT);
    glDisable(GL_DITHER);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(1.494f);
    if (textured) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture_);
    } else {
      const GLfloat colour[4] = {0.9f, 0.9f, 0.6f, 1.0f};
      glEnable(GL_FOG);
      glFogi(GL_FOG_MODE, GL_LINEAR);
      glFogf(GL_FOG_START, 0.4f);
      glFogf(GL_FOG_END, 0.9f);
      glFogfv(GL_FOG_COLOR, colour);
    }
    glColor3f(0.8f, 0.8f, 0.8f);
    DrawMesh(grid);
    glPopAttrib();
  }

  GLuint texture_ = 0;
};

TEST_P(MultipassPolygonEdges, TheSoftwareReachesEveryEdgePixelTheChipWon) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const std::vector<Corner> grid = MakeGrid(seed);
    for (bool chipFirst : {true, false}) {
      int won = 0;
      std::string where;
      const int missed = multipass::MissedByLaterPass(
          kSize, kSize, [&](bool first) { Pass(grid, first != chipFirst, first); }, &won, &where);
      EXPECT_EQ(missed, 0) << "seed " << seed << (chipFirst ? ", chip first" : ", software first")
                           << ": " << missed << " of " << won << " pixels missed, the first at "
                           << where;
      EXPECT_GT(won, kSize * kSize / 8);
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Devices, MultipassPolygonEdges, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

}  // namespace
}  // namespace multipass_polygon_edges
