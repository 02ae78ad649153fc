// Blending and the texture functions drawn along this process's triangle
// path (the switches of its test registration choose it) against exact
// arithmetic, undithered, on 16- and 32-bit buffers. Each frame writes a
// destination pattern into the buffer's memory, then draws a grid of
// cells: each cell a quad of one source colour and alpha, flat or with a
// gentle gradient (so the colour iterators step), textured cells reading
// one texel per pixel, or two levels' texels blended. Every channel of
// every pixel must lie within one step of the nearest value to the real
// result, and a case's errors must not lean to one side: rounding that
// always goes down (a product or a packing that truncates) shows as a mean
// near half a step low. Flat cells carry whole bytes, so where one
// operation makes the result from them (a blend, or a texture function
// alone) an 8-bit channel must hold the nearest value itself: two
// roundings in a row show there as a step off.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/gl_api.h"
#include "fastraster/fr_pick_work.h"
#include "tests/fastraster/products/exact_color.h"
#include "tests/raster/scene/scene_fixture.h"
#include "tests/support/blend_factors.h"

namespace products_test {
namespace {

using scene_test::kHeight;
using scene_test::kWidth;

constexpr int32_t kCellWidth = 16, kCellHeight = 8;
constexpr int32_t kColumns = kWidth / kCellWidth, kRows = kHeight / kCellHeight;
constexpr int32_t kTexSize = 16;
// Mipmapped cells step 1.5 level-0 texels a pixel, a squared scale of
// 2.25. The level of detail is half a log2 of that, taken linear between
// powers of two as the driver takes it: 0.5625, levels 0 and 1 blended by
// that fraction. No pixel centre of either level lies near a texel edge.
constexpr double kMipScale = 1.5, kMipFraction = 0.5625;
// The environment colour of GL_BLEND: whole bytes, none at an end.
constexpr GLfloat kEnvColor[4] = {0.2f, 0.6f, 0.8f, 0.4f};

// A stored field must lie within one step of the nearest field value to
// the real result, that is less than a step and a half from it. The fast
// path carries the fragment's colour and alpha as bytes (of the channel's
// scale, 2^(8 - bits) steps to a field unit), so the real result may be
// taken for any colour and alpha those bytes cannot tell apart.
constexpr double kMostError = 1.5;
// The mean signed error of a case's channels: rounding to nearest keeps it
// near zero, truncation sits near half a step low.
constexpr double kMostMeanError = 0.15;

struct Case {
  const char *name;
  bool blend;
  GLenum src, dst;
  GLenum base;  // the texture's base format; 0: untextured
  GLenum filter;
  GLenum env = GL_MODULATE;
  bool Mipmap() const { return filter == GL_NEAREST_MIPMAP_LINEAR; }
};

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (GLenum s : test_support::kBlendSourceFactors)
    for (GLenum d : test_support::kBlendDestFactors)
      out.push_back({"blend", true, s, d, 0, GL_NEAREST});
  // GL_MODULATE alone, and under the usual transparency blend where the
  // texture has alpha, so that its alpha product is seen.
  const Case modulate[] = {
      {"modulate", false, GL_ONE, GL_ZERO, GL_RGB, GL_NEAREST},
      {"modulate", false, GL_ONE, GL_ZERO, GL_LUMINANCE, GL_NEAREST},
      {"modulate", false, GL_ONE, GL_ZERO, GL_RGB, GL_LINEAR},
      {"modulate", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_RGBA, GL_NEAREST},
      {"modulate", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_RGBA, GL_LINEAR},
      {"modulate", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_LUMINANCE_ALPHA, GL_NEAREST},
      {"modulate", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_INTENSITY, GL_NEAREST},
      {"modulate", true, GL_SRC_ALPHA, GL_ONE, GL_ALPHA, GL_NEAREST},
  };
  out.insert(out.end(), std::begin(modulate), std::end(modulate));
  // A step from one value towards another: GL_DECAL over the fragment by
  // the texel's alpha, GL_BLEND towards the environment colour by the
  // texel (alpha too for intensity), and two mipmap levels blended.
  const GLenum kDecal = GL_DECAL, kBlend = GL_BLEND;
  const GLenum kOver = GL_ONE_MINUS_SRC_ALPHA;
  const Case steps[] = {
      {"decal", false, GL_ONE, GL_ZERO, GL_RGBA, GL_NEAREST, kDecal},
      {"decal", false, GL_ONE, GL_ZERO, GL_RGB, GL_NEAREST, kDecal},
      {"decal", true, GL_SRC_ALPHA, kOver, GL_RGBA, GL_NEAREST, kDecal},
      {"blend env", false, GL_ONE, GL_ZERO, GL_RGB, GL_NEAREST, kBlend},
      {"blend env", false, GL_ONE, GL_ZERO, GL_LUMINANCE, GL_NEAREST, kBlend},
      {"blend env", true, GL_SRC_ALPHA, kOver, GL_RGBA, GL_NEAREST, kBlend},
      {"blend env", true, GL_SRC_ALPHA, kOver, GL_LUMINANCE_ALPHA, GL_NEAREST, kBlend},
      {"blend env", true, GL_SRC_ALPHA, kOver, GL_INTENSITY, GL_NEAREST, kBlend},
      {"blend env", true, GL_SRC_ALPHA, GL_ONE, GL_ALPHA, GL_NEAREST, kBlend},
      {"modulate", false, GL_ONE, GL_ZERO, GL_RGB, GL_NEAREST_MIPMAP_LINEAR},
      {"modulate", true, GL_SRC_ALPHA, kOver, GL_RGBA, GL_NEAREST_MIPMAP_LINEAR},
      {"blend env", false, GL_ONE, GL_ZERO, GL_LUMINANCE, GL_NEAREST_MIPMAP_LINEAR, kBlend},
  };
  out.insert(out.end(), std::begin(steps), std::end(steps));
  return out;
}

// A blend factor's, texture format's or filter's name.
std::string FactorName(GLenum f) {
  if (const char *factor = test_support::BlendFactorName(f)) return factor;
  switch (f) {
    case GL_RGB: return "RGB";
    case GL_RGBA: return "RGBA";
    case GL_LUMINANCE: return "LUMINANCE";
    case GL_LUMINANCE_ALPHA: return "LUMINANCE_ALPHA";
    case GL_INTENSITY: return "INTENSITY";
    case GL_ALPHA: return "ALPHA";
    case GL_NEAREST: return "NEAREST";
    case GL_LINEAR: return "LINEAR";
    case GL_NEAREST_MIPMAP_LINEAR: return "NEAREST_MIPMAP_LINEAR";
    default: return std::to_string(f);
  }
}

std::string CaseName(const Case &c) {
  std::string n = c.name;
  if (c.base) n += " " + FactorName(c.base) + " " + FactorName(c.filter);
  if (c.blend) n += " " + FactorName(c.src) + " / " + FactorName(c.dst);
  return n;
}

// A small fixed generator, so that every path sees the same values.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  double Unit() { return double(Next() & 0xFFFF) / 65535.0; }
  double In(double lo, double hi) { return lo + (hi - lo) * Unit(); }
};

// One cell's source: colour and alpha at the cell's centre and their
// gradients per pixel (zero in flat cells).
struct Cell {
  bool smooth;
  double c[4], dx[4], dy[4];
  double At(int k, double x, double y, int32_t x0, int32_t y0) const {
    return c[k] + dx[k] * (x - x0 - kCellWidth / 2.0) + dy[k] * (y - y0 - kCellHeight / 2.0);
  }
};

std::vector<Cell> Cells(uint32_t seed) {
  Random rnd{seed};
  std::vector<Cell> out;
  for (int32_t i = 0; i < kColumns * kRows; i++) {
    Cell cell{};
    cell.smooth = i % 2 == 1;
    for (int k = 0; k < 4; k++) {
      if (i < 2) {
        cell.c[k] = i == 0 ? 1.0 : 0.0;  // the ends of the range, flat
      } else if (cell.smooth) {
        // Within [0.02, 0.98] everywhere in the cell.
        cell.c[k] = rnd.In(0.1, 0.9);
        cell.dx[k] = rnd.In(-0.004, 0.004);
        cell.dy[k] = rnd.In(-0.009, 0.009);
      } else {
        cell.c[k] = double(rnd.Next() & 0xFF) / 255.0;
      }
    }
    out.push_back(cell);
  }
  return out;
}

// The destination field k of memory pixel i, spread over every value.
uint32_t DestField(uint32_t i, int k, uint32_t max) {
  static const uint32_t kMul[3] = {2654435761u, 40503u, 2246822519u};
  return ((i + 17 * uint32_t(k)) * kMul[k] >> 13) % (max + 1);
}

// The texel bytes at (s, t) of a level, extremes in level 0's first row.
void Texel(int32_t level, int32_t s, int32_t t, unsigned char out[4]) {
  for (int k = 0; k < 4; k++) {
    const uint32_t n = (uint32_t(level) << 12) + uint32_t(t * kTexSize + s) * 4 + uint32_t(k);
    out[k] = level == 0 && t == 0 && s < 2 ? (s == 0 ? 255 : 0)
                                           : (unsigned char)((n * 2654435761u) >> 24);
  }
}

struct Field {
  uint32_t shift, max;
};

// The memory pixel at the corner of cell `index` nearest the origin.
struct Origin {
  int32_t x, y;
};

Origin CellOrigin(int32_t index) {
  return {(index % kColumns) * kCellWidth, (index / kColumns) * kCellHeight};
}

class ProductsTest : public scene_test::SceneTest {
 protected:
  Field FieldOf(int k) const {
    const uint32_t mask = format.masks[k];
    uint32_t shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    return {shift, mask >> shift};
  }

  // Level 0, and for a mipmap filter every level to 1 x 1, repeating.
  void LoadTexture(const Case &c) {
    for (int32_t level = 0, size = kTexSize; size >= 1; level++, size /= 2) {
      std::vector<unsigned char> texels;
      for (int32_t t = 0; t < size; t++)
        for (int32_t s = 0; s < size; s++) {
          unsigned char b[4];
          Texel(level, s, t, b);
          texels.insert(texels.end(), b, b + 4);
        }
      glTexImage2D(GL_TEXTURE_2D, level, GLint(c.base), size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   texels.data());
      if (!c.Mipmap()) break;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.env));
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kEnvColor);
    const GLint wrap = c.Mipmap() ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(c.filter));
    const GLint magnify = c.Mipmap() ? GL_NEAREST : GLint(c.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glEnable(GL_TEXTURE_2D);
  }

  // The texel row a textured cell starts at: odd cells read the upper half.
  static int32_t TexRow(int32_t cell) { return (cell & 1) * kCellHeight; }
  // Level-0 texels a pixel.
  static double TexScale(const Case &c) { return c.Mipmap() ? kMipScale : 1.0; }

  // The filtered texel of memory pixel (x, row) of cell `index` on 0..1:
  // the texel under the pixel centre, or under it in levels 0 and 1
  // blended.
  static void TexelAt(const Case &c, int32_t index, int32_t x, int32_t row, double out[4]) {
    const Origin o = CellOrigin(index);
    const double u = (x - o.x + 0.5) * TexScale(c);
    const double v = (row - o.y + TexRow(index) + 0.5) * TexScale(c);
    unsigned char t0[4], t1[4];
    Texel(0, int32_t(u) % kTexSize, int32_t(v) % kTexSize, t0);
    Texel(1, int32_t(u / 2) % (kTexSize / 2), int32_t(v / 2) % (kTexSize / 2), t1);
    const double f = c.Mipmap() ? kMipFraction : 0.0;
    for (int k = 0; k < 4; k++) out[k] = (t0[k] * (1 - f) + t1[k] * f) / 255.0;
  }

  void DrawCell(const Case &c, const Cell &cell, int32_t index) {
    const Origin o = CellOrigin(index);
    const int32_t x0 = o.x, y0 = o.y;
    const int32_t x1 = x0 + kCellWidth, y1 = y0 + kCellHeight;
    glShadeModel(cell.smooth ? GL_SMOOTH : GL_FLAT);
    // Two triangles on the diagonal of slope one half, which passes no
    // pixel centre.
    const double corners[6][2] = {{double(x0), double(y0)}, {double(x1), double(y0)},
                                  {double(x1), double(y1)}, {double(x0), double(y0)},
                                  {double(x1), double(y1)}, {double(x0), double(y1)}};
    glBegin(GL_TRIANGLES);
    for (const auto &p : corners) {
      glColor4f(GLfloat(cell.At(0, p[0], p[1], x0, y0)), GLfloat(cell.At(1, p[0], p[1], x0, y0)),
                GLfloat(cell.At(2, p[0], p[1], x0, y0)), GLfloat(cell.At(3, p[0], p[1], x0, y0)));
      if (c.base)
        glTexCoord2f(GLfloat((p[0] - x0) * TexScale(c) / kTexSize),
                     GLfloat((p[1] - y0 + TexRow(index)) * TexScale(c) / kTexSize));
      glVertex3f(GLfloat(p[0]), GLfloat(p[1]), 0.5f);
    }
    glEnd();
  }

  // The real value of channel k at memory pixel (x, row) of cell `index`,
  // for the colour and alpha moved by `dc` and `da` (on 0..1).
  double Exact(const Case &c, const Cell &cell, int32_t index, int32_t x, int32_t row, int k,
               uint32_t dest, double dc, double da) const {
    const Origin o = CellOrigin(index);
    const int32_t x0 = o.x, y0 = o.y;
    const double max = FieldOf(k).max;
    // Colours reach the driver as floats.
    const auto sent = [&](int ch) {
      return double(GLfloat(cell.At(ch, x + 0.5, row + 0.5, x0, y0)));
    };
    double s = std::clamp(sent(k) + dc, 0.0, 1.0), a = std::clamp(sent(3) + da, 0.0, 1.0);
    if (c.base) {
      double t[4];
      TexelAt(c, index, x, row, t);
      s = TextureColor(c.env, c.base, t, k, s, kEnvColor[k]);
      a = TextureAlpha(c.env, c.base, t, a, kEnvColor[3]);
    }
    s *= max;
    if (!c.blend) return s;
    return BlendChannel(c.src, c.dst, s, double(dest), a, max);
  }

  // The real values of channel k over the colours and alphas whose bytes
  // are the fragment's: a rounded byte of an 8-bit channel spans half a
  // step either way, a narrower channel's byte (its colour truncated to
  // 2^(8 - bits) steps a unit) one step either way, alpha half a step. Each
  // operation is linear in colour and in alpha, so the ends lie at the
  // corners. `want` is the unmoved value, Exact(..., 0, 0).
  void ExactRange(const Case &c, const Cell &cell, int32_t index, int32_t x, int32_t row, int k,
                  uint32_t dest, double want, double *lo, double *hi) const {
    const uint32_t bits = format.bits[k];
    const double dc = bits < 8 ? 1.0 / double(256 - (256 >> bits)) : 0.5 / 255, da = 0.5 / 255;
    *lo = *hi = want;
    for (double sc : {-dc, dc})
      for (double sa : {-da, da}) {
        const double v = Exact(c, cell, index, x, row, k, dest, sc, sa);
        *lo = std::min(*lo, v), *hi = std::max(*hi, v);
      }
  }

  struct Errors {
    double most = 0, sum = 0;
    size_t count = 0, far = 0, inexact = 0;
    std::string first, firstInexact;
  };

  // One operation from whole bytes to an 8-bit channel: the real value is
  // a multiple of 1/255, which never lies on a half (255 is odd), so its
  // nearest integer is the one right answer. A texel filtered from two
  // levels is not whole, and a textured colour is rounded to a byte before
  // it blends.
  bool OneRounding(const Case &c, const Cell &cell, int k) const {
    return !cell.smooth && format.bits[k] == 8 && !c.Mipmap() && !(c.base && c.blend);
  }

  void RunCase(const Case &c, uint32_t seed) {
    const std::string name = std::string(format.name) + ", " + CaseName(c);
    SCOPED_TRACE(name);
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(c.src, c.dst);
    c.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    if (c.base) LoadTexture(c);
    Field fields[3] = {FieldOf(0), FieldOf(1), FieldOf(2)};
    std::vector<uint32_t> dest(size_t(kWidth * kHeight));
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++) {
        const uint32_t i = uint32_t(row * kWidth + x);
        uint32_t p = 0;
        for (int k = 0; k < 3; k++) p |= DestField(i, k, fields[k].max) << fields[k].shift;
        dest[i] = p;
        colorMemory->Write(x, row, p);
      }
    const std::vector<Cell> cells = Cells(seed);
    for (int32_t i = 0; i < int32_t(cells.size()); i++) DrawCell(c, cells[size_t(i)], i);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    Errors e;
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++) {
        const int32_t index = (row / kCellHeight) * kColumns + x / kCellWidth;
        const uint32_t got = colorMemory->Read(x, row);
        for (int k = 0; k < 3; k++) {
          const uint32_t d = (dest[size_t(row * kWidth + x)] >> fields[k].shift) & fields[k].max;
          const Cell &cell = cells[size_t(index)];
          const double want = Exact(c, cell, index, x, row, k, d, 0, 0);
          const double stored = double((got >> fields[k].shift) & fields[k].max);
          double lo, hi;
          ExactRange(c, cell, index, x, row, k, d, want, &lo, &hi);
          const double err = stored - want;
          e.sum += err;
          e.count++;
          e.most = std::max(e.most, fabs(err));
          if ((stored <= lo - kMostError || stored >= hi + kMostError) && e.far++ < 4) {
            std::ostringstream s;
            s << "\n  pixel " << x << ", row " << row << " channel " << k << ": stored " << stored
              << ", real " << want << " (" << lo << " to " << hi << ", destination " << d << ")";
            e.first += s.str();
          }
          if (OneRounding(c, cell, k) && fabs(err) >= 0.5 && e.inexact++ < 4) {
            std::ostringstream s;
            s << "\n  pixel " << x << ", row " << row << " channel " << k << ": stored " << stored
              << ", real " << want << " (destination " << d << ")";
            e.firstInexact += s.str();
          }
        }
      }
    const double mean = e.sum / double(e.count);
    EXPECT_EQ(e.far, 0u) << e.far << " channels " << kMostError
                         << " steps or more from the real value" << e.first;
    // The generic path's texel filters truncate their weighted sums, its
    // blend of two levels too, where the fast path's level blend rounds:
    // there mipmapped cells lean up to half a byte low by design.
    if (!(c.Mipmap() && checkEnvVars().disableFastpath)) {
      EXPECT_LE(fabs(mean), kMostMeanError) << "mean error " << mean << " steps";
    }
    EXPECT_EQ(e.inexact, 0u) << e.inexact << " channels of flat cells not the nearest value"
                             << e.firstInexact;
    if (getenv("VLX_PRODUCTS_VERBOSE"))
      printf("%-8s %-60s most %.3f mean %+.3f\n", format.name, CaseName(c).c_str(), e.most, mean);
  }
};

TEST_F(ProductsTest, EveryFactorPairAndTextureFunctionFollowExactArithmetic) {
  // 5-6-5 and X-8-8-8.
  for (const ColorFormat *f : {&kRgbFormats[2], &kRgbFormats[5]}) {
    ASSERT_TRUE(Open(*f));
    uint32_t seed = 1;
    for (const Case &c : Cases()) RunCase(c, seed++);
    Close();
  }
}

}  // namespace
}  // namespace products_test
