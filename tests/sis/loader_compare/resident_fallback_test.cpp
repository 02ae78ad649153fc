// A texture that the device lock cannot make resident (its surface lost,
// and neither restored nor made again) hands that lock's textured
// primitives to software: they are drawn, not dropped, and the frame
// matches the software-only device's. Primitives of later locks that need
// no texture go to the chip again.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "platform/control.h"
#include "tests/sis/loader_compare/device_frames.h"
#include "tests/support/textured_square.h"

namespace loadercmp {
namespace {

constexpr int kTextureSide = 16;

// A row of textured points, one on each texel centre of the texture's row t.
void TexturedPoints(float x, float y, int t) {
  glBegin(GL_POINTS);
  for (int s = 0; s < kTextureSide; s++) {
    glTexCoord2f((float(s) + 0.5f) / kTextureSide, (float(t) + 0.5f) / kTextureSide);
    glVertex2f(x + float(s) + 0.5f, y + 0.5f);
  }
  glEnd();
}

enum Kind : uint32_t { kSquares, kPoints };

// A square textured 1:1 with nearest texels while the texture is resident;
// then every video-memory surface is lost and the texture's can be neither
// restored nor made again, and the frame is cleared and a second square (or
// rows of points) drawn; last an untextured triangle. With no state changed
// between, the second drawing's texture is found lost at the lock, not by
// validation.
void DrawLosingTexture(const hwstates::StateRow &row, int32_t width, int32_t height) {
  BeginPixelFrame(width, height, GL_COLOR_BUFFER_BIT);
  GLubyte texels[kTextureSide * kTextureSide * 4];
  for (int i = 0; i < kTextureSide * kTextureSide; i++) {
    texels[4 * i] = GLubyte(i * 13);
    texels[4 * i + 1] = GLubyte(255 - i);
    texels[4 * i + 2] = GLubyte((i / kTextureSide) * 16);
    texels[4 * i + 3] = 255;
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glColor3f(1, 1, 1);
  if (row.a == kPoints)
    TexturedPoints(2, 2, 0);
  else
    DrawTexturedSquare(2, 2, kTextureSide);
  PlatformLoseSurfaces();
  PlatformArmFault({"Restore", "texture", 0, 0, 0});
  PlatformArmFault({"CreateSurface", "texture", 0, 0, 0});
  glClear(GL_COLOR_BUFFER_BIT);
  if (row.a == kPoints)
    for (int t = 0; t < kTextureSide; t++) TexturedPoints(20, float(10 + t), t);
  else
    DrawTexturedSquare(20, 10, kTextureSide);
  glDisable(GL_TEXTURE_2D);
  glColor3f(0, 1, 0);
  glBegin(GL_TRIANGLES);
  glVertex2f(3, 20), glVertex2f(17, 21), glVertex2f(9, 30);
  glEnd();
}

struct FallbackCase {
  const char *name;
  Kind kind;
  uint32_t chipTextured;  // textured primitives of the first drawing
  uint32_t chipTriangles;  // triangles of the first drawing and the last
};
const FallbackCase kFallbackCases[] = {{"squares", kSquares, 2, 3},
                                       {"points", kPoints, kTextureSide, 1}};

TEST(ResidentFallback, ALockWithoutItsTextureDrawsInSoftware) {
  for (const FallbackCase &c : kFallbackCases) {
    SCOPED_TRACE(c.name);
    const hwstates::StateRow row = {std::string("losing_texture_") + c.name, hwstates::kTriangles,
                                    false, DrawLosingTexture, c.kind, 0, 0, false};
    DeviceFrame sis, soft;
    std::string why;
    const bool drawn = DrawOnSiS(row, &sis, &why);
    const unsigned failed = PlatformFaultsFired(nullptr);
    PlatformClearFaults();
    ASSERT_TRUE(drawn) << why;
    ASSERT_TRUE(DrawOnSoft(row, &soft, &why)) << why;
    PlatformClearFaults();
    EXPECT_EQ(sis.vendor, "SiS");
    EXPECT_EQ(sis.violation, "");
    EXPECT_GT(failed, 0u) << "the texture never needed its surface again";
    const ChipWork work = WorkOf(sis);
    EXPECT_EQ(work.texturedTriangles + work.points, c.chipTextured) << "the first drawing, on the chip";
    EXPECT_EQ(work.triangles, c.chipTriangles) << "and the untextured triangle after it";
    // The second drawing shows, texel for texel as the software-only device
    // draws it.
    EXPECT_NE(Rgb(sis, 28, kHeight - 1 - 18), 0u) << "the second drawing was dropped";
    std::string report;
    EXPECT_TRUE(WithinTolerances(sis, soft, &report)) << report;
  }
}

}  // namespace
}  // namespace loadercmp
