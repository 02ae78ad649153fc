// Multipass rendering through the loader on both devices: random tilted
// triangles drawn once in a plain state (flat colour, GL_LESS, depth
// written) and once more, in the same order, in another state with
// GL_EQUAL and the depth mask off, as a renderer draws its later passes;
// then the other way round. A pass decides its pixels by depth alone, so
// the second pass must reach every pixel the first one won: each fragment
// gets the same depth whichever rasterizer draws it (the generic fill, the
// fast set-ups and spans, the chip, the chip's software stand-ins). Random
// lines and points go through the same two passes: a line fragment covers
// the same pixel at the same depth whether the chip or the software draws
// it. The triangles go through both passes drawn as lines and as points
// too. Each path switch runs in a process of its own. The long form
// (VLX_MULTIPASS_PIXELS) draws scene after scene until every state's
// passes won that many pixels.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/raster/multipass_loader/kept_driver_context.h"
#include "tests/raster/multipass_loader/multipass_passes.h"
#include "tests/support/loader_windows.h"

using namespace multipass;

namespace {

constexpr int kSize = 96;
constexpr int kTriangles = 32;

enum class Projection { kOrtho, kPerspective };

// Window depths from 0.05 to 0.95; positions reaching a little past the
// window. Under perspective the same in eye space: x and y scaled by the
// eye distance, so the triangles fill the frustum.
std::vector<Triangle> MakeScene(uint32_t seed, Projection projection) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> along(-6.0f, kSize + 6.0f), depth(0.05f, 0.95f),
      bright(0.5f, 1.0f), reach(8.0f, 40.0f), unit(-1.0f, 1.0f);
  std::vector<Triangle> scene(kTriangles);
  for (Triangle &t : scene) {
    const float cx = along(rng), cy = along(rng), r = reach(rng);
    for (int i = 0; i < 3; ++i) {
      const float x = cx + r * unit(rng), y = cy + r * unit(rng), d = depth(rng);
      if (projection == Projection::kOrtho) {
        t.v[i] = {x, y, 1.0f - 2.0f * d};
      } else {
        // Eye distance 1.2 .. 9.5 for the frustum (-1, 1, -1, 1, 1, 10).
        const float eye = 1.2f + 8.3f * d;
        t.v[i] = {(x / kSize * 2.0f - 1.0f) * eye, (y / kSize * 2.0f - 1.0f) * eye, -eye};
      }
      for (int c = 0; c < 3; ++c) t.colour[i][c] = bright(rng);
      t.colour[i][3] = 1.0f;
    }
  }
  return scene;
}

}  // namespace

namespace multipass {
namespace {

void Fog(GLenum hint) {
  const GLfloat colour[4] = {0.3f, 0.8f, 0.3f, 1.0f};
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 0.0f);
  glFogf(GL_FOG_END, 12.0f);
  glFogfv(GL_FOG_COLOR, colour);
  glHint(GL_FOG_HINT, hint);
}

// Fog in an exponential mode, thin enough that the far triangles keep
// some of their colour.
void ExpFog(GLenum mode, GLenum hint) {
  Fog(hint);
  glFogi(GL_FOG_MODE, GLint(mode));
  glFogf(GL_FOG_DENSITY, mode == GL_EXP ? 0.15f : 0.1f);
}

void Stipple() {
  GLubyte pattern[128];
  for (GLubyte &b : pattern) b = 0xFF;
  glEnable(GL_POLYGON_STIPPLE);
  glPolygonStipple(pattern);
}

void Stencil() {
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void Texture(GLuint texture, GLint minFilter, GLint magFilter, GLint env) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
}

}  // namespace

// Every state leaves bright colour wherever it draws: colours, texels, fog
// and light are at least half bright.
std::vector<PassState> SecondStates(int size) {
  std::vector<PassState> states = {
      {"smooth colour", [](GLuint) { glShadeModel(GL_SMOOTH); }, Submit::kBeginEnd, true},
      {"fog, fastest", [](GLuint) { Fog(GL_FASTEST); }},
      {"fog, nicest", [](GLuint) { Fog(GL_NICEST); }},
      {"fog, smooth, nicest", [](GLuint) { glShadeModel(GL_SMOOTH), Fog(GL_NICEST); },
       Submit::kBeginEnd, true},
      {"fog exp, fastest", [](GLuint) { ExpFog(GL_EXP, GL_FASTEST); }},
      {"fog exp, nicest", [](GLuint) { ExpFog(GL_EXP, GL_NICEST); }},
      {"fog exp2, fastest", [](GLuint) { ExpFog(GL_EXP2, GL_FASTEST); }},
      {"fog exp2, nicest", [](GLuint) { ExpFog(GL_EXP2, GL_NICEST); }},
      {"fog exp2, smooth, nicest", [](GLuint) { glShadeModel(GL_SMOOTH), ExpFog(GL_EXP2, GL_NICEST); },
       Submit::kBeginEnd, true},
      {"stencil", [](GLuint) { Stencil(); }},
      {"colour mask green and alpha", [](GLuint) { glColorMask(0, 1, 0, 1); }},
      {"colour mask off", [](GLuint) { glColorMask(0, 0, 0, 0); }, Submit::kBeginEnd, false, true},
      {"polygon stipple", [](GLuint) { Stipple(); }},
      {"offset enabled at (0, 0)",
       [](GLuint) {
         glEnable(GL_POLYGON_OFFSET_FILL);
         glPolygonOffset(0.0f, 0.0f);
       }},
      {"stencil, mask, stipple and fog",
       [](GLuint) {
         Stencil();
         glColorMask(0, 1, 0, 1);
         Stipple();
         Fog(GL_NICEST);
       }},
      {"texture nearest, modulate",
       [](GLuint t) { Texture(t, GL_NEAREST, GL_NEAREST, GL_MODULATE); }},
      {"texture linear, replace", [](GLuint t) { Texture(t, GL_LINEAR, GL_LINEAR, GL_REPLACE); }},
      {"texture mipmapped, modulate",
       [](GLuint t) { Texture(t, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_MODULATE); }},
      {"blend",
       [](GLuint) {
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
       }},
      {"alpha test",
       [](GLuint) {
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_GREATER, 0.5f);
       }},
      {"logic op",
       [](GLuint) {
         glEnable(GL_COLOR_LOGIC_OP);
         glLogicOp(GL_XOR);
       }},
      {"scissor",
       [size](GLuint) {
         glEnable(GL_SCISSOR_TEST);
         glScissor(0, 0, size, size);
       }},
      {"dither off", [](GLuint) { glDisable(GL_DITHER); }},
      {"lighting",
       [](GLuint) {
         const GLfloat white[4] = {1, 1, 1, 1}, half[4] = {0.6f, 0.6f, 0.6f, 1};
         glEnable(GL_LIGHTING);
         glEnable(GL_LIGHT0);
         glLightfv(GL_LIGHT0, GL_AMBIENT, white);
         glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, half);
         glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
       }},
      {"sphere-map texgen",
       [](GLuint t) {
         Texture(t, GL_NEAREST, GL_NEAREST, GL_REPLACE);
         glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
         glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
         glEnable(GL_TEXTURE_GEN_S);
         glEnable(GL_TEXTURE_GEN_T);
       }},
      {"vertex arrays", [](GLuint) {}, Submit::kArrays},
      {"display list", [](GLuint) {}, Submit::kList},
  };
  return states;
}

const PassState kPlain = {"plain", [](GLuint) {}};

// A bright 16 x 16 texture with its mipmaps.
GLuint MakeTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> bright(128, 255);
  for (int level = 0, size = 16; size >= 1; ++level, size /= 2) {
    std::vector<GLubyte> texels(size_t(size) * size * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = (i % 4 == 3) ? 255 : GLubyte(bright(rng));
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

void Submit(const std::vector<Triangle> &scene, const PassState &state) {
  const bool smooth = state.smooth;
  if (state.submit == Submit::kArrays) {
    std::vector<GLfloat> positions, colours;
    for (const Triangle &t : scene)
      for (int i = 0; i < 3; ++i) {
        positions.insert(positions.end(), {t.v[i].x, t.v[i].y, t.v[i].z});
        // Flat shading takes the last vertex's colour.
        const GLfloat *c = t.colour[smooth ? i : 2];
        colours.insert(colours.end(), c, c + 4);
      }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(scene.size() * 3));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    return;
  }
  const GLuint list = state.submit == Submit::kList ? glGenLists(1) : 0;
  if (list != 0) glNewList(list, GL_COMPILE);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glBegin(GL_TRIANGLES);
  for (const Triangle &t : scene)
    for (int i = 0; i < 3; ++i) {
      if (smooth || i == 2) glColor4fv(t.colour[i]);
      glVertex3f(t.v[i].x, t.v[i].y, t.v[i].z);
    }
  glEnd();
  if (list == 0) return;
  glEndList();
  glCallList(list);
  glDeleteLists(list, 1);
}

}  // namespace multipass

namespace {

struct Device {
  const char *name;
  const char *driver;  // null: the SiS device's library
};
const Device kDevices[] = {{"SiS", nullptr}, {"Soft", VLX_SOFT_DRIVER_PATH}};

struct Case {
  std::string name;
  const char *driver;
  int depthBits;
  Projection projection;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Device &d : kDevices)
    for (int bits : {16, 24, 32})
      for (Projection p : {Projection::kOrtho, Projection::kPerspective})
        cases.push_back({std::string(d.name) + std::to_string(bits) +
                             (p == Projection::kOrtho ? "Ortho" : "Perspective"),
                         d.driver, bits, p});
  return cases;
}

class Multipass : public KeptDriverContext, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    const Case &c = GetParam();
    OpenKept(kSize, c.depthBits, 8, c.driver);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    texture_ = MakeTexture();
  }

  // One pass in `state`, drawn by draw(state), in the depth state of a
  // first or a later pass.
  template <typename Draw>
  void Pass(const PassState &state, bool first, const Draw &draw) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    multipass::UseProjection(kSize, GetParam().projection == Projection::kOrtho);
    glShadeModel(GL_FLAT);
    multipass::UseDepthForPass(first);
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode_);
    state.set(texture_);
    draw(state);
    glPopAttrib();
  }

  // Drawn through `first`, then colour cleared and through `second`: the
  // pixels the first pass won that the second leaves black.
  template <typename Draw>
  int Missed(const PassState &first, const PassState &second, int *won, std::string *where,
             const Draw &draw) {
    return multipass::MissedByLaterPass(
        kSize, kSize, [&](bool isFirst) { Pass(isFirst ? first : second, isFirst, draw); }, won,
        where);
  }

  GLuint texture_ = 0;
  GLenum polygonMode_ = GL_FILL;  // both passes'
};

// The pixels every state's passes must win, both orders together, for the
// long form (VLX_MULTIPASS_PIXELS); the short form draws one scene each way.
int64_t PixelsPerState() {
  const char *v = getenv("VLX_MULTIPASS_PIXELS");
  return v != nullptr ? atoll(v) : 0;
}

// Scenes from `seed` on, each way round, until the state's passes won the
// long form's pixels; `draw` gives a scene's won and missed pixels.
template <typename Draw>
void EachScene(const PassState &state, uint32_t *seed, Draw draw) {
  const int64_t wanted = PixelsPerState();
  int64_t won = 0, missedTotal = 0;
  do {
    for (bool stateFirst : {false, true}) {
      if (state.firstOnly && !stateFirst) continue;
      const PassState &first = stateFirst ? state : kPlain;
      const PassState &second = stateFirst ? kPlain : state;
      int sceneWon = 0;
      std::string where;
      const int missed = draw((*seed)++, first, second, &sceneWon, &where);
      EXPECT_EQ(missed, 0) << first.name << ", then " << second.name << ": " << missed << " of "
                           << sceneWon << " pixels missed, the first at " << where;
      won += sceneWon;
      missedTotal += missed;
    }
  } while (won < wanted);
  if (wanted > 0) printf("  %-40s %10lld pixels won, %lld missed\n", state.name, (long long)won,
                         (long long)missedTotal);
}

TEST_P(Multipass, LaterPassesReachEveryPixelTheFirstWon) {
  const Case &c = GetParam();
  uint32_t seed = 1;
  for (const PassState &state : SecondStates(kSize)) {
    EachScene(state, &seed, [&](uint32_t s, const PassState &first, const PassState &second,
                                int *won, std::string *where) {
      const std::vector<Triangle> scene = MakeScene(s, c.projection);
      const int missed = Missed(first, second, won, where,
                                [&](const PassState &state) { Submit(scene, state); });
      EXPECT_GT(*won, kSize * kSize / 8) << first.name << ", then " << second.name;
      return missed;
    });
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Triangles drawn as lines and as points in both passes: a polygon's edges
// and corners, too, get the same pixels at the same depths whichever
// rasterizer draws them.
TEST_P(Multipass, LaterPassesReachEveryEdgeAndCornerPixelTheFirstWon) {
  const Case &c = GetParam();
  uint32_t seed = 2000;
  for (GLenum mode : {GL_LINE, GL_POINT}) {
    polygonMode_ = mode;
    for (const PassState &state : SecondStates(kSize)) {
      EachScene(state, &seed, [&](uint32_t s, const PassState &first, const PassState &second,
                                  int *won, std::string *where) {
        const std::vector<Triangle> scene = MakeScene(s, c.projection);
        const int missed = Missed(first, second, won, where,
                                  [&](const PassState &state) { Submit(scene, state); });
        EXPECT_GT(*won, mode == GL_LINE ? kSize * kSize / 12 : kTriangles)
            << first.name << ", then " << second.name << (mode == GL_LINE ? ", lines" : ", points");
        return missed;
      });
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---- Lines and points ----

constexpr int kLines = 40, kPoints = 64;

struct Dot {
  Vertex v;
  GLfloat colour[4];
};
struct Segment {
  Dot end[2];
};
struct LineScene {
  std::vector<Segment> lines;
  std::vector<Dot> points;
};

// Width-1 lines with ends anywhere in the window and points, at object z
// -0.9 to 0.9 (window depth 0.05 to 0.95).
LineScene MakeLineScene(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> along(0.0f, float(kSize)), depth(-0.9f, 0.9f),
      bright(0.5f, 1.0f);
  const auto dot = [&]() {
    Dot d;
    d.v = {along(rng), along(rng), depth(rng)};
    for (int c = 0; c < 3; ++c) d.colour[c] = bright(rng);
    d.colour[3] = 1.0f;
    return d;
  };
  LineScene scene;
  for (int i = 0; i < kLines; ++i) scene.lines.push_back({{dot(), dot()}});
  for (int i = 0; i < kPoints; ++i) scene.points.push_back(dot());
  return scene;
}

void SubmitLines(const LineScene &scene, const PassState &state) {
  std::vector<const Dot *> lineDots, pointDots;
  for (const Segment &l : scene.lines) lineDots.insert(lineDots.end(), {&l.end[0], &l.end[1]});
  for (const Dot &d : scene.points) pointDots.push_back(&d);
  const auto send = [&](GLenum mode, const std::vector<const Dot *> &dots) {
    if (state.submit == Submit::kArrays) {
      std::vector<GLfloat> positions, colours;
      for (const Dot *d : dots) {
        positions.insert(positions.end(), {d->v.x, d->v.y, d->v.z});
        colours.insert(colours.end(), d->colour, d->colour + 4);
      }
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_COLOR_ARRAY);
      glVertexPointer(3, GL_FLOAT, 0, positions.data());
      glColorPointer(4, GL_FLOAT, 0, colours.data());
      glDrawArrays(mode, 0, GLsizei(dots.size()));
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_COLOR_ARRAY);
      return;
    }
    glBegin(mode);
    for (const Dot *d : dots) {
      glColor4fv(d->colour);
      glVertex3f(d->v.x, d->v.y, d->v.z);
    }
    glEnd();
  };
  const GLuint list = state.submit == Submit::kList ? glGenLists(1) : 0;
  if (list != 0) glNewList(list, GL_COMPILE);
  glNormal3f(0.0f, 0.0f, 1.0f);
  send(GL_LINES, lineDots);
  send(GL_POINTS, pointDots);
  if (list == 0) return;
  glEndList();
  glCallList(list);
  glDeleteLists(list, 1);
}

class MultipassLines : public Multipass {};

TEST_P(MultipassLines, LaterPassesReachEveryLineAndPointPixelTheFirstWon) {
  uint32_t seed = 1000;
  for (const PassState &state : SecondStates(kSize)) {
    EachScene(state, &seed, [&](uint32_t s, const PassState &first, const PassState &second,
                                int *won, std::string *where) {
      const LineScene scene = MakeLineScene(s);
      const int missed = Missed(first, second, won, where,
                                [&](const PassState &state) { SubmitLines(scene, state); });
      EXPECT_GT(*won, kSize * kSize / 16) << first.name << ", then " << second.name;
      return missed;
    });
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Lines and points are rasterized in window space whatever the projection:
// the orthographic cases alone keep the run short.
std::vector<Case> LineCases() {
  std::vector<Case> cases;
  for (const Case &c : Cases())
    if (c.projection == Projection::kOrtho) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Devices, MultipassLines, testing::ValuesIn(LineCases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Devices, Multipass, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

}  // namespace
