// Textures of one colour drawn through the loader on the software-only
// device, on the triangle path the process's switches leave (the generic
// sampler, pre-built spanlets or generated code): magnified, minified and
// in perspective, every filter shows the pixels GL_NEAREST shows, each the
// texel's colour.
#include <vector>

#include "tests/support/loader_windows.h"

namespace {

constexpr int kSide = 16, kW = 64, kH = 32;

// Every level of a 16 x 16 texture of internal format RGBA holds `rgba`.
void DefineUniform(const GLubyte rgba[4]) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<GLubyte> texels;
  for (int level = 0, side = kSide; side >= 1; level++, side /= 2) {
    texels.clear();
    for (int i = 0; i < side * side; i++) texels.insert(texels.end(), rgba, rgba + 4);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
  }
}

// Where a quad over the whole window takes the texture: the texture
// coordinates at its bottom left and top right, and the clip w of its top
// edge (above 1: the top recedes, and the texture shrinks along it).
struct Scene {
  const char *name;
  float s0, t0, s1, t1, topW;
};

const Scene kScenes[] = {
    {"magnified", 0.013f, 0.07f, 0.813f, 0.47f, 1.0f},
    {"slightly minified", -0.3f, 0.1f, 5.9f, 2.1f, 1.0f},
    {"much minified", 0.0f, 0.0f, 20.3f, 9.9f, 1.0f},
    {"in perspective", 0.02f, 0.01f, 3.1f, 7.7f, 6.0f},
};

void DrawScene(const Scene &s) {
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glBegin(GL_QUADS);
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto &c : corners) {
    const float w = c[1] > 0 ? s.topW : 1.0f;
    glTexCoord2f(s.s0 + c[0] * (s.s1 - s.s0), s.t0 + c[1] * (s.t1 - s.t0));
    glVertex4f((c[0] * 2 - 1) * w, (c[1] * 2 - 1) * w, 0, w);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glFinish();
}

std::vector<GLubyte> ReadWindow() {
  std::vector<GLubyte> rgb(size_t(kW * kH * 3));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

struct Filters {
  const char *name;
  GLenum min, mag;
};

const Filters kFilters[] = {
    {"linear", GL_LINEAR, GL_LINEAR},
    {"linear mipmap linear", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    {"nearest mipmap linear", GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR},
    {"linear mipmap nearest", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    {"linear minification, nearest magnification", GL_LINEAR, GL_NEAREST},
};

// Each channel a value of its own: both ends, a step in from each and 100.
const GLubyte kColours[][4] = {
    {1, 100, 254, 255},
    {100, 100, 100, 100},
    {255, 0, 1, 254},
};

class FilterLoader : public LoaderContext {
 protected:
  void SetUp() override {
    // 32-bit pixels keep every byte of the texel.
    ASSERT_NO_FATAL_FAILURE(OpenContext(kW, kH, 0, 0, 32, VLX_SOFT_DRIVER_PATH));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0.5f, 0.25f, 0.75f, 0);
  }
};

TEST_F(FilterLoader, EveryFilterShowsTheTexelOfAUniformTexture) {
  for (const GLubyte *colour : kColours) {
    SCOPED_TRACE(testing::Message() << "texel " << int(colour[0]) << ", " << int(colour[1])
                                    << ", " << int(colour[2]) << ", " << int(colour[3]));
    DefineUniform(colour);
    for (const Scene &scene : kScenes) {
      SCOPED_TRACE(scene.name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      DrawScene(scene);
      const std::vector<GLubyte> nearest = ReadWindow();
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      // The quad covers the window, and nearest shows the texel itself.
      int off = 0;
      for (size_t i = 0; i < nearest.size(); i++)
        off += nearest[i] != colour[i % 3];
      EXPECT_EQ(off, 0) << "bytes of GL_NEAREST's pixels other than the texel's";
      for (const Filters &f : kFilters) {
        SCOPED_TRACE(f.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(f.min));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(f.mag));
        DrawScene(scene);
        const std::vector<GLubyte> got = ReadWindow();
        int wrong = 0;
        for (int i = 0; i < kW * kH; i++) {
          const GLubyte *p = &got[size_t(3 * i)], *q = &nearest[size_t(3 * i)];
          if ((p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) && wrong++ < 3)
            ADD_FAILURE() << "pixel " << i % kW << ", " << i / kW << ": " << int(p[0]) << ", "
                          << int(p[1]) << ", " << int(p[2]) << ", GL_NEAREST shows "
                          << int(q[0]) << ", " << int(q[1]) << ", " << int(q[2]);
        }
        EXPECT_EQ(wrong, 0) << "pixels of " << kW * kH;
      }
    }
  }
}

}  // namespace
