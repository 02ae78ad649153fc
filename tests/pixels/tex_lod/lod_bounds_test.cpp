// The level of detail of textured triangles against OpenGL's bounds, drawn
// end to end. Lambda is read back through a mipmap chain whose level k is
// red 50 k: under GL_NEAREST_MIPMAP_LINEAR the blend of two levels writes
// 50 lambda. The derivatives of u and v at each pixel come from the drawn
// square's own geometry (the ray through the pixel meets its plane), apart
// from the rasterizers' planes.
//
// Perspective: a square seen at increasing slants, as a floor and as a
// wall, straight ahead or off to one side, its texture straight or turned.
// Every pixel is at least the largest derivative (a finer level would
// alias), and at most the sum of the derivatives' magnitudes as the
// triangle's corners have them, interpolated: that is OpenGL's bound, the
// sum of the derivatives, wherever none of them changes sign inside the
// triangle. Where one does (a floor straight ahead: du/dy changes sign at
// the column of its vanishing point) no plane can follow the sum, and the
// level may be up to that much coarser.
//
// Affine: squares seen square on show the scale itself, as they always did.
//
// Each triangle path runs this in a process of its own.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "core/context.h"
#include "core/gl_api.h"
#include "fastraster/fr_setup.h"
#include "raster/s_triangle.h"
#include "tests/pixels/tex_draw/tex_draw_fixture.h"

namespace tex_lod_test {
namespace {

using tex_draw_test::Channels;
using tex_draw_test::MakeLevel;
using tex_draw_test::ModelTexture;
using tex_draw_test::Texel;

constexpr int32_t kSide = 128;  // the window, 90 degrees of view across
constexpr int32_t kTexels = 32, kLastLevel = 5;
constexpr double kRedPerLevel = 50;
// Half a piecewise-linear log2 of rho lies up to this much below log2 of
// the scale; the read-back adds the blend's rounding: the generic blend
// truncates, the fast path's byte products may lose two units more.
constexpr double kLogSlack = 0.0431;
constexpr double kReadBelow = 1.0 / kRedPerLevel, kReadAbove = 3.0 / kRedPerLevel;
constexpr double kPi = 3.14159265358979323846, kDegree = kPi / 180;

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
double Det(Vec p, Vec q, Vec r) {
  return p.x * (q.y * r.z - q.z * r.y) - q.x * (p.y * r.z - p.z * r.y) +
         r.x * (p.y * q.z - p.z * q.y);
}

// A square C + a U + b V (a, b in [-1, 1]) in eye space, textured with
// (s, t) = repeats ((a, b) turned by `turn` + 1) / 2.
struct Square {
  const char *name;
  Vec c, u, v;
  double turn, repeats;

  void Texture(double a, double b, double *s, double *t) const {
    const double ca = cos(turn), sa = sin(turn);
    *s = repeats * (ca * a - sa * b + 1) / 2;
    *t = repeats * (sa * a + ca * b + 1) / 2;
  }
  Vec Point(double a, double b) const { return c + a * u + b * v; }
};

// u and v in level 0's texels where the eye's ray through window point
// (wx, wy) meets the square's plane, and 1/w there; false behind the eye.
struct Hit {
  double u, v, q;
};
bool PerspectiveHit(const Square &sq, double wx, double wy, Hit *h) {
  const Vec d = {(wx - kSide / 2.0) / (kSide / 2.0), (wy - kSide / 2.0) / (kSide / 2.0), -1};
  // C + a U + b V = k d, by Cramer's rule on (U, V, -d).
  const Vec m = {-d.x, -d.y, -d.z}, rhs = {-sq.c.x, -sq.c.y, -sq.c.z};
  const double all = Det(sq.u, sq.v, m);
  if (fabs(all) < 1e-12) return false;
  const double a = Det(rhs, sq.v, m) / all, b = Det(sq.u, rhs, m) / all;
  const double k = Det(sq.u, sq.v, rhs) / all;
  if (k <= 0) return false;
  double s, t;
  sq.Texture(a, b, &s, &t);
  *h = {s * kTexels, t * kTexels, 1 / k};  // w = -z = k
  return true;
}

// du/dx, du/dy, dv/dx, dv/dy at a window point, by central differences.
bool Derivatives(const Square &sq, double wx, double wy, double d[4]) {
  const double e = 1e-3;
  Hit px, mx, py, my;
  if (!PerspectiveHit(sq, wx + e, wy, &px) || !PerspectiveHit(sq, wx - e, wy, &mx) ||
      !PerspectiveHit(sq, wx, wy + e, &py) || !PerspectiveHit(sq, wx, wy - e, &my))
    return false;
  d[0] = (px.u - mx.u) / (2 * e), d[1] = (py.u - my.u) / (2 * e);
  d[2] = (px.v - mx.v) / (2 * e), d[3] = (py.v - my.v) / (2 * e);
  return true;
}

struct Corner {
  double x, y;     // window position
  double n[4];     // the four derivatives times q squared
};

// The window position of an eye-space point.
void Project(Vec p, double *x, double *y) {
  *x = kSide / 2.0 + kSide / 2.0 * p.x / -p.z;
  *y = kSide / 2.0 + kSide / 2.0 * p.y / -p.z;
}

// A floor below the eye receding from it, and a wall on the left; `slant`
// is the angle between the square's normal and the line of sight, `side`
// moves it off the line of sight.
Square Floor(const char *name, double slant, double side, double turn) {
  return {name, {side, -0.6, -4}, {1.1, 0, 0}, {0, 2.5 * cos(slant), -2.5 * sin(slant)}, turn, 2};
}
Square Wall(const char *name, double slant, double turn) {
  return {name, {-0.6, 0, -4}, {0, 1.1, 0}, {2.5 * cos(slant), 0, -2.5 * sin(slant)}, turn, 2};
}

const Square kSquares[] = {
    Floor("floor square on", 0, 0, 0),
    Floor("floor at 40 degrees, to the right", 40 * kDegree, 1.2, 0),
    Floor("floor at 60 degrees, turned 30", 60 * kDegree, 0, 30 * kDegree),
    Floor("floor at 75 degrees, to the right", 75 * kDegree, 1.2, 0),
    Floor("floor at 80 degrees, turned 45", 80 * kDegree, 0, 45 * kDegree),
    Floor("floor at 85 degrees", 85 * kDegree, 0, 0),
    Floor("floor at 85 degrees, to the right", 85 * kDegree, 1.2, 0),
    Floor("floor at 88 degrees, turned 10", 88 * kDegree, 0, 10 * kDegree),
    Floor("floor at 88 degrees, to the right", 88 * kDegree, 1.2, 0),
    Wall("wall at 60 degrees", 60 * kDegree, 0),
    Wall("wall at 80 degrees, turned 20", 80 * kDegree, 20 * kDegree),
    Wall("wall at 87 degrees", 87 * kDegree, 0),
};

// Level k is red 50 k, the rest constant.
ModelTexture Ramp() {
  ModelTexture tex;
  tex.minFilter = GL_NEAREST_MIPMAP_LINEAR, tex.magFilter = GL_NEAREST;
  for (int32_t k = 0, side = kTexels; side >= 1; k++, side /= 2)
    tex.levels.push_back(MakeLevel(side, side, [k](int32_t, int32_t) {
      return Texel{uint8_t(kRedPerLevel * k), 90, 160, 255};
    }));
  return tex;
}

std::string PathName() {
  const char *p = getenv("VLX_LOD_PATH");
  return p ? p : "default";
}

// The lambda a pixel's red allows: [low, high], open-ended at the first
// and last level.
struct Read {
  double low, high;
};
Read ReadLambda(uint32_t red) {
  return {red == 0 ? -1e9 : red / kRedPerLevel - kReadBelow,
          red >= kRedPerLevel * kLastLevel ? 1e9 : red / kRedPerLevel + kReadAbove};
}

class LodBounds : public tex_draw_test::TexDrawTest {
 protected:
  void SetUp() override {
    tex_draw_test::TexDrawTest::SetUp();
    // X-8-8-8: red stored as it is, on a buffer every path draws into.
    ASSERT_TRUE(Open(kRgbFormats[5], kSide, kSide));
    ASSERT_STREQ(format.name, "X-8-8-8");
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    Load(Ramp());
  }
  // The fill the path's switches must have installed.
  void ExpectPath() {
    const std::string path = PathName();
    const GlFillTriangleProc fill = gc->procs.fillTriangle;
    if (path == "generic")
      EXPECT_EQ(fill, GlFillTriangleProc(__glFillTriangle)) << path;
    else if (path.rfind("generic-setup", 0) == 0)
      EXPECT_EQ(fill, GlFillTriangleProc(__glFRRenderTriangle)) << path;
    else
      EXPECT_TRUE(fill != GlFillTriangleProc(__glFillTriangle) &&
                  fill != GlFillTriangleProc(__glFRRenderTriangle))
          << path << ": not the generated set-up";
  }
  // The square as two triangles, corners 0 1 2 and 0 2 3.
  void DrawSquare(const Square &sq) {
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_TRIANGLES);
    for (int k : {0, 1, 2, 0, 2, 3}) {
      double s, t;
      sq.Texture(corners[k][0], corners[k][1], &s, &t);
      const Vec p = sq.Point(corners[k][0], corners[k][1]);
      glTexCoord2d(s, t);
      glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
  }
};

// Barycentric weights of (x, y) in triangle abc, and the distance in
// pixels to its nearest edge (negative outside).
double Weights(const Corner &a, const Corner &b, const Corner &c, double x, double y,
               double w[3]) {
  const Corner *v[3] = {&a, &b, &c};
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  double nearest = 1e9;
  for (int i = 0; i < 3; i++) {
    const Corner &p = *v[(i + 1) % 3], &q = *v[(i + 2) % 3];
    const double e = (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    w[i] = e / area;
    nearest = std::min(nearest, w[i] * fabs(area) / hypot(q.x - p.x, q.y - p.y));
  }
  return nearest;
}

TEST_F(LodBounds, PerspectiveSquaresAtIncreasingSlants) {
  for (const Square &sq : kSquares) {
    SCOPED_TRACE(sq.name);
    Clear();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.05, 0.05, -0.05, 0.05, 0.05, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DrawSquare(sq);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ExpectPath();
    const double at[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Corner corner[4];
    for (int k = 0; k < 4; k++) {
      const Vec p = sq.Point(at[k][0], at[k][1]);
      Project(p, &corner[k].x, &corner[k].y);
      double d[4];
      ASSERT_TRUE(Derivatives(sq, corner[k].x, corner[k].y, d));
      for (int i = 0; i < 4; i++) corner[k].n[i] = d[i] / (p.z * p.z);
    }
    const Corner *tris[2][3] = {{&corner[0], &corner[1], &corner[2]},
                                {&corner[0], &corner[2], &corner[3]}};
    int checked = 0, signChanged = 0, wrong = 0;
    for (int32_t y = 0; y < kSide; y++)
      for (int32_t x = 0; x < kSide; x++) {
        const double wx = x + 0.5, wy = y + 0.5;
        double w[3];
        const Corner *const *tri = nullptr;
        for (const auto &t : tris)
          if (Weights(*t[0], *t[1], *t[2], wx, wy, w) > 1.0) tri = t;
        if (!tri) continue;  // outside, or near an edge
        Weights(*tri[0], *tri[1], *tri[2], wx, wy, w);
        double d[4];
        Hit hit;
        ASSERT_TRUE(Derivatives(sq, wx, wy, d) && PerspectiveHit(sq, wx, wy, &hit));
        double largest = 0, sum = 0, cornersSum = 0;
        bool changes = false;
        for (int i = 0; i < 4; i++) {
          largest = std::max(largest, fabs(d[i])), sum += fabs(d[i]);
          double along = 0;
          for (int k = 0; k < 3; k++) along += w[k] * fabs(tri[k]->n[i]);
          cornersSum += along / (hit.q * hit.q);
          changes = changes || (tri[0]->n[i] > 0) != (tri[1]->n[i] > 0) ||
                    (tri[0]->n[i] > 0) != (tri[2]->n[i] > 0);
        }
        // Where no derivative changes sign the corners' sum is the sum.
        if (!changes) {
          EXPECT_NEAR(cornersSum, sum, sum * 1e-4);
        }
        const Read got = ReadLambda(Pixel(x, y)[0]);
        const double low = log2(largest) - kLogSlack, high = log2(changes ? cornersSum : sum);
        checked++;
        signChanged += changes;
        if ((got.high < low || got.low > high) && wrong++ < 6)
          ADD_FAILURE() << "pixel " << x << ", " << y << ": lambda " << got.low << " to "
                        << got.high << ", want " << log2(largest) << " to " << high
                        << (changes ? " (a derivative changes sign)" : "");
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, 600);
    printf("  %-36s %5d pixels, %5d where a derivative changes sign\n", sq.name, checked,
           signChanged);
  }
}

// Squares facing the eye under an orthographic view at several scales and
// turns: lambda is half the piecewise-linear log2 of the squared scale,
// the longer texel step of a pixel, all over the square.
TEST_F(LodBounds, AffineSquaresShowTheScaleItself) {
  struct Case {
    double texelsPerPixel, turn;
  };
  const Case cases[] = {{1.5, 0}, {2.0, 0}, {3.0, 30 * kDegree}, {4.5, 45 * kDegree},
                        {6.0, 10 * kDegree}, {11.0, 60 * kDegree}, {24.0, 0}};
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kSide, 0, kSide, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.texelsPerPixel << " texels a pixel, turned "
                                    << c.turn / kDegree);
    Clear();
    // A 64-pixel square; s and t turned, k texels a pixel along each.
    const double side = 64, x0 = 32, y0 = 32, repeats = c.texelsPerPixel * side / kTexels;
    const double ca = cos(c.turn), sa = sin(c.turn);
    glBegin(GL_QUADS);
    for (const auto &k : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
      const double a = k.first, b = k.second;
      glTexCoord2d(repeats * (ca * a - sa * b), repeats * (sa * a + ca * b));
      glVertex2d(x0 + side * a, y0 + side * b);
    }
    glEnd();
    ExpectPath();
    // The squared scale is k² whatever the turn: rho = k².
    const float rho = float(c.texelsPerPixel * c.texelsPerPixel);
    int e;
    const double m = frexp(double(rho), &e) * 2 - 1;
    const double lambda = std::min(double(kLastLevel), (e - 1 + m) / 2);
    int wrong = 0;
    for (int32_t y = 34; y < 94; y++)
      for (int32_t x = 34; x < 94; x++) {
        const Read got = ReadLambda(Pixel(x, y)[0]);
        if ((got.low > lambda || got.high < lambda) && wrong++ < 4)
          ADD_FAILURE() << "pixel " << x << ", " << y << ": lambda " << got.low << " to "
                        << got.high << ", want " << lambda;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace tex_lod_test
