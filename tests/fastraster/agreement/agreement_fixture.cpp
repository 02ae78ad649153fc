/*
 * Draws a seeded random scene on a chosen pixel format and buffer, reads its colour, depth and
 * stencil back as an Image, and compares that image with one saved by the generic-path process
 * and, optionally, by a twin process. OpenTarget builds or reuses the window and context. DrawCase
 * runs StartFrame (buffer, clip rectangles, viewport, clear), then SendScene (each step goes both
 * to GL and to the software reference), then Snapshot. AgainstGeneric either saves the image
 * (generic process) or loads the saved one and diffs it with Differences. Ambiguous reference
 * pixels, depth slack, per-pixel allowances and known disagreements are all tolerated. Images are
 * files under VLX_AGREEMENT_DIR, so the writing process must run before the comparing one.
 */
#include "tests/fastraster/agreement/agreement_fixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <math.h>

#include <algorithm>
#include <sstream>

#include "core/context.h"
#include "core/gl_api.h"
#include "raster/s_buffers.h"
#include "tests/fastraster/agreement/agreement_texture.h"
#include "tests/raster/scene/scene_builders.h"
#include "tests/raster/scene/scene_clip_reference.h"
#include "tests/support/counting_imports.h"

namespace agreement {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::SceneReference;
using scene_test::SceneStep;
using scene_test::SceneVertex;

namespace {

// How far the depth of a triangle the window's edges cut may be off: its
// new corners move by up to the clipper's position error, which tilts the
// depth plane by its slope times that error.
double ClippedDepthSlack(const scene_test::ScenePrimitive &p) {
  // Each run of three consecutive vertices is treated as a triangle, and the steepest one sets the
  // slack; degenerate triples (det 0) are skipped. Example: a=(0,0,0), b=(10,0,1), c=(0,10,0)
  // gives det 100, dzdx 0.1, dzdy 0, so the slack is 0.1 times kClipPositionError.
  double slack = 0;
  for (size_t i = 0; i + 2 < p.v.size(); i++) {
    const SceneVertex &a = p.v[i], &b = p.v[i + 1], &c = p.v[i + 2];
    const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (det == 0) continue;
    const double dzdx = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / det;
    const double dzdy = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / det;
    slack = std::max(slack, (fabs(dzdx) + fabs(dzdy)) * scene_test::kClipPositionError);
  }
  return slack;
}

// The generic path's images, or ("twin-") those of the path a twin
// process compares with exactly.
std::string ImagePath(const std::string &name, const char *set = "") {
  // The long form keeps images of its own: both forms may run at once.
  const char *form = getenv("VLX_AGREEMENT_LONG") ? "/long-" : "/";
  // Example: name "s" with set "twin-" gives DIR/twin-s.img, or DIR/long-twin-s.img when
  // VLX_AGREEMENT_LONG is set.
  return std::string(VLX_AGREEMENT_DIR) + form + set + name + ".img";
}

// Disagreements between the paths that are understood and accepted: each
// row says which scenes, on which paths, and why. Nothing is listed today.
const std::vector<KnownDisagreement> kKnown = {};

}  // namespace

// The window's visible rectangles: all of it, or all but the part another
// window hides.
std::vector<GlRect> VisibleRects(bool overlapped) {
  // Four rectangles that tile the window without overlap: the full-width band before row y0, the
  // parts of the middle band left and right of the hidden area, and the full-width band from row
  // y1.
  if (!overlapped) return {{0, 0, kWidth, kHeight}};
  return {{0, 0, kWidth, kHidden.y0},
          {0, kHidden.y0, kHidden.x0, kHidden.y1},
          {kHidden.x1, kHidden.y0, kWidth, kHidden.y1},
          {0, kHidden.y1, kWidth, kHeight}};
}

// Layout: width and height as two int32, then the colour, depth and stencil words, four bytes
// each, in native byte order. The result is false if any write or the close fails.
bool SaveImage(const std::string &name, const Image &im, const char *set) {
  FILE *f = fopen(ImagePath(name, set).c_str(), "wb");
  if (!f) return false;
  const int32_t size[2] = {im.width, im.height};
  bool ok = fwrite(size, sizeof size, 1, f) == 1;
  for (const std::vector<uint32_t> *v : {&im.color, &im.depth, &im.stencil})
    ok = ok && fwrite(v->data(), 4, v->size(), f) == v->size();
  return fclose(f) == 0 && ok;
}

bool LoadImage(const std::string &name, Image *im, const char *set) {
  FILE *f = fopen(ImagePath(name, set).c_str(), "rb");
  if (!f) return false;
  int32_t size[2] = {};
  // Bounding the size stops a damaged header from asking for a huge allocation. On a short read
  // the result is false, but *im may already be resized and partly filled.
  bool ok = fread(size, sizeof size, 1, f) == 1 && size[0] > 0 && size[1] > 0 &&
            size[0] <= 4096 && size[1] <= 4096;
  if (ok) {
    im->width = size[0], im->height = size[1];
    for (std::vector<uint32_t> *v : {&im->color, &im->depth, &im->stencil}) {
      v->resize(size_t(size[0]) * size_t(size[1]));
      ok = ok && fread(v->data(), 4, v->size(), f) == v->size();
    }
  }
  fclose(f);
  return ok;
}

std::string PathName() {
  const char *p = getenv("VLX_AGREEMENT_PATH");
  // The name is used only in messages and in matching known disagreements.
  return p ? p : "default";
}

const KnownDisagreement *FindKnown(const std::string &scene) {
  const std::string path = PathName();
  // The scene matches by substring, and a null path matches every path; the first matching row
  // wins.
  for (const KnownDisagreement &k : kKnown)
    if (scene.find(k.scene) != std::string::npos &&
        (!k.path || path.find(k.path) != std::string::npos))
      return &k;
  return nullptr;
}

std::vector<std::string> Differences(const ColorFormat &format, const Image &got,
                                     const Image &generic, double depthSlack,
                                     const std::vector<bool> &skip,
                                     const std::vector<ColorAllowance> &allowances,
                                     const std::vector<double> &depthAllowances, size_t limit) {
  std::vector<std::string> out;
  if (got.width != generic.width || got.height != generic.height) {
    out.push_back("the images differ in size");
    return out;
  }
  // Every differing pixel is counted, but only the first `limit` are described; the rest become
  // one summary line.
  size_t count = 0;
  for (size_t i = 0; i < got.color.size(); i++) {
    if (i < skip.size() && skip[i]) continue;
    const uint32_t a = got.color[i], b = generic.color[i];
    bool near = true;
    if (format.rgba) {
      const ColorAllowance al = i < allowances.size() ? allowances[i] : ColorAllowance{};
      for (size_t k = 0; k < 4; k++) {
        const uint32_t mask = format.masks[k];
        if (!mask) continue;
        // The shift puts the field at bit 0. The mask must be nonzero for ctz, which the check
        // above ensures.
        const uint32_t shift = uint32_t(__builtin_ctz(mask));
        // On the 8-bit scale, where one field unit is 2^(8 - bits).
        const double unit = format.bits[k] < 8 ? double(1 << (8 - format.bits[k])) : 1.0;
        // Example: a 5-bit field has unit 8; fields 20 and 18 differ by 16 on the 8-bit scale,
        // which exceeds an allowance of one unit (8) with no slack.
        const double d = (double((a & mask) >> shift) - double((b & mask) >> shift)) * unit;
        if (fabs(d) > al.units * unit + al.slack8) near = false;
      }
    } else {
      // In colour-index formats the masked indices may differ by one.
      const int64_t d = int64_t(a & format.indexMask()) - int64_t(b & format.indexMask());
      near = d <= 1 && d >= -1;
    }
    const double dz = fabs(double(got.depth[i]) - double(generic.depth[i]));
    const double slack = depthSlack + (i < depthAllowances.size() ? depthAllowances[i] : 0);
    // Stencil must match exactly; depth may drift by the global slack plus the pixel's own
    // allowance.
    if (near && dz <= slack && got.stencil[i] == generic.stencil[i])
      continue;
    if (count++ < limit) {
      std::ostringstream o;
      o << "pixel " << i % size_t(got.width) << ", row " << i / size_t(got.width) << ": colour 0x"
        << std::hex << a << " (generic 0x" << b << ")" << std::dec << ", depth " << got.depth[i]
        << " (" << generic.depth[i] << "), stencil " << got.stencil[i] << " ("
        << generic.stencil[i] << ")";
      out.push_back(o.str());
    }
  }
  if (count > limit) out.push_back("and " + std::to_string(count - limit) + " more pixels");
  return out;
}

bool AgreementTest::OpenTarget(const AgreementCase &c) {
  // The existing context is kept when format, depth bits and row order all match, so a run of
  // cases on one target doesn't rebuild the window.
  if (gc && !strcmp(format.name, c.format.name) && depthBits == c.depthBits &&
      yInverted == c.yInverted)
    return true;
  Close();
  format = c.format;
  yInverted = c.yInverted;
  depthBits = c.depthBits;
  GlModes m = TestModes(format.rgba, true, depthBits, 8, false);
  SetFormatModes(&m, format);
  window = std::make_unique<life_test::TestWindow>(kWidth, kHeight, yInverted);
  // Bytes per colour pixel, rounded up: 16 bits gives 2, 24 gives 3. Every buffer starts filled
  // with 0x5A.
  const uint32_t bytes = (format.colorBits + 7) / 8;
  frontMemory = window->AttachMemory(&GlDrawable::front, format.colorBits, bytes, 0x5A);
  backMemory = window->AttachMemory(&GlDrawable::back, format.colorBits, bytes, 0x5A);
  depthMemory = window->AttachMemory(&GlDrawable::depth, depthBits, depthBits > 16 ? 4 : 2, 0x5A);
  stencilMemory = window->AttachMemory(&GlDrawable::stencil, 8, 1, 0x5A);
  // Drawing starts on the back buffer; StartFrame may switch to the front.
  colorMemory = backMemory;
  UseWindow(window.get());
  gc = CreateBound(m);
  if (!gc) {
    ADD_FAILURE() << "no context for " << format.name;
    return false;
  }
  return true;
}

void AgreementTest::ApplyExtras(const AgreementCase &c) {
  // Every setting is written explicitly on or off, so AgreementCase{} clears whatever an earlier
  // case left behind.
  c.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
  const GLenum logic = format.rgba ? GL_COLOR_LOGIC_OP : GL_INDEX_LOGIC_OP;
  c.logicOp ? glEnable(logic) : glDisable(logic);
  // A logicOp of 0 means the op is off; the op itself then goes back to GL_COPY.
  glLogicOp(c.logicOp ? c.logicOp : GL_COPY);
  // Bits 0 to 3 of colorMask enable red, green, blue and alpha.
  glColorMask(c.colorMask & 1, c.colorMask >> 1 & 1, c.colorMask >> 2 & 1, c.colorMask >> 3 & 1);
  glIndexMask(c.indexMask);
  if (!format.rgba) {
    // The index test exists only in colour-index formats, so RGBA targets leave it untouched.
    glIndexFuncVLX(c.indexFunc, GLfloat(c.indexRef));
    c.indexTest ? glEnable(GL_INDEX_TEST_VLX) : glDisable(GL_INDEX_TEST_VLX);
  }
  c.polygonSmooth ? glEnable(GL_POLYGON_SMOOTH) : glDisable(GL_POLYGON_SMOOTH);
  if (c.fragmentFog) {
    static const GLfloat kGrey[4] = {0.5f, 0.25f, 0.75f, 1};
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0);
    glFogf(GL_FOG_END, 1);
    glFogfv(GL_FOG_COLOR, kGrey);
    glEnable(GL_FOG);
  } else {
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glDisable(GL_FOG);
  }
  if (!c.texture.on) {
    glDisable(GL_TEXTURE_2D);
    return;
  }
  // An 8 x 8 texture with its levels, of texels from the scene's seed.
  for (GLint level = 0, size = kTextureSize; size >= 1; level++, size /= 2) {
    const std::vector<uint8_t> texels = SceneTexels(c.seed, level);
    glTexImage2D(GL_TEXTURE_2D, level, GLint(c.texture.base), size, size, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
  }
  static const GLfloat kEnvColor[4] = {0.25f, 0.625f, 0.875f, 0.5f};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kEnvColor);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.texture.env));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(c.texture.minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(c.texture.magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glEnable(GL_TEXTURE_2D);
}

void AgreementTest::SendScene(const AgreementCase &c, SceneReference *ref) {
  scene_test::SceneRandom rnd(c.seed);
  // Vertices reach past the window where the viewport does.
  const double reach = c.clippedViewport ? 12 : 0;
  const auto vertex = [&](double z0, double z1) {
    return rnd.Vertex(-reach, kWidth + reach, -reach, kHeight + reach, z0, z1);
  };
  std::vector<SceneStep> steps;
  // Each triangle in a depth band of its own, so that depth ties stay
  // inside a triangle; then a strip behind them.
  for (int i = 0; i < 6; i++) {
    // Bands are 0.1 deep and start 0.14 apart: i=0 covers 0.05 to 0.15, i=5 covers 0.75 to 0.85,
    // and the strip at 0.90 to 0.98 lies behind them all.
    const double z0 = 0.05 + 0.14 * i;
    steps.push_back({c.state, {GL_TRIANGLES, {vertex(z0, z0 + 0.1), vertex(z0, z0 + 0.1),
                                              vertex(z0, z0 + 0.1)}}});
  }
  scene_test::ScenePrimitive strip{GL_TRIANGLE_STRIP, {}};
  for (int i = 0; i < 5; i++) strip.v.push_back(vertex(0.90, 0.98));
  steps.push_back({c.state, strip});
  steps = scene_test::ForFormat(steps, format);
  // Kept from step to step.
  std::vector<uint64_t> surfaces;
  for (const SceneStep &step : steps) {
    Apply(step.state);
    // The case's extras are applied again on every step, after that step's own state.
    ApplyExtras(c);
    glBegin(step.primitive.mode);
    for (const SceneVertex &v : step.primitive.v) {
      // Example: vertex (32, 24) gets texture coordinate (2, 2), so with GL_REPEAT the texture
      // tiles twice each way.
      if (c.texture.on) glTexCoord2f(GLfloat(v.x / 16), GLfloat(v.y / 12));
      SendVertex(v.x, v.y, v.z, v.c);
    }
    glEnd();
    // Without viewport clipping or an overlapping window, no clipper moves a corner, so the
    // reference needs no extra depth slack.
    if (!c.clippedViewport && !overlapped) {
      ref->Draw(step);
      continue;
    }
    surfaces.clear();
    surfaces.reserve(size_t(kWidth * kHeight));
    // Each pixel's surface is recorded before the step, so the pixels the step covers can be found
    // afterwards.
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++) surfaces.push_back(ref->At(x, row).surface);
    ref->Draw(step);
    const double slack = ClippedDepthSlack(step.primitive);
    for (int32_t row = 0, i = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++, i++) {
        scene_test::RefPixel &p = ref->At(x, row);
        // Only pixels this step changed gain slack, and slack only grows, so later steps keep
        // earlier allowances.
        if (p.surface != surfaces[size_t(i)]) p.depthSlack = std::max(p.depthSlack, slack);
      }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Extras are reset so that code after the scene starts from the default state.
  ApplyExtras(AgreementCase{});
}

Image AgreementTest::DrawCase(const AgreementCase &c, SceneReference *ref) {
  StartFrame(c, ref);
  SendScene(c, ref);
  return Snapshot();
}

void AgreementTest::StartFrame(const AgreementCase &c, SceneReference *ref) {
  // Both front variants draw to the front buffer; only kFrontOverlapped also hides part of the
  // window.
  const bool front = c.buffer != Buffer::kBack;
  overlapped = c.buffer == Buffer::kFrontOverlapped;
  glDrawBuffer(front ? GL_FRONT : GL_BACK);
  colorMemory = front ? frontMemory : backMemory;
  window->SetClipRects(VisibleRects(overlapped));
  const int32_t pad = c.clippedViewport ? 16 : 0;
  // With pad 16 the viewport is (-16, -8, w+32, h+16) and the ortho box spans the same range, so
  // scene units stay one pixel each while vertices beyond the window are cut by the window edges
  // rather than the viewport.
  glViewport(-pad, -pad / 2, kWidth + 2 * pad, kHeight + pad);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Near 0 and far -1 give z_ndc = 2z - 1, so object z 0.5 maps to window depth 0.5 under the
  // default depth range.
  glOrtho(-pad, kWidth + pad, -pad / 2, kHeight + pad / 2, 0, -1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  ApplyExtras(AgreementCase{});
  // The case's dither is restored after the reset, before ClearAll, so the clear runs with the
  // case's dither setting.
  c.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
  ClearAll(ref);
}

Image AgreementTest::Snapshot() {
  Image im;
  im.width = kWidth, im.height = kHeight;
  GlDepthBuffer *dfb = &gc->depthBuffer;
  // Depth is fetched at window coordinates shifted by the context's viewport adjustment; colour
  // and stencil memory are read at plain window coordinates.
  const int32_t ax = gc->constants.viewportXAdjust, ay = gc->constants.viewportYAdjust;
  const size_t pixels = size_t(kWidth) * kHeight;
  im.color.reserve(pixels), im.depth.reserve(pixels), im.stencil.reserve(pixels);
  for (int32_t row = 0; row < kHeight; row++)
    for (int32_t x = 0; x < kWidth; x++) {
      im.color.push_back(colorMemory->Read(x, row));
      im.depth.push_back(dfb->fetch(dfb, x + ax, row + ay));
      // Only the low 8 bits are kept, matching the 8-bit stencil attached in OpenTarget.
      im.stencil.push_back(stencilMemory->Read(x, row) & 0xFF);
    }
  return im;
}

std::vector<bool> AgreementTest::Skipped(const SceneReference &constRef) const {
  // At is reached through a non-const reference; this loop only reads the ambiguous flags.
  SceneReference &ref = const_cast<SceneReference &>(constRef);
  std::vector<bool> skip;
  skip.reserve(size_t(kWidth) * kHeight);
  for (int32_t row = 0; row < kHeight; row++)
    for (int32_t x = 0; x < kWidth; x++) skip.push_back(ref.At(x, row).ambiguous);
  return skip;
}

scene_test::SceneReference &AgreementTest::Reference() {
  // The reference is built once and retargeted for later cases.
  if (!reference_)
    reference_ = std::make_unique<SceneReference>(Target());
  else
    reference_->Retarget(Target());
  return *reference_;
}

double AgreementTest::DepthSlack() const {
  // Example: depthMax 2^24 - 1 adds just under 4 depth units to kDepthDrift; depthMax 65535 adds
  // about 0.016.
  return scene_test::kDepthDrift + double(Target().depthMax) / (1 << 22);
}

// "VLX_AGREEMENT_TWIN": "write" saves this path's images for its twin,
// "compare" requires every colour, depth and stencil word of them: the two
// processes draw along the same path with kernels that must give the same
// pixels (the SSE2 kernels and the plain ones).
namespace {
void AgainstTwin(const std::string &name, const Image &image) {
  const char *twin = getenv("VLX_AGREEMENT_TWIN");
  if (twin == nullptr) return;
  // Any value other than "write" is treated as compare.
  if (strcmp(twin, "write") == 0) {
    EXPECT_TRUE(SaveImage(name, image, "twin-")) << "cannot write the twin image of " << name;
    return;
  }
  Image other;
  if (!LoadImage(name, &other, "twin-")) {
    ADD_FAILURE() << "no twin image of " << name << " (the twin process writes it)";
    return;
  }
  ASSERT_EQ(image.width, other.width);
  ASSERT_EQ(image.height, other.height);
  int shown = 0;
  // Twins must agree word for word; no slack or skip applies, and at most four differing pixels
  // are reported.
  for (size_t i = 0; i < image.color.size(); i++) {
    const bool same = image.color[i] == other.color[i] && image.depth[i] == other.depth[i] &&
                      image.stencil[i] == other.stencil[i];
    if (!same && shown++ < 4)
      ADD_FAILURE() << name << " on the " << PathName() << " path differs from its twin at x "
                    << i % size_t(image.width) << ", row " << i / size_t(image.width)
                    << ": colour " << image.color[i] << " / " << other.color[i] << ", depth "
                    << image.depth[i] << " / " << other.depth[i];
  }
}
}  // namespace

void AgreementTest::AgainstGeneric(const std::string &name, const Image &image,
                                   const std::vector<bool> &skip) {
  // The twin check runs on every process, the generic one included, before the generic save or
  // compare.
  AgainstTwin(name, image);
  if (IsGenericProcess()) {
    EXPECT_TRUE(SaveImage(name, image)) << "cannot write the generic image of " << name;
    return;
  }
  Image generic;
  if (!LoadImage(name, &generic)) {
    ADD_FAILURE() << "no generic image of " << name << " (the generic process writes it)";
    return;
  }
  // An index within one unit of the index test's reference may fall on
  // either side of it: the paths interpolate the index differently.
  std::vector<bool> kept = skip;
  // A negative indexTestRef means no index test is in use. The whole colour word is compared with
  // the reference, unmasked.
  if (indexTestRef >= 0)
    for (size_t i = 0; i < kept.size() && i < image.color.size(); i++) {
      const int32_t mine = int32_t(image.color[i]), theirs = int32_t(generic.color[i]);
      if (std::abs(mine - indexTestRef) <= 1 || std::abs(theirs - indexTestRef) <= 1)
        kept[i] = true;
    }
  const std::vector<std::string> diff =
      Differences(format, image, generic, DepthSlack(), kept, allowances, depthAllowances);
  const KnownDisagreement *known = FindKnown(name);
  std::string text;
  for (const std::string &d : diff) text += "\n  " + d;
  // A difference with no known row fails, a known difference is only printed, and a known row with
  // no difference fails so that the row is removed.
  if (!diff.empty() && !known)
    ADD_FAILURE() << name << " on the " << PathName() << " path differs from the generic image:"
                  << text;
  else if (!diff.empty())
    printf("known disagreement, %s (%s):%s\n", name.c_str(), known->why, text.c_str());
  else if (known)
    ADD_FAILURE() << name << " now agrees with the generic image: take its row out of the "
                  << "known disagreements (" << known->why << ")";
}

}  // namespace agreement
