// Textures of one colour drawn through the loader: on the SiS device, whose
// chip draws every quad, and on the software-only device, on the triangle
// path the process's switches leave (the generic sampler, pre-built
// spanlets or generated code). Magnified, minified and in perspective,
// every filter shows the pixels GL_NEAREST shows, each the texel's colour.
#include <stdlib.h>

#include <vector>

#include "tests/support/chip_record.h"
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

// Whether a byte read back from a channel of `bits` bits shows the byte
// `want`: exactly at 8 bits, else within one step of the channel.
bool Shows(int got, int want, int bits) {
  if (bits >= 8) return got == want;
  const int max = (1 << bits) - 1;
  return abs((got * max + 127) / 255 - (want * max + 127) / 255) <= 1;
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

class FilterLoader : public LoaderContext, public testing::WithParamInterface<LoaderDevice> {
 protected:
  void SetUp() override {
    // The SiS device offers 16-bit windows only; 32-bit pixels keep every
    // byte of the texel.
    ASSERT_NO_FATAL_FAILURE(OpenContext(kW, kH, 0, 0, OnChip() ? 16 : 32, GetParam().driver));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0.5f, 0.25f, 0.75f, 0);
    if (OnChip()) PlatformSiS6326ClearViolations();
  }
  void TearDown() override {
    if (OnChip()) {
      SiS6326Violation v[1] = {};
      EXPECT_EQ(PlatformSiS6326Violations(v, 1), 0u) << v[0].rule << ": " << v[0].what;
    }
    LoaderContext::TearDown();
  }
  bool OnChip() const { return GetParam().driver == nullptr; }

  // DrawScene, and on the SiS device a check that the chip drew the quad
  // rather than the software in its place.
  void Draw(const Scene &s) {
    const size_t from = OnChip() ? PlatformSiS6326Drawn(nullptr, 0) : 0;
    DrawScene(s);
    if (OnChip()) {
      EXPECT_NE(ChipKindsDrawn(from) & kChipTriangles, 0u) << "the chip drew no triangle";
    }
  }
};

TEST_P(FilterLoader, EveryFilterShowsTheTexelOfAUniformTexture) {
  GLint bits[3] = {};
  glGetIntegerv(GL_RED_BITS, &bits[0]);
  glGetIntegerv(GL_GREEN_BITS, &bits[1]);
  glGetIntegerv(GL_BLUE_BITS, &bits[2]);
  for (const GLubyte *colour : kColours) {
    SCOPED_TRACE(testing::Message() << "texel " << int(colour[0]) << ", " << int(colour[1])
                                    << ", " << int(colour[2]) << ", " << int(colour[3]));
    DefineUniform(colour);
    for (const Scene &scene : kScenes) {
      SCOPED_TRACE(scene.name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      Draw(scene);
      const std::vector<GLubyte> nearest = ReadWindow();
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      // The quad covers the window, and nearest shows the texel itself, as
      // far as the buffer's bits hold it.
      int off = 0;
      for (size_t i = 0; i < nearest.size(); i++)
        off += !Shows(nearest[i], colour[i % 3], bits[i % 3]);
      EXPECT_EQ(off, 0) << "bytes of GL_NEAREST's pixels other than the texel's";
      for (const Filters &f : kFilters) {
        SCOPED_TRACE(f.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(f.min));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(f.mag));
        Draw(scene);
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

INSTANTIATE_TEST_SUITE_P(Devices, FilterLoader, testing::ValuesIn(kLoaderDevices), LoaderDeviceName);

}  // namespace
