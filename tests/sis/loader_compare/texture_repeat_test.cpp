// Nearest texels under GL_REPEAT at negative texture coordinates: OpenGL
// takes floor(u) where the chip truncates, so the SiS device moves each
// triangle's and point's coordinates by whole repeats until none is
// negative, and draws in software the primitive whose coordinates would not
// move exactly. Every texel matches the software-only device's, whose
// triangles and points take floor(u) on every path; clamping is unchanged.
// Textured lines stay in software on both devices.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "tests/sis/loader_compare/device_frames.h"

namespace loadercmp {
namespace {

constexpr int kTexels = 4;

struct RepeatCase {
  const char *name;
  GLenum primitive;  // GL_QUADS: one square; GL_POINTS, GL_LINES: one a pixel, one a row
  GLenum wrap;
  GLenum minFilter, magFilter;
  float x0, y0, side;  // the square in pixels
  float s0, t0, s1, t1;
  bool onChip;         // the chip draws it (false: moved coordinates would not be exact)
};

constexpr float kTinyNegative = -1.0f / (1 << 30);  // 1 + it rounds to 1

// Pixel centres never fall on a texel boundary: every sample is one texel
// on both devices.
const RepeatCase kRepeatCases[] = {
    {"repeat_minus_one_to_one", GL_QUADS, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 32, -1, -1, 1, 1, true},
    {"repeat_all_negative", GL_QUADS, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 32, -3.5f, -2, -1.5f, 0, true},
    {"repeat_far_below_zero", GL_QUADS, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 32, -1001, -750, -999, -748, true},
    {"repeat_linear_minification", GL_QUADS, GL_REPEAT, GL_LINEAR, GL_NEAREST, 4, 0, 32, -1, -1, 1, 1, true},
    {"repeat_mipmap_nearest", GL_QUADS, GL_REPEAT, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, 12, 8, 16, -4, -4, 4, 4, true},
    {"repeat_beyond_exact_moves", GL_QUADS, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 32, -1.25f, -1, 16777215, 1, false},
    {"clamp_minus_one_to_one", GL_QUADS, GL_CLAMP, GL_NEAREST, GL_NEAREST, 4, 0, 32, -1, -1, 1, 1, true},
    {"points_repeat_minus_one_to_one", GL_POINTS, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 16, -1, -1, 1, 1, true},
    {"points_repeat_all_negative", GL_POINTS, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 16, -3.5f, -2, -1.5f, 0, true},
    {"points_repeat_far_below_zero", GL_POINTS, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 16, -1001, -750, -999, -748, true},
    // Points magnify: the nearest magnification filter samples them.
    {"points_repeat_linear_minification", GL_POINTS, GL_REPEAT, GL_LINEAR, GL_NEAREST, 4, 0, 16, -1, -1, 1, 1, true},
    {"points_repeat_tiny_negative_s", GL_POINTS, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 16, kTinyNegative, -1, kTinyNegative, 1, false},
    {"points_clamp_minus_one_to_one", GL_POINTS, GL_CLAMP, GL_NEAREST, GL_NEAREST, 4, 0, 16, -1, -1, 1, 1, true},
    // A line block carries no texture coordinates.
    {"lines_repeat_minus_one_to_one", GL_LINES, GL_REPEAT, GL_NEAREST, GL_NEAREST, 4, 0, 16, -1, -1, 1, 1, false},
};

// Texel (i, j) of level l: a colour of its own.
void LoadTexture(bool mipmaps) {
  for (int level = 0, side = kTexels; side >= 1; level++, side /= 2) {
    GLubyte texels[kTexels * kTexels * 4];
    for (int j = 0; j < side; j++)
      for (int i = 0; i < side; i++) {
        GLubyte *t = texels + (j * side + i) * 4;
        t[0] = GLubyte(i * 80 + level * 20);
        t[1] = GLubyte(j * 80);
        t[2] = GLubyte(((i ^ j) * 50 + 30 + level * 60) & 0xFF);
        t[3] = 255;
      }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    if (!mipmaps) break;
  }
}

void DrawRepeat(const hwstates::StateRow &row, int32_t width, int32_t height) {
  const RepeatCase &c = kRepeatCases[row.a];
  BeginPixelFrame(width, height, GL_COLOR_BUFFER_BIT);
  LoadTexture(c.minFilter != GL_NEAREST && c.minFilter != GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(c.minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(c.magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(c.wrap));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(c.wrap));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  // Points and lines take the square's coordinates at their pixel centres.
  const float ds = (c.s1 - c.s0) / c.side, dt = (c.t1 - c.t0) / c.side;
  const int n = int(c.side);
  glBegin(c.primitive);
  switch (c.primitive) {
    case GL_POINTS:
      for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
          glTexCoord2f(c.s0 + (i + 0.5f) * ds, c.t0 + (j + 0.5f) * dt);
          glVertex2f(c.x0 + i + 0.5f, c.y0 + j + 0.5f);
        }
      break;
    case GL_LINES:
      for (int j = 0; j < n; j++) {
        const float t = c.t0 + (j + 0.5f) * dt;
        glTexCoord2f(c.s0, t), glVertex2f(c.x0, c.y0 + j + 0.5f);
        glTexCoord2f(c.s1, t), glVertex2f(c.x0 + c.side, c.y0 + j + 0.5f);
      }
      break;
    default:
      glTexCoord2f(c.s0, c.t0), glVertex2f(c.x0, c.y0);
      glTexCoord2f(c.s1, c.t0), glVertex2f(c.x0 + c.side, c.y0);
      glTexCoord2f(c.s1, c.t1), glVertex2f(c.x0 + c.side, c.y0 + c.side);
      glTexCoord2f(c.s0, c.t1), glVertex2f(c.x0, c.y0 + c.side);
  }
  glEnd();
}

TEST(TextureRepeat, NegativeCoordinatesTakeOpenGLsTexels) {
  for (uint32_t i = 0; i < sizeof kRepeatCases / sizeof kRepeatCases[0]; i++) {
    const RepeatCase &c = kRepeatCases[i];
    SCOPED_TRACE(c.name);
    const uint32_t kind = c.primitive == GL_POINTS  ? hwstates::kPoints
                          : c.primitive == GL_LINES ? hwstates::kLines
                                                    : hwstates::kTriangles;
    const hwstates::StateRow row = {std::string("texture_") + c.name, kind, false, DrawRepeat, i,
                                    0, 0, false};
    DeviceFrame sis, soft;
    if (!DrawOnBoth(row, &sis, &soft)) continue;
    const ChipWork work = WorkOf(sis);
    const uint32_t textured = c.primitive == GL_POINTS  ? work.texturedPoints
                              : c.primitive == GL_LINES ? work.lines
                                                        : work.texturedTriangles;
    if (c.onChip)
      EXPECT_GT(textured, 0u) << "the chip drew no textured primitive";
    else
      EXPECT_EQ(textured, 0u) << "coordinates that cannot move exactly went to the chip";
    std::string report;
    EXPECT_TRUE(WithinTolerances(sis, soft, &report)) << report;
  }
}

}  // namespace
}  // namespace loadercmp
