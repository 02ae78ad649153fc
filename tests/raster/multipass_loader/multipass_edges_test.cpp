// Multipass rendering of triangles whose edges (left, right, bottom, top,
// sloped either way) run exactly through the points where pixels are
// decided, or a hair (2^-11 pixel, the grid window coordinates lie on)
// beside them, and of the triangles that once lost pixels where the SiS
// chip and the software drawing in its place decided an edge apart. Each is
// drawn plain and then with GL_EQUAL in a state the SiS device keeps in
// software (a colour mask, the stencil test), and the other way round: the
// later pass must reach every pixel the first won, so both cover the same
// pixels, ties included.

#include <array>
#include <string>
#include <vector>

#include "tests/raster/multipass_loader/kept_driver_context.h"
#include "tests/raster/multipass_loader/multipass_passes.h"
#include "tests/support/loader_windows.h"

namespace multipass_edges {
namespace {

constexpr int kSize = 128;
constexpr float kHair = 1.0f / 2048.0f;

struct Corner {
  GLfloat x, y, z;
};
using Triangle = std::array<Corner, 3>;

enum class Projection { kPixels, kFrustum };

struct EdgeCase {
  const char *name;
  Projection projection;
  std::vector<Triangle> triangles;
};

// In pixel coordinates x = i + 0.5 is the centre of column i. Depths tilt
// every triangle.
Triangle Tilted(float ax, float ay, float bx, float by, float cx, float cy) {
  return {Corner{ax, ay, 0.45f}, Corner{bx, by, -0.6f}, Corner{cx, cy, 0.15f}};
}

Triangle Moved(const Triangle &t, float dx, float dy) {
  Triangle m = t;
  for (Corner &c : m) c.x += dx, c.y += dy;
  return m;
}

// Triangles whose edges run through rows of pixel centres: a vertical left
// edge with a bottom edge and a hypotenuse of slope -1, a vertical right
// edge with one of slope 1, a top edge with slopes of -2 and 2, and
// shallow and steep slopes through every third and fifth centre.
const Triangle kOnEdges[] = {
    Tilted(10.5f, 10.5f, 40.5f, 10.5f, 10.5f, 40.5f),
    Tilted(80.5f, 10.5f, 80.5f, 40.5f, 50.5f, 10.5f),
    Tilted(10.5f, 90.5f, 40.5f, 90.5f, 25.5f, 60.5f),
    Tilted(60.5f, 60.5f, 120.5f, 80.5f, 70.5f, 120.5f),
    Tilted(100.5f, 8.5f, 110.5f, 58.5f, 90.5f, 30.5f),
};

// A window's rows run top-down: its viewport decides pixel (i, j) at
// (i + 1/2, j + 1/2 - 2^-11) (raster/s_tri_coverage.h). The variants lie on
// and a hair beside those points, as their names say.
std::vector<EdgeCase> Cases() {
  std::vector<EdgeCase> cases;
  const struct {
    const char *name;
    float dx, dy;
  } kShifts[] = {{"on the edges", 0, -kHair},
                 {"a hair right", kHair, -kHair},
                 {"a hair left", -kHair, -kHair},
                 {"a hair up", 0, 0},
                 {"a hair down", 0, -2 * kHair}};
  for (const auto &s : kShifts) {
    EdgeCase c{s.name, Projection::kPixels, {}};
    for (const Triangle &t : kOnEdges) c.triangles.push_back(Moved(t, s.dx, s.dy));
    cases.push_back(c);
  }
  // Centres exactly on a sloped edge: the chip covered two the software
  // left out.
  cases.push_back({"vertices on the 1/16 grid, two centres on an edge",
                   Projection::kPixels,
                   {{Corner{37.0625f, 124.375f, 0.458970785f}, Corner{13.5f, 5.5625f, -0.641305327f},
                     Corner{52.1875f, 6.125f, 0.144920602f}}}});
  // A centre 0.00039 pixel inside an edge, which a walk stepping floats
  // near 6144 (a step of 2^-11) passed by.
  cases.push_back({"a centre a hair inside an edge",
                   Projection::kPixels,
                   {{Corner{18.0862236f, 21.5990505f, 0.678316236f},
                     Corner{117.050064f, 117.039261f, -0.841774702f},
                     Corner{31.1782722f, 48.9993706f, 0.0467131361f}}}});
  cases.push_back({"in perspective, a centre near an edge",
                   Projection::kFrustum,
                   {{Corner{-0.950187147f, 5.10994101f, -5.54545021f},
                     Corner{-1.32443845f, 1.11426139f, -1.91043234f},
                     Corner{7.01915121f, 6.82550526f, -9.27222443f}}}});
  return cases;
}

// The second state of a pair of passes: both keep the SiS device's
// triangles in software.
struct PassState {
  const char *name;
  void (*set)();
};
const PassState kStates[] = {
    {"colour mask green and alpha", [] { glColorMask(0, 1, 0, 1); }},
    {"stencil equal 0",
     [] {
       glEnable(GL_STENCIL_TEST);
       glStencilFunc(GL_EQUAL, 0, 0xFF);
       glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
     }},
};
const PassState kPlain = {"plain", [] {}};

struct Device {
  const char *name;
  const char *driver;
  int depthBits;
};
const Device kDevices[] = {{"SiS16", nullptr, 16},
                           {"SiS32", nullptr, 32},
                           {"Soft16", VLX_SOFT_DRIVER_PATH, 16},
                           {"Soft32", VLX_SOFT_DRIVER_PATH, 32}};

class MultipassEdges : public multipass::KeptDriverContext,
                       public testing::WithParamInterface<Device> {
 protected:
  void SetUp() override {
    OpenKept(kSize, GetParam().depthBits, 8, GetParam().driver);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }

  // One pass of flat green in `state`, in the depth state of a first or a
  // later pass.
  void Pass(const EdgeCase &c, const PassState &state, bool first) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    multipass::UseProjection(kSize, c.projection == Projection::kPixels);
    glShadeModel(GL_FLAT);
    glDisable(GL_DITHER);
    multipass::UseDepthForPass(first);
    state.set();
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (const Triangle &t : c.triangles)
      for (const Corner &v : t) glVertex3f(v.x, v.y, v.z);
    glEnd();
    glPopAttrib();
  }

  // The pixels the first pass won that the second left black, in the
  // columns before `columns`.
  int Missed(const EdgeCase &c, const PassState &first, const PassState &second, int *won,
             std::string *where, int columns = kSize) {
    return multipass::MissedByLaterPass(
        kSize, columns, [&](bool isFirst) { Pass(c, isFirst ? first : second, isFirst); }, won,
        where);
  }
};

TEST_P(MultipassEdges, BothPassesCoverTheSamePixels) {
  for (const EdgeCase &c : Cases()) {
    for (const PassState &state : kStates) {
      for (bool stateFirst : {false, true}) {
        const PassState &first = stateFirst ? state : kPlain;
        const PassState &second = stateFirst ? kPlain : state;
        int won = 0;
        std::string where;
        const int missed = Missed(c, first, second, &won, &where);
        EXPECT_EQ(missed, 0) << c.name << ": " << first.name << ", then " << second.name << ": "
                             << missed << " of " << won << " pixels missed, the first at " << where;
        EXPECT_GT(won, 20) << c.name << ": " << first.name << ", then " << second.name;
      }
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Drawing into the front buffer of a window that another covers in part,
// the fast rasterizer and the chip draw a triangle crossing into the
// covered part once per visible rectangle, the generic fill (which
// per-fragment fog takes) once behind the store's ownership test: both
// decide every edge of the triangle as given, so a pass of either reaches
// every pixel a pass of the other won, edges through pixel centres too.
TEST_P(MultipassEdges, FrontBufferPassesDecideEdgesAlike) {
  // The second window covers this one's columns from 100 on.
  constexpr int kVisible = 100;
  const EdgeCase c = {"triangles across the covered columns",
                      Projection::kPixels,
                      {Tilted(0.5f, 0.5f, 120.5f, 40.5f, 0.5f, 60.5f),
                       Tilted(2.5f, 120.5f, 125.5f, 79.5f, 2.5f, 70.5f),
                       Tilted(3.5f, 40.5f, 115.5f, 120.5f, 3.5f, 126.5f),
                       Tilted(60.5f, 2.5f, 127.5f, 69.5f, 127.5f, 2.5f)}};
  const PassState fog = {"per-fragment fog", [] {
                           const GLfloat colour[4] = {0.3f, 0.8f, 0.3f, 1.0f};
                           glEnable(GL_FOG);
                           glFogi(GL_FOG_MODE, GL_LINEAR);
                           glFogf(GL_FOG_START, 0.0f);
                           glFogf(GL_FOG_END, 12.0f);
                           glFogfv(GL_FOG_COLOR, colour);
                           glHint(GL_FOG_HINT, GL_NICEST);
                         }};
  glDrawBuffer(GL_FRONT);
  glReadBuffer(GL_FRONT);
  for (bool fogFirst : {false, true}) {
    const PassState &first = fogFirst ? fog : kPlain;
    const PassState &second = fogFirst ? kPlain : fog;
    int won = 0;
    std::string where;
    const int missed = Missed(c, first, second, &won, &where, kVisible);
    EXPECT_EQ(missed, 0) << first.name << ", then " << second.name << ": " << missed << " of "
                         << won << " pixels missed, the first at " << where;
    EXPECT_GT(won, 2000) << first.name << ", then " << second.name;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Devices, MultipassEdges, testing::ValuesIn(kDevices),
                         [](const testing::TestParamInfo<Device> &info) { return info.param.name; });

}  // namespace
}  // namespace multipass_edges
