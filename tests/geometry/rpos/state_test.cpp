// What a raster position carries besides its place: validity (frustum, user
// planes, w), the current colour lit or not but never fogged, the texture
// coordinates through the texture matrix and never divided, the procedure
// slots put back, and the selection hit a valid position records.
#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <vector>

#include "tests/geometry/rpos/rpos_fixture.h"
#include "tests/support/counting_imports.h"

// __glSelectPoint is wrapped at link time: the recorder sees every call the
// raster position makes.
namespace {
// Address of each vertex handed to the wrapped select routine, in call order. Each selection case
// clears it before its raster position call.
std::vector<const GlVertex *> gSelected;
// Window z of each selected vertex, copied when the call is made, so that later changes to that
// vertex do not alter the recorded depth.
std::vector<GLfloat> gSelectedZ;
}  // namespace
// Replaces the select routine through the linker's wrapping. It never calls the real routine; it
// only logs the vertex pointer and its window depth, so no hit reaches the context's select buffer
// from here.
extern "C" void __wrap__Z15__glSelectPointP9GlContextP8GlVertex(GlContext *, GlVertex *v) {
  gSelected.push_back(v);
  gSelectedZ.push_back(v->window.z);
}

namespace rpos_test {
namespace {

// ---- Validity ----

struct ValidityCase {
  // Label shown through SCOPED_TRACE when a case fails.
  const char *what;
  // Runs after the valid baseline position and before the colour and texture coordinate change, so
  // a clip plane it enables does not affect the baseline.
  std::function<void()> setUp;
  std::function<void()> call;
  // The validity flag expected after the call. The flag must be set again by the next valid
  // position when this is false.
  bool valid;
};

const GLdouble kRightHalf[] = {1, 0, 0, 0};  // x >= 0 in object space

// The plane lambda loads kRightHalf into GL_CLIP_PLANE0 and enables it: (1, 2, 1) then passes and
// (-1, 2, 1) fails. Every w <= 0 case expects an invalid position, including the one at the eye's
// own origin.
std::vector<ValidityCase> ValidityCases() {
  auto plane = [] {
    glClipPlane(GL_CLIP_PLANE0, kRightHalf);
    glEnable(GL_CLIP_PLANE0);
  };
  auto none = [] {};
  return {
      {"inside the frustum", none, [] { glRasterPos3f(1, -1, 2); }, true},
      {"beyond the far plane", none, [] { glRasterPos3f(0, 0, -40); }, false},
      {"before the near plane", none, [] { glRasterPos3f(0, 0, 12); }, false},
      {"left of the frustum", none, [] { glRasterPos2f(-40, 0); }, false},
      {"above the frustum", none, [] { glRasterPos2f(0, 30); }, false},
      {"inside an enabled user plane", plane, [] { glRasterPos3f(1, 2, 1); }, true},
      {"outside an enabled user plane", plane, [] { glRasterPos3f(-1, 2, 1); }, false},
      {"negative w", none, [] { glRasterPos4f(1, 1, 1, -1); }, false},
      {"w = 0 at the eye", none, [] { glRasterPos4f(0, 0, 0, 0); }, false},
      {"w = 0 away from the eye", none, [] { glRasterPos4f(1, 1, 1, 0); }, false},
      {"a coordinate that is not a number", none, [] { glRasterPos3f(NAN, 0, 0); }, false},
      {"an infinite coordinate", none, [] { glRasterPos3f(INFINITY, 0, 0); }, false},
  };
}

class RasterPosValidity : public RasterPosTest {};

// An invalid position clears the flag and changes nothing else; the next
// valid one sets it again.
TEST_F(RasterPosValidity, InvalidPositionsLeaveTheLastValidOneWhole) {
  // Each case reloads the scene, so no plane, flag or position from the previous case carries into
  // the next.
  for (const ValidityCase &c : ValidityCases()) {
    SCOPED_TRACE(c.what);
    LoadScene(kPerspective);
    // The baseline at (1, 1) must be valid, so the plane that a previous case enabled is turned
    // off first.
    glDisable(GL_CLIP_PLANE0);
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    glTexCoord4f(1, 2, 3, 4);
    glRasterPos2f(1, 1);
    ASSERT_TRUE(valid());
    // A full copy of the valid baseline, with colour (0.25, 0.5, 0.75, 1) and texture (1, 2, 3,
    // 4), for Same to compare against after an invalid call.
    const GlVertex before = raster();
    c.setUp();
    // New colour and texture set after the baseline: if an invalid call still took them, Same
    // would find green 0 and negative texture coordinates.
    glColor4f(1, 0, 0, 0.5f);
    glTexCoord4f(-1, -2, -3, -4);
    c.call();
    // A position outside the frustum or a plane, or with a bad w, is not a GL error: only the
    // validity flag changes.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(valid(), c.valid);
    if (!c.valid) {
      EXPECT_TRUE(Same(raster(), before));
      glDisable(GL_CLIP_PLANE0);
      // With the plane off, a position at (2, 2) must be valid again. This shows that the invalid
      // flag is not sticky.
      glRasterPos2f(2, 2);
      EXPECT_TRUE(valid());
    } else {
      // Green was 0.5 in the baseline and 0 in the new colour, so 0 shows that the valid call took
      // the colour set after the baseline.
      EXPECT_EQ(raster().colors[0].g, 0.0f) << "took the current colour";
    }
  }
}

// ---- Colour ----

struct ColorCase {
  const char *what;
  // rgba selects the colour mode, lit loads kLighting, and fog turns on linear fog before the
  // call.
  bool rgba, lit, fog;
  double normal[3];  // current normal, object space
};

const ColorCase kColorCases[] = {
    {"unlit", true, false, false, {0, 0, 1}},
    {"unlit with fog", true, false, true, {0, 0, 1}},
    {"lit, facing the light", true, true, false, {0, 0, 1}},
    {"lit, at a slant", true, true, false, {0.6, -0.3, 0.74}},
    {"lit, turned away", true, true, false, {0, 0.1, -1}},
    {"lit with fog", true, true, true, {0.3, 0.2, 0.9}},
    {"colour index, unlit", false, false, false, {0, 0, 1}},
    {"colour index, unlit with fog", false, false, true, {0, 0, 1}},
};

// The same values feed LoadLighting and the LitColor reference, so the expectation follows the
// lighting state exactly as it was loaded.
const Lighting kLighting = {{0.1, 0.2, 0.3, 1}, {0.6, 0.4, 0.2, 0.7}, {0.5, 0.25, 0.2, 1}};

class RasterPosColor : public RasterPosTest {};

TEST_F(RasterPosColor, LitWhenLightingIsOnAndNeverFogged) {
  for (const ColorCase &c : kColorCases) {
    SCOPED_TRACE(c.what);
    Use(TestModes(c.rgba));
    // Applies the mode switch before the scene and the case's state are loaded.
    ValidatePending();
    LoadScene(kPerspective);
    if (c.fog) {
      // A fogged colour would be pushed toward (1, 0, 1), so every unfogged expectation below
      // differs from it.
      const GLfloat fogColor[] = {1, 0, 1, 1};
      glFogfv(GL_FOG_COLOR, fogColor);
      glFogi(GL_FOG_MODE, GL_LINEAR);
      glFogf(GL_FOG_START, 0);
      glFogf(GL_FOG_END, 1);  // every position here is fully fogged
      // Fog would replace index 3 with 7, so the expected index of 3 shows that fog is not
      // applied.
      glFogf(GL_FOG_INDEX, 7);
      glEnable(GL_FOG);
    }
    if (c.lit) LoadLighting(kLighting);
    glColor4f(0.25f, 0.5f, 0.75f, 0.6f);
    glIndexf(3);
    glNormal3d(c.normal[0], c.normal[1], c.normal[2]);
    // Validated now, so that the slots the call swaps can be compared.
    ValidatePending();
    // Slots saved after validation. The call may swap them while it works, but the equality checks
    // after it require both to be put back.
    const GlCalcColorProc calcColor = gc->procs.calcColor;
    const GlVertexProc calcTexture = gc->procs.calcTexture;
    const double obj[4] = {2, -1, 3, 1};
    glRasterPos3d(obj[0], obj[1], obj[2]);
    EXPECT_EQ(gc->procs.calcColor, calcColor);
    EXPECT_EQ(gc->procs.calcTexture, calcTexture);
    ASSERT_TRUE(valid());
    const Expected e = Reference(gc, kPerspective, obj, c.normal);
    const GlConstants &k = gc->constants;
    double want[4];
    if (!c.rgba) {
      // Colour index mode: the index given by glIndexf(3), unscaled and unfogged, whether or not
      // fog is on.
      want[0] = 3;
    } else if (c.lit) {
      LitColor(gc, kLighting, e.normal, want);
    } else {
      const double color[4] = {0.25, 0.5, 0.75, 0.6};
      const double scale[4] = {k.redScale, k.greenScale, k.blueScale, k.alphaScale};
      // Each channel is rounded to GLfloat as glColor4f stored it, then multiplied by the
      // context's channel scale. For example red is 0.25 * redScale, with no fog term.
      for (int i = 0; i < 4; ++i) want[i] = double(GLfloat(color[i])) * scale[i];
    }
    const GlColor &got = raster().colors[__GL_FRONTFACE];
    // The colour pointer must name the front-face slot that the values below are read from.
    EXPECT_EQ(raster().color, &raster().colors[__GL_FRONTFACE]);
    // A tolerance relative to the size of the value: for a want of 255 it is 1e-4 * 256, about
    // 0.026.
    EXPECT_NEAR(got.r, want[0], 1e-4 * (1 + fabs(want[0])));
    if (c.rgba) {
      EXPECT_NEAR(got.g, want[1], 1e-4 * (1 + want[1]));
      EXPECT_NEAR(got.b, want[2], 1e-4 * (1 + want[2]));
      EXPECT_NEAR(got.a, want[3], 1e-4 * (1 + want[3]));
    }
    if (c.lit) {
      // The eye normal is compared only in lit cases, against the normal that Reference
      // transformed.
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((&raster().normal.x)[i], e.normal[i], 1e-5) << "eye normal " << i;
    }
  }
}

// ---- Texture coordinates ----

struct TextureCase {
  const char *what;
  GLenum shading;
  bool lit;
  // Sixteen floats in the order glLoadMatrixf takes them.
  GLfloat texture[16];  // the texture matrix
};

const TextureCase kTextureCases[] = {
    {"smooth, identity", GL_SMOOTH, false, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"smooth, projective matrix", GL_SMOOTH, false,
     {2, 0.5f, 0, 0.25f, 0, 3, 0.1f, 0, 1, 0, 0.5f, 0.5f, 0.125f, -1, 0, 2}},
    // Nothing else needs vertex fields then: the raster position still does.
    {"flat and unlit, projective matrix", GL_FLAT, false,
     {2, 0.5f, 0, 0.25f, 0, 3, 0.1f, 0, 1, 0, 0.5f, 0.5f, 0.125f, -1, 0, 2}},
    {"flat and lit, scale and shift", GL_FLAT, true,
     {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0.5f, 0.75f, 0, 1}},
};

class RasterPosTexture : public RasterPosTest {};

TEST_F(RasterPosTexture, TheTextureMatrixAppliesAndNothingDivides) {
  for (const TextureCase &c : kTextureCases) {
    SCOPED_TRACE(c.what);
    Use(TestModes());
    ValidatePending();
    LoadScene(kPerspective);
    glShadeModel(c.shading);
    if (c.lit) LoadLighting(kLighting);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(c.texture);
    glMatrixMode(GL_MODELVIEW);
    // q is 2, not 1, so any division by q would change the four coordinates and fail the
    // comparison.
    const double tc[4] = {0.25, 0.5, 0.75, 2};
    glTexCoord4d(tc[0], tc[1], tc[2], tc[3]);
    const double obj[4] = {-1, 2, 1, 1};
    glRasterPos3d(obj[0], obj[1], obj[2]);
    ASSERT_TRUE(valid());
    double want[4];
    // want is the plain matrix product of the texture matrix and tc, with no division.
    Transform(c.texture, tc, want);
    // Reads texture x, y, z and w as four consecutive floats.
    const GLfloat *got = &raster().texture.x;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6 * (1 + fabs(want[i]))) << i;
    // The eye coordinates are the position's own, whatever the state needs.
    const Expected e = Reference(gc, kPerspective, obj, obj);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR((&raster().eye.x)[i], e.eye[i], 2e-6 * (1 + fabs(e.eye[i]))) << "eye " << i;
  }
}

// ---- Selection ----

struct SelectCase {
  const char *what;
  GLenum mode;
  double obj[3];
  bool hit;
};

const SelectCase kSelectCases[] = {
    {"selection, valid position", GL_SELECT, {1, 2, 3}, true},
    {"selection, another depth", GL_SELECT, {-2, 0, -4}, true},
    {"selection, invalid position", GL_SELECT, {0, 0, -40}, false},
    {"rendering", GL_RENDER, {1, 2, 3}, false},
    {"feedback: reported later, by the pixel operations", GL_FEEDBACK, {1, 2, 3}, false},
};

class RasterPosSelect : public RasterPosTest {};

TEST_F(RasterPosSelect, AValidPositionRecordsAHitAtItsDepth) {
  // The scene is loaded and validated once. Each case then writes renderMode on gc directly, which
  // bypasses glRenderMode and needs no select buffer.
  LoadScene(kPerspective);
  ValidatePending();
  for (const SelectCase &c : kSelectCases) {
    SCOPED_TRACE(c.what);
    gSelected.clear();
    gSelectedZ.clear();
    gc->renderMode = c.mode;
    glRasterPos3d(c.obj[0], c.obj[1], c.obj[2]);
    // Reset at once, so the next case and the fixture's teardown run in render mode.
    gc->renderMode = GL_RENDER;
    // Exactly one select call for a valid position in selection. None is expected for an invalid
    // position, for rendering, or for feedback.
    ASSERT_EQ(gSelected.size(), c.hit ? 1u : 0u);
    if (!c.hit) continue;
    // The selected vertex must be the raster position itself, not a copy.
    EXPECT_EQ(gSelected[0], &raster());
    const double obj[4] = {c.obj[0], c.obj[1], c.obj[2], 1};
    const Expected e = Reference(gc, kPerspective, obj, obj);
    // The logged depth must match the window z that Reference computes for the same object point.
    EXPECT_NEAR(gSelectedZ[0], e.window[2], 2e-6);
  }
}

}  // namespace
}  // namespace rpos_test
