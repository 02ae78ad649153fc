// Front-buffer drawing into a window that shows only in part, covered by
// another window or hanging off the screen: in what shows it must draw
// exactly what it draws whole. Triangles whose corners lie on pixel centres
// and whose sides run through rows of centres (slopes 1/3, 2/7, 3/5, 7/9
// and their like) are drawn plainly and then with GL_EQUAL in every state
// of the multipass test, both ways round: the later pass reaches every
// visible pixel the first won, and the same scene drawn with the other
// window moved aside covers the same visible pixels with the same depths
// and colours (within the fast paths' rounding, see SameWithinAStep).
// Polygons drawn as lines or points keep their own vertices: wide edges
// off the screen's right side keep their depths from pass to pass, and no
// point appears where the screen's bottom cuts a side.
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "tests/raster/multipass_loader/kept_driver_context.h"
#include "tests/raster/multipass_loader/multipass_passes.h"
#include "tests/support/loader_windows.h"

namespace multipass_front {
namespace {

using multipass::PassImages;
using multipass::PassState;
using multipass::Triangle;

constexpr int kSize = 128;
// The other window covers this one's top right corner: columns from 70 and
// rows (from the bottom) from 64 on.
constexpr int kCoverX = 70, kCoverY = 64;
constexpr int kTriangles = 40;

bool Visible(int x, int y) { return x < kCoverX || y < kCoverY; }

// Corners on pixel centres, sides along whole steps of these directions:
// every step puts a pixel centre on the side. (Cut into pieces with
// rounded corners, this scene's triangles lost pixels in both orders.)
std::vector<Triangle> EdgeScene() {
  const int kDirections[][2] = {{3, 1}, {1, 3},  {7, 2}, {2, 7},  {5, 3},  {3, 5},
                                {9, 7}, {7, 9},  {-3, 1}, {-7, 2}, {-5, 3}, {-9, 7}};
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> corner(2, kSize - 3), direction(0, 11), steps(2, 9);
  std::uniform_real_distribution<float> depth(-0.9f, 0.9f), bright(0.5f, 1.0f);
  std::vector<Triangle> scene;
  while (int(scene.size()) < kTriangles) {
    const int *d1 = kDirections[direction(rng)], *d2 = kDirections[direction(rng)];
    if (d1[0] * d2[1] == d1[1] * d2[0]) continue;  // parallel: no area
    const int x = corner(rng), y = corner(rng), m = steps(rng), n = steps(rng);
    const float at[3][2] = {{float(x), float(y)},
                            {float(x + m * d1[0]), float(y + m * d1[1])},
                            {float(x + n * d2[0]), float(y + n * d2[1])}};
    Triangle t;
    for (int i = 0; i < 3; ++i) {
      t.v[i] = {at[i][0] + 0.5f, at[i][1] + 0.5f, depth(rng)};
      for (int c = 0; c < 3; ++c) t.colour[i][c] = bright(rng);
      t.colour[i][3] = 1.0f;
    }
    scene.push_back(t);
  }
  return scene;
}

// Colours read back, compared as bytes: a pixel drawn black in one image and not in
// the other fails, and so does any channel more than one step of the
// display's format apart. The fast rasterizer draws a window that shows only in part
// through its chain of spanlets, which the clip box holds to each visible
// rectangle, and a whole window through its generated span code; the two
// may round a dithered colour a step apart (the path-agreement tests allow
// as much). Coverage and depth are the same, exactly.
bool SameWithinAStep(const GLfloat *a, const GLfloat *b, int displayBits) {
  const bool blackA = a[0] == 0 && a[1] == 0 && a[2] == 0;
  const bool blackB = b[0] == 0 && b[1] == 0 && b[2] == 0;
  if (blackA != blackB) return false;
  // The bits of each channel a 5-6-5 pixel leaves out.
  const int shifts[3] = {displayBits == 16 ? 3 : 0, displayBits == 16 ? 2 : 0,
                         displayBits == 16 ? 3 : 0};
  for (int k = 0; k < 3; ++k) {
    const int byteA = multipass::ColourByte(a[k]), byteB = multipass::ColourByte(b[k]);
    if (abs((byteA >> shifts[k]) - (byteB >> shifts[k])) > 1) return false;
  }
  return true;
}

std::string Rgb(const GLfloat *c) {
  std::string text;
  for (int k = 0; k < 3; ++k)
    text += (k > 0 ? "," : "") + std::to_string(multipass::ColourByte(c[k]));
  return text;
}

struct Device {
  const char *name;
  const char *driver;  // null: the SiS device's library
  int depthBits, displayBits;
};
const Device kDevices[] = {{"SiS16", nullptr, 16, 16},
                           {"SiS32", nullptr, 32, 16},
                           {"Soft16", VLX_SOFT_DRIVER_PATH, 16, 16},
                           {"Soft32", VLX_SOFT_DRIVER_PATH, 32, 32}};

class FrontBuffer : public multipass::KeptDriverContext,
                    public testing::WithParamInterface<Device> {
 protected:
  void SetUp() override {
    const Device &d = GetParam();
    OpenKept(kSize, d.depthBits, 8, d.driver, d.displayBits);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDrawBuffer(GL_FRONT);
    glReadBuffer(GL_FRONT);
    texture_ = multipass::MakeTexture();
  }

  // The client area of window `i` to (x, y) from the screen's top left,
  // width x height, with the window changes delivered.
  void Place(int i, int x, int y, int width, int height) {
    ASSERT_TRUE(MoveWindow(hwnd_[i], x, y, width, height, TRUE));
    DesktopPumpMessages();
  }

  // One pass of the scene in `state`, in the depth state of a first or a
  // later pass, the projection in pixels of a size-square window.
  void Pass(const std::vector<Triangle> &scene, const PassState &state, bool first, int size) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    multipass::UseProjection(size, true);
    glShadeModel(GL_FLAT);
    multipass::UseDepthForPass(first);
    state.set(texture_);
    multipass::Submit(scene, state);
    glPopAttrib();
  }

  GLuint texture_ = 0;
};

// The scene in every state, both ways round, with the corner covered: no
// visible pixel missed. Then, for control, with the other window aside
// (each state after a plain pass): none missed either, and the visible part
// as the covered window drew it.
TEST_P(FrontBuffer, APartlyCoveredWindowDrawsWhatItDrawsWhole) {
  const std::vector<Triangle> scene = EdgeScene();
  std::vector<PassImages> covered;
  for (bool aside : {false, true}) {
    if (aside)
      Place(1, 600, 400, kSize - kCoverX, kSize - kCoverY);
    else
      Place(1, 10 + kCoverX, 10, kSize - kCoverX, kSize - kCoverY);
    size_t run = 0;
    for (const PassState &state : multipass::SecondStates(kSize)) {
      for (bool stateFirst : {false, true}) {
        if (state.firstOnly && !stateFirst) continue;
        if (aside && stateFirst) continue;
        const PassState &first = stateFirst ? state : multipass::kPlain;
        const PassState &second = stateFirst ? multipass::kPlain : state;
        const std::string name = std::string(first.name) + ", then " + second.name +
                                 (aside ? ", window whole" : ", corner covered");
        PassImages images = multipass::DrawPasses(
            kSize, [&](bool isFirst) { Pass(scene, isFirst ? first : second, isFirst, kSize); });
        int won = 0;
        std::string where;
        const int missed = multipass::MissedIn(images, kSize, Visible, &won, &where);
        EXPECT_EQ(missed, 0) << name << ": " << missed << " of " << won
                             << " pixels missed, the first at " << where;
        EXPECT_GT(won, kSize * kSize / 4) << name;
        if (!aside) {
          if (!stateFirst) covered.push_back(std::move(images));
          continue;
        }
        ASSERT_LT(run, covered.size());
        const PassImages &c = covered[run++];
        int differ = 0;
        std::string at;
        for (int y = 0; y < kSize; ++y) {
          for (int x = 0; x < kSize; ++x) {
            if (!Visible(x, y)) continue;
            const size_t i = size_t(y) * kSize + x;
            if (c.depth[i] == images.depth[i] &&
                SameWithinAStep(&c.rgba[i * 4], &images.rgba[i * 4], GetParam().displayBits))
              continue;
            if (differ++ == 0)
              at = "(" + std::to_string(x) + ", " + std::to_string(y) + "): rgb " +
                   Rgb(&c.rgba[i * 4]) + " against " + Rgb(&images.rgba[i * 4]) + ", depth " +
                   std::to_string(c.depth[i]) + " against " + std::to_string(images.depth[i]);
          }
        }
        EXPECT_EQ(differ, 0) << name << ": " << differ
                             << " visible pixels differ from the covered window's, the first at "
                             << at;
      }
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Into both buffers of a window whose corner another covers: the back
// buffer, the context's own, takes the whole scene, the front what shows;
// both as with the other window aside (the generic fill draws both buffers
// of such a window, the fast rasterizer those of a whole one, a colour step
// apart at most).
TEST_P(FrontBuffer, BothBuffersOfAPartlyCoveredWindowTakeWhatTheyTakeWhole) {
  const std::vector<Triangle> scene = EdgeScene();
  struct Images {
    std::vector<GLfloat> back, front;
    std::vector<GLuint> depth;
  } got[2];
  for (bool aside : {false, true}) {
    if (aside)
      Place(1, 600, 400, kSize - kCoverX, kSize - kCoverY);
    else
      Place(1, 10 + kCoverX, 10, kSize - kCoverX, kSize - kCoverY);
    glDrawBuffer(GL_FRONT_AND_BACK);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Pass(scene, multipass::kPlain, true, kSize);
    Images &im = got[aside];
    im.back.resize(size_t(kSize) * kSize * 4);
    im.front.resize(im.back.size());
    im.depth.resize(size_t(kSize) * kSize);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_FLOAT, im.back.data());
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_FLOAT, im.front.data());
    glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, im.depth.data());
  }
  int back = 0, front = 0, depth = 0, drawn = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const size_t i = size_t(y) * kSize + x;
      drawn += got[1].back[i * 4] != 0;
      const int bits = GetParam().displayBits;
      back += !SameWithinAStep(&got[0].back[i * 4], &got[1].back[i * 4], bits);
      depth += got[0].depth[i] != got[1].depth[i];
      if (Visible(x, y))
        front += !SameWithinAStep(&got[0].front[i * 4], &got[1].front[i * 4], bits);
    }
  }
  EXPECT_GT(drawn, kSize * kSize / 4);
  EXPECT_EQ(back, 0) << "back-buffer pixels that differ";
  EXPECT_EQ(depth, 0) << "depths that differ";
  EXPECT_EQ(front, 0) << "visible front-buffer pixels that differ";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A triangle list drawn as edges two pixels wide in a window of which only
// eight columns lie on the screen, plainly and then with GL_EQUAL in every
// state of the multipass test (textured with GL_LESS and then untextured
// among them), both ways round. Each edge keeps its ends and its depth
// run, so the later pass reaches every pixel the first won.
TEST_P(FrontBuffer, WideEdgesOffTheScreenKeepTheirDepths) {
  constexpr int kWidth = 16, kHeight = 100, kShowing = 8;
  Place(0, 1024 - kShowing, 100, kWidth, kHeight);
  const float kCorners[][3][3] = {
      {{0.5f, 2.5f, 0.7f}, {15.5f, 40.5f, -0.6f}, {3.5f, 97.5f, 0.2f}},
      {{12.5f, 3.5f, -0.8f}, {1.5f, 60.5f, 0.5f}, {14.5f, 95.5f, -0.1f}},
      {{7.25f, 10.5f, 0.3f}, {9.75f, 88.5f, 0.9f}, {2.5f, 50.5f, -0.9f}},
  };
  std::vector<Triangle> scene;
  for (const auto &corners : kCorners) {
    Triangle t;
    for (int i = 0; i < 3; ++i) {
      t.v[i] = {corners[i][0], corners[i][1], corners[i][2]};
      const GLfloat colour[4] = {0.9f, 0.8f - 0.1f * i, 0.6f + 0.1f * i, 1.0f};
      for (int c = 0; c < 4; ++c) t.colour[i][c] = colour[c];
    }
    scene.push_back(t);
  }
  for (const PassState &state : multipass::SecondStates(kHeight)) {
    for (bool stateFirst : {false, true}) {
      if (state.firstOnly && !stateFirst) continue;
      const PassState &first = stateFirst ? state : multipass::kPlain;
      const PassState &second = stateFirst ? multipass::kPlain : state;
      const auto pass = [&](bool isFirst) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glShadeModel(GL_FLAT);
        multipass::UseDepthForPass(isFirst);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLineWidth(2.0f);
        (isFirst ? first : second).set(texture_);
        multipass::Submit(scene, isFirst ? first : second);
        glPopAttrib();
      };
      // The window's pixels read back as a kHeight-square block; the
      // columns that show are counted.
      const PassImages images = multipass::DrawPasses(kHeight, pass);
      int won = 0;
      std::string where;
      const int missed = multipass::MissedIn(
          images, kHeight, [](int x, int) { return x < kShowing; }, &won, &where);
      EXPECT_EQ(missed, 0) << first.name << ", then " << second.name << ": " << missed << " of "
                           << won << " pixels missed, the first at " << where;
      EXPECT_GT(won, 60) << first.name << ", then " << second.name;
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A triangle drawn as its corners (points of size 1.75, two pixels), one
// side leaving through the bottom of the screen, which cuts the window:
// what shows is what the window shows on the screen whole, the corners'
// squares and nothing where the screen's edge crosses the side.
TEST_P(FrontBuffer, CornersOfAPolygonCutByTheScreenAreItsOwn) {
  constexpr int kWidth = 200, kHeight = 100, kShowing = 60;
  const auto draw = [&]() {
    glViewport(0, 0, kWidth, kHeight);
    UsePixelCoordinates(kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glPointSize(1.75f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(20.3f, 90.6f);
    glVertex2f(170.2f, 5.4f);
    glVertex2f(180.7f, 80.1f);
    glEnd();
    glFlush();
  };
  // Rows from the top, as the screen shows them.
  std::vector<unsigned int> cut(size_t(kWidth) * kHeight), whole(cut.size());
  Place(0, 100, 768 - kShowing, kWidth, kHeight);
  draw();
  ASSERT_TRUE(DesktopReadWindow(hwnd_[0], 0, 0, kWidth, kShowing, cut.data()));
  Place(0, 100, 300, kWidth, kHeight);
  draw();
  ASSERT_TRUE(DesktopReadWindow(hwnd_[0], 0, 0, kWidth, kShowing, whole.data()));
  int lit = 0, differ = 0;
  for (size_t i = 0; i < size_t(kWidth) * kShowing; ++i) {
    lit += (whole[i] & 0xFFFFFF) != 0;
    differ += (whole[i] & 0xFFFFFF) != (cut[i] & 0xFFFFFF);
  }
  EXPECT_EQ(lit, 8) << "two corners' squares show";
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Devices, FrontBuffer, testing::ValuesIn(kDevices),
                         [](const testing::TestParamInfo<Device> &info) { return info.param.name; });

}  // namespace
}  // namespace multipass_front
