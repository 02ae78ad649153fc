/*
 * Draws textured triangles through the generated span code and through the generic path, and
 * judges the resulting images against each other and against models computed in doubles. DrawTex
 * clears the buffers, draws the depth blocker if the case asks for it, and defines the texture
 * with Define. It then forces the generated triangle routine and, on request, has InstallCapture
 * put a stub in front of the raster routine that copies the span record into `record`. SampleAt,
 * HitAt and Drift give the exact texel coordinates at each pixel centre and how close to a texel
 * boundary a pixel may lie and still be judged. ExpectNearGeneric and ExpectCombined use them, and
 * WalkRecord replays the captured edge walk for ExpectModelTexels.
 */
#include "tests/codegen/span_texture/tex_span_fixture.h"

#include <math.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "codegen/emitter/og.h"
#include "codegen/og_ns.h"
#include "codegen/raster/og_ras.h"
#include "core/gl_api.h"
#include "fastraster/fr_setup.h"
#include "pixels/px_color_table.h"
#include "pixels/px_enums.h"
#include "pixels/px_texformat.h"
#include "pixels/px_texture_cook.h"
#include "platform/kernel.h"

using namespace og;

namespace tex_span_test {

using scene_test::kHeight;
using scene_test::kWidth;

// Every vertex has w 1 and the same colour, so the blocker looks the same under either shade
// model. Its z of 0.25 is below the textured triangles' 0.5, so GL_LESS keeps the blocker where
// they overlap.
const TexTriangle kBlocker = {TexVertex{18.3, 0.2, 0.25, 1, 0, 0, {0.2, 0.4, 0.6, 1}},
                              TexVertex{45.7, 0.2, 0.25, 1, 0, 0, {0.2, 0.4, 0.6, 1}},
                              TexVertex{31.9, 47.8, 0.25, 1, 0, 0, {0.2, 0.4, 0.6, 1}}};

// DrawTex multiplies x, y and z by w and passes w as the fourth coordinate, so the window
// positions stay fixed and w changes only how s and t are interpolated.
std::vector<TexTriangle> Scene(bool perspective) {
  const double w[6] = {1, 1, 1, 1, 1, 1};
  // Mild enough that runs of 16 stay within a fraction of a texel.
  const double pw[6] = {1.0, 1.2, 1.1, 1.15, 1.0, 1.25};
  // Texture coordinates reach 2.2, so each triangle repeats the texture about twice across its
  // span.
  const double *ws = perspective ? pw : w;
  return {
      TexTriangle{TexVertex{1.3, 1.7, 0.5, ws[0], 0.05, 0.1, {0.9, 0.05, 0.4, 1}},
                  TexVertex{62.6, 9.2, 0.5, ws[1], 1.9, 0.4, {0.1, 1.0, 0.7, 1}},
                  TexVertex{20.2, 22.9, 0.5, ws[2], 0.7, 1.3, {0.6, 0.3, 0.0, 1}}},
      TexTriangle{TexVertex{61.7, 25.3, 0.5, ws[3], 2.2, 0.6, {0.0, 0.8, 1.0, 1}},
                  TexVertex{3.4, 30.1, 0.5, ws[4], 0.3, 1.7, {1.0, 0.5, 0.2, 1}},
                  TexVertex{44.8, 46.6, 0.5, ws[5], 1.1, 0.2, {0.3, 0.9, 0.6, 1}}},
  };
}

// The three w values are shared by both triangles in a rotated order, and w[0] stays 1 in both
// modes.
std::vector<TexTriangle> ModelScene(bool perspective) {
  const double w[3] = {1, perspective ? 2.5 : 1, perspective ? 1.6 : 1};
  return {
      TexTriangle{TexVertex{0.6, 0.7, 0.5, w[0], 0.05, 0.1, {}},
                  TexVertex{63.4, 5.2, 0.5, w[1], 2.9, 0.4, {}},
                  TexVertex{8.2, 44.9, 0.5, w[2], 0.7, 3.3, {}}},
      TexTriangle{TexVertex{61.7, 3.3, 0.5, w[2], 2.2, 0.6, {}},
                  TexVertex{0.4, 20.1, 0.5, w[0], 0.3, 1.7, {}},
                  TexVertex{44.8, 47.6, 0.5, w[1], 1.1, 0.2, {}}},
  };
}

// Each pair is log2 of the width and of the height, so {0, 5} is a 1 x 32 texture and {6, 0} a 64
// x 1 one.
const int32_t kModelSizes[5][2] = {{4, 3}, {0, 5}, {6, 0}, {3, 7}, {5, 5}};

namespace {

// This is twice the signed area of a, b and (x, y): zero on the line through a and b, with the
// sign giving the side.
double Edge(const TexVertex &a, const TexVertex &b, double x, double y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Whether pixel (x, row) lies in the blocker or within a pixel of it.
bool NearBlocker(int32_t x, int32_t row) {
  for (int k = 0; k < 3; k++) {
    const TexVertex &a = kBlocker[size_t(k)], &b = kBlocker[size_t((k + 1) % 3)];
    // Dividing by the edge's length turns the value into a distance in pixels. Multiplying by the
    // sign the opposite vertex gets makes inside positive whatever the winding, so a pixel more
    // than a pixel outside any edge is rejected.
    const double inside = Edge(a, b, x + 0.5, row + 0.5) / hypot(b.x - a.x, b.y - a.y);
    if (inside * (Edge(a, b, kBlocker[size_t((k + 2) % 3)].x, kBlocker[size_t((k + 2) % 3)].y) > 0 ? 1 : -1) < -1)
      return false;
  }
  return true;
}

// Whether pixel (x, row) lies in the blocker by more than a pixel.
bool InsideBlocker(int32_t x, int32_t row) {
  for (int k = 0; k < 3; k++) {
    const TexVertex &a = kBlocker[size_t(k)], &b = kBlocker[size_t((k + 1) % 3)];
    const TexVertex &o = kBlocker[size_t((k + 2) % 3)];
    const double inside = Edge(a, b, x + 0.5, row + 0.5) / hypot(b.x - a.x, b.y - a.y);
    // Unlike NearBlocker, this needs the pixel centre at least a pixel inside all three edges.
    if (inside * (Edge(a, b, o.x, o.y) > 0 ? 1 : -1) < 1) return false;
  }
  return true;
}

}  // namespace

// Colour and depth must both match the picture of the blocker alone. Only the first four
// mismatches are reported.
void TexSpanTest::ExpectBlocked(const TexCase &c, const Image &gen, const Image &behind) {
  int inside = 0, wrong = 0;
  for (int32_t row = 0; row < kHeight; row++)
    for (int32_t x = 0; x < kWidth; x++) {
      if (!InsideBlocker(x, row)) continue;
      const size_t i = size_t(row) * kWidth + size_t(x);
      inside++;
      if ((gen.color[i] != behind.color[i] || gen.depth[i] != behind.depth[i]) && wrong++ < 4)
        ADD_FAILURE() << Describe(c) << ": pixel " << x << ", " << row << " behind the blocker changed";
    }
  // This keeps the check from passing on an empty region.
  EXPECT_GT(inside, 300);
}

// For each format, every case is drawn first on a plain context, which is then closed. The MMX
// context opens next, so the images from the plain context have to be stored beforehand.
void TexSpanTest::ExpectMmxNearX87AndGeneric(const std::vector<TexCase> &cases, bool perspective) {
  for (const ColorFormat *f : {&kRgbFormats[0], &kRgbFormats[1], &kRgbFormats[2]}) {
    SCOPED_TRACE(f->name);
    const std::vector<TexTriangle> tris = Scene(perspective);
    std::vector<Image> x87;
    ASSERT_TRUE(OpenPlain(*f, 16));
    for (const TexCase &c : cases) x87.push_back(DrawTex(Path::kGenerated, c, tris));
    Close();
    ASSERT_TRUE(OpenMmx(*f, 16));
    for (size_t i = 0; i < cases.size(); i++) {
      const TexCase &c = cases[i];
      const Image mmx = DrawTex(Path::kGenerated, c, tris);
      ExpectNearGeneric(c, tris, mmx, x87[i]);
      ExpectNearGeneric(c, tris, mmx, DrawTex(Path::kGeneric, c, tris));
      // The reference for depth cases draws no textured triangles, leaving only the blocker.
      if (c.depth) ExpectBlocked(c, mmx, DrawTex(Path::kGeneric, c, {}));
    }
    Close();
  }
}

uint32_t TexSpanTest::RecordWord(size_t id) const {
  // The name space gives the id's byte place for a 4-byte item, and dividing by 4 turns that into
  // the index of a word in `record`.
  return record[__glNSWhereIs(gc->rasterNameSpace, uint32_t(id), 4) / 4];
}

// The triangle is walked in two parts: from iyTop to iyMiddle against the short edge, then to
// iyBottom against the lower edge, while the long edge runs on unchanged.
void TexSpanTest::WalkRecord(const std::function<void(int32_t count, uint32_t dst)> &span,
                             const std::function<void(int carry)> &step) const {
  const auto W = [this](size_t id) { return RecordWord(id); };
  const auto I = [this](size_t id) { return RecordInt(id); };
  int32_t yTop = I(offsetof(FrSpan, iyTop)), yMid = I(offsetof(FrSpan, iyMiddle));
  const int32_t yBottom = I(offsetof(FrSpan, iyBottom));
  int32_t xA = I(offsetof(FrSpan, ixLong)), xB = I(offsetof(FrSpan, ixShort));
  int32_t xBStep[2] = {I(offsetof(FrSpan, dxShort)), I(offsetof(FrSpan, dxShortCarry))};
  // The edges' remainders count down; a borrow adds the edge's height back.
  int32_t errA = I(offsetof(FrSpan, fracLong)), errB = I(offsetof(FrSpan, fracShort));
  int32_t errBStep = I(offsetof(FrSpan, dfracShort)), oneB = I(offsetof(FrSpan, fracOneShort));
  const int32_t errAStep = I(offsetof(FrSpan, dfracLong)), oneA = I(offsetof(FrSpan, fracOneLong));
  const int32_t xAStep[2] = {I(offsetof(FrSpan, dxLong)), I(offsetof(FrSpan, dxLongCarry))};
  uint32_t dst = W(offsetof(FrSpan, pixelEdge));
  const int32_t dstDy[2] = {I(offsetof(FrSpan, dpixelEdge)), I(offsetof(FrSpan, dpixelEdgeCarry))};
  for (;;) {
    for (int32_t y = yTop; y < yMid; y++) {
      // A row is reported only if the short edge lies right of the long one, so empty or crossed
      // rows give no span.
      if (xB - xA > 0) span(xB - xA, dst);
      errA += errAStep;
      // Example: with errA at -3, errAStep at -2 and oneA at 5, errA becomes -5. That gives a
      // carry of 1, so errA goes back to 0, and xA and dst take their carry steps.
      const int carry = errA < 0 ? 1 : 0;
      errA += carry * oneA;
      xA += xAStep[carry];
      // Adding the signed step to an unsigned address wraps, which is how negative steps move
      // backward.
      dst += uint32_t(dstDy[carry]);
      // `step` runs after the long edge has moved and before the short edge does, since only the
      // long edge's carry is passed on.
      step(carry);
      errB += errBStep;
      const int carryB = errB < 0 ? 1 : 0;
      errB += carryB * oneB;
      xB += xBStep[carryB];
    }
    // When the middle row equals the bottom row there is no lower part. Otherwise the lower edge
    // replaces the short edge's x, steps and remainders.
    if (yBottom == yMid) break;
    yTop = yMid, yMid = yBottom;
    xB = I(offsetof(FrSpan, ixLower));
    xBStep[0] = I(offsetof(FrSpan, dxLower)), xBStep[1] = I(offsetof(FrSpan, dxLowerCarry));
    errB = I(offsetof(FrSpan, fracLower)), errBStep = I(offsetof(FrSpan, dfracLower));
    oneB = I(offsetof(FrSpan, fracOneLower));
  }
}

void TexSpanTest::ExpectModelTexels(
    const TexCase &c, const std::vector<TexTriangle> &tris, const std::function<Coords()> &walk,
    const std::function<std::string(uint32_t pixel, const std::array<uint32_t, 4> &texel)> &judge) {
  for (const TexTriangle &tri : tris) {
    // The triangle is drawn alone, so the record and the walk belong to that triangle only.
    DrawTex(Path::kGenerated, c, {tri}, true);
    const Coords coords = walk();
    int wrong = 0, seen = 0;
    std::ostringstream first;
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++) {
        const auto it = coords.find(uintptr_t(colorMemory->At(x, row)));
        if (it == coords.end()) continue;
        seen++;
        // The top widthLog2 bits of the s word give the column. For example, with widthLog2 3,
        // 0xA000 >> 13 is 5. With widthLog2 0 the shift of 16 always gives column 0.
        const int32_t col = int32_t((it->second & 0xFFFF) >> (16 - c.widthLog2));
        const int32_t trow = int32_t((it->second >> 16) >> (16 - c.heightLog2));
        const std::string what = judge(colorMemory->Read(x, row), Texel(col, trow));
        if (!what.empty() && wrong++ < 8)
          first << "\n  pixel " << x << ", " << row << ", texel " << col << ", " << trow << ": " << what;
      }
    EXPECT_GT(seen, 300) << Describe(c);
    if (wrong) ADD_FAILURE() << Describe(c) << ": " << wrong << " pixels" << first.str();
  }
}

std::string Describe(const TexCase &c) {
  std::ostringstream o;
  // Example: widthLog2 3 and heightLog2 5 print as "8 x 32".
  o << c.name << " (env 0x" << std::hex << c.env << std::dec << (c.smooth ? ", smooth" : ", flat")
    << (c.perspective ? ", perspective" : ", affine") << (c.dither ? ", dithered" : "")
    << (c.cook ? ", copy" : "") << ", " << (1 << c.widthLog2) << " x " << (1 << c.heightLog2) << ")";
  return o.str();
}

void TexSpanTest::TearDown() {
  SpanSceneTest::TearDown();
  // The pointer is reset so that a later InstallCapture allocates a new page instead of reusing a
  // freed one.
  if (captureCode_) VirtualFree(captureCode_, 0, MEM_RELEASE);
  captureCode_ = nullptr;
}

void TexSpanTest::Define(const TexCase &c) {
  const int32_t w = 1 << c.widthLog2, h = 1 << c.heightLog2;
  const bool indexed = c.internal == GL_COLOR_INDEX8_EXT;
  std::vector<uint8_t> src(size_t(w) * size_t(h) * 4);
  // A fixed byte pattern fills four bytes per texel. Indexed textures read only the first w x h
  // bytes, one index each.
  for (size_t i = 0; i < src.size(); i++) src[i] = uint8_t((i * 97 + 13) ^ ((i >> 3) * 29));
  // An alignment of 1 keeps rows of 1 or 2 texels from being read with padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(c.internal), w, h, 0, indexed ? GL_COLOR_INDEX : GL_RGBA,
               GL_UNSIGNED_BYTE, src.data());
  if (indexed && format.rgba) {
    // Fewer entries than indices: indices wrap at the table's width.
    std::vector<uint8_t> entries(64 * 4);
    for (size_t i = 0; i < entries.size(); i++) entries[i] = uint8_t(i * 53 + 7);
    glColorTableEXT(GL_TEXTURE_2D, c.palette, 64, GL_RGBA, GL_UNSIGNED_BYTE, entries.data());
  }
  // With a non-mipmap minification filter, level 0 alone makes the texture complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.env));
  // The hint is what picks the perspective-correct or the affine span code for the case.
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, c.perspective ? GL_NICEST : GL_FASTEST);
  glEnable(GL_TEXTURE_2D);
}

void TexSpanTest::InstallCapture() {
  // The executable page is allocated once and reused by later captures until TearDown frees it.
  if (!captureCode_)
    captureCode_ = static_cast<uint8_t *>(
        VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  ASSERT_NE(captureCode_, nullptr);
  // The record holds the setup frame as 32-bit words, zeroed before each capture.
  record.assign(OG_SETUP_FRAME / 4, 0);
  // The real routine has to be saved before the pointer is replaced, or the stub's final jump
  // would land back on the stub.
  captureRaster_ = const_cast<void *>(gc->procs.fillTriangleSpans);
  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, captureCode_, captureCode_ + 4096);
  uint8_t *cb = captureCode_;
  // Entered by the setup's jump with esp at the span record; every
  // register is free.
  cb = emit_code(&gc->ogs, cb, mov(&gc->ogs, esi, esp));
  cb = emit_code(&gc->ogs, cb, mov(&gc->ogs, edi, value(&gc->ogs, int32_t(uintptr_t(record.data())))));
  cb = emit_code(&gc->ogs, cb, mov(&gc->ogs, ecx, value(&gc->ogs, int32_t(record.size()))));
  cb = emit_code(&gc->ogs, cb, rep(&gc->ogs));
  cb = emit_code(&gc->ogs, cb, movsd(&gc->ogs));
  // The jump goes through captureRaster_ and leaves esp untouched, so the real routine sees the
  // stack exactly as the setup left it.
  cb = emit_code(&gc->ogs, cb, jmpi(&gc->ogs, mem(&gc->ogs, value(&gc->ogs, int32_t(uintptr_t(&captureRaster_))), nullptr,
                                      nullptr, 1)));
  // The stub is installed only if the emitter reported no failure.
  ASSERT_FALSE(gc->ogs.failure);
  gc->procs.fillTriangleSpans = captureCode_;
}

Image TexSpanTest::DrawTex(Path path, const TexCase &c, const std::vector<TexTriangle> &tris,
                           bool capture) {
  scene_test::SceneReference &ref = Scratch();
  dither = c.dither;
  c.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
  // Texturing is turned off before clearing so that the blocker is drawn untextured. Define turns
  // it back on.
  glDisable(GL_TEXTURE_2D);
  ClearAll(&ref);
  glShadeModel(c.smooth ? GL_SMOOTH : GL_FLAT);
  if (c.depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glBegin(GL_TRIANGLES);
    for (const TexVertex &v : kBlocker) {
      if (format.rgba)
        glColor4f(GLfloat(v.c[0]), GLfloat(v.c[1]), GLfloat(v.c[2]), GLfloat(v.c[3]));
      else
        glIndexf(GLfloat(v.c[0]) * 100);
      glVertex3f(GLfloat(v.x), GLfloat(v.y), GLfloat(v.z));
    }
    glEnd();
  }
  Define(c);
  Validate();
  EXPECT_NE(gc->texture.current, nullptr) << Describe(c);
  // Cooking comes after Validate, on the texture as validated, and before the generated path is
  // forced.
  if (c.cook) __glCookTexture(gc);
  if (path == Path::kGenerated) {
    EXPECT_TRUE(__glForceGeneratedTriangle(gc, GL_FALSE));
    if (capture) InstallCapture();
  }
  glBegin(GL_TRIANGLES);
  for (const TexTriangle &tri : tris)
    for (const TexVertex &v : tri) {
      if (format.rgba)
        glColor4f(GLfloat(v.c[0]), GLfloat(v.c[1]), GLfloat(v.c[2]), GLfloat(v.c[3]));
      else
        glIndexf(GLfloat(v.c[0]));
      glTexCoord2f(GLfloat(v.s), GLfloat(v.t));
      // Multiplying by w cancels out when the rasterizer divides by w, so x and y land where the
      // vertex states.
      glVertex4f(GLfloat(v.x * v.w), GLfloat(v.y * v.w), GLfloat(v.z * v.w), GLfloat(v.w));
    }
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Both states are turned off so that the next DrawTex starts with the blocker untextured and
  // without depth testing.
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  return Snapshot();
}

const GlTextureLevel *TexSpanTest::Level() const {
  const GlTextureObject *tex = gc->texture.current;
  // This returns null when no texture is current.
  return tex ? tex->levels[0] : nullptr;
}

std::array<uint32_t, 4> TexSpanTest::Texel(int32_t col, int32_t row) const {
  GlTextureObject *tex = gc->texture.current;
  GlTextureLevel *level = tex->levels[0];
  GLubyte b[4] = {0, 0, 0, 0};
  // extract takes the row before the column, and bytes it leaves unwritten stay 0.
  level->extract(level, tex, 0, row, col, b);
  return {b[0], b[1], b[2], b[3]};
}

bool TexSpanTest::SampleAt(const TexTriangle &tri, bool perspective, int32_t x, int32_t row,
                           Sample *out) const {
  const double px = x + 0.5, py = row + 0.5;
  // Dividing each edge value by the area cancels the sign of the area, so the weights are positive
  // inside for either winding.
  const double area = Edge(tri[0], tri[1], tri[2].x, tri[2].y);
  double l[3] = {Edge(tri[1], tri[2], px, py) / area, Edge(tri[2], tri[0], px, py) / area,
                 Edge(tri[0], tri[1], px, py) / area};
  // Pixels on or next to an edge are the coverage tests' business.
  for (double v : l)
    if (v < 1e-3) return false;
  const int32_t w = 1 << Level()->widthLog2, h = 1 << Level()->heightLog2;
  double s = 0, t = 0, q = 0;
  for (int i = 0; i < 3; i++) {
    // Under perspective each weight is divided by its vertex's w, and q normalizes the sum. The
    // colour below stays linear in window space.
    const double f = perspective ? l[i] / tri[size_t(i)].w : l[i];
    s += f * tri[size_t(i)].s, t += f * tri[size_t(i)].t, q += f;
  }
  // The result is in texels. For example, s 1.9 on a 16-wide texture gives u 30.4, which
  // ExpectCombined then wraps to column 14.
  out->u = s / q * w;
  out->v = t / q * h;
  for (int k = 0; k < 4; k++) out->c[k] = l[0] * tri[0].c[k] + l[1] * tri[1].c[k] + l[2] * tri[2].c[k];
  return true;
}

const TexTriangle *TexSpanTest::HitAt(const TexCase &c, const std::vector<TexTriangle> &tris,
                                      int32_t x, int32_t row, Sample *s) const {
  const TexTriangle *hit = nullptr;
  // Later triangles are drawn over earlier ones, so the last hit wins, and sampling it again
  // leaves its values in *s.
  for (const TexTriangle &tri : tris)
    if (SampleAt(tri, c.perspective, x, row, s)) hit = &tri;
  // The last triangle drawn over the pixel.
  if (hit) SampleAt(*hit, c.perspective, x, row, s);
  return hit;
}

std::array<double, 2> TexSpanTest::Drift(const TexTriangle &tri, const TexCase &c, int32_t x,
                                         int32_t row) const {
  // All results are in texels of the case's texture size.
  const int32_t w = 1 << c.widthLog2, h = 1 << c.heightLog2;
  // u and v at any point of the triangle's plane.
  const auto at = [&](double px, double py, double *u, double *v) {
    const double area = Edge(tri[0], tri[1], tri[2].x, tri[2].y);
    double l[3] = {Edge(tri[1], tri[2], px, py) / area, Edge(tri[2], tri[0], px, py) / area,
                   Edge(tri[0], tri[1], px, py) / area};
    double s = 0, t = 0, q = 0;
    for (int i = 0; i < 3; i++) {
      const double f = c.perspective ? l[i] / tri[size_t(i)].w : l[i];
      s += f * tri[size_t(i)].s, t += f * tri[size_t(i)].t, q += f;
    }
    *u = s / q * w, *v = t / q * h;
  };
  const double px = x + 0.5, py = row + 0.5;
  double u, v, ux, vx, uy, vy;
  at(px, py, &u, &v);
  at(px + 1, py, &ux, &vx);
  at(px, py + 1, &uy, &vy);
  // The setups' single-precision planes and snapped vertices (a sixteenth
  // of a pixel times the gradient), and 16-bit fractions whose rounded
  // steps drift by up to 2^-17 of the texture per row and pixel walked.
  const double walk = double(kWidth + kHeight) / 131072.0;
  std::array<double, 2> drift = {1.0 / 32 + (fabs(ux - u) + fabs(uy - u)) / 16 + w * walk,
                                 1.0 / 32 + (fabs(vx - v) + fabs(vy - v)) / 16 + h * walk};
  if (!c.perspective) return drift;
  // The worst linear step inside a run of 16 that holds this pixel.
  double worst[2] = {0, 0};
  // Each start `a` from x - 16 to x gives a 16-pixel run holding x. The error at x is the linear
  // blend of the run's endpoint values minus the exact value.
  for (int32_t a = x - 16; a <= x; a++) {
    double u0, v0, u1, v1;
    at(a + 0.5, py, &u0, &v0);
    at(a + 16.5, py, &u1, &v1);
    const double f = (x - a) / 16.0;
    worst[0] = std::max(worst[0], fabs(u0 + (u1 - u0) * f - u));
    worst[1] = std::max(worst[1], fabs(v0 + (v1 - v0) * f - v));
  }
  return {drift[0] + worst[0], drift[1] + worst[1]};
}

namespace {

bool NearBoundary(double u, double drift) {
  // Example: u 5.02 with drift 0.05 has a fraction of 0.02, so the pixel is skipped.
  const double f = u - floor(u);
  return f < drift || 1 - f < drift;
}

int64_t ChannelOf(const ColorFormat &f, uint32_t pixel, int k) {
  if (!f.rgba) return pixel & f.indexMask();
  // The field is shifted down by its lowest set bit. For example, a 5-6-5 green mask of 0x7E0
  // shifts by 5.
  return (pixel & f.masks[k]) >> __builtin_ctz(f.masks[k]);
}

// c x t / 255 rounded to the nearest integer.
int64_t Product(int64_t c, int64_t t) { return (2 * c * t + 255) / 510; }

}  // namespace

void TexSpanTest::ExpectNearGeneric(const TexCase &c, const std::vector<TexTriangle> &tris,
                                    const Image &gen, const Image &generic) {
  // Both paths round the product to the buffer's units, but they dither in
  // different phases.
  const int64_t tolerance = c.env == GL_MODULATE && c.dither ? 2 : 1;
  // Undithered, their products' differences must not lean to one side: a
  // product truncated instead of rounded, though never a whole unit off,
  // shows as a mean near half a unit low. (A texel alone is not held so:
  // the MMX body keeps its top bits, which lean either way with the
  // texels drawn.)
  constexpr double kMostMeanDifference = 0.15;
  int64_t differenceSum = 0, channels = 0;
  int judged = 0, wrong = 0;
  std::ostringstream first;
  for (int32_t row = 0; row < kHeight; row++)
    for (int32_t x = 0; x < kWidth; x++) {
      const size_t i = size_t(row) * kWidth + size_t(x);
      Sample s{};
      const TexTriangle *hit = HitAt(c, tris, x, row, &s);
      // Uncovered pixels must match exactly, except within a sixteenth of a pixel of any
      // triangle's edge.
      if (!hit) {
        bool edge = false;
        for (const TexTriangle &tri : tris)
          for (int k = 0; k < 3; k++) {
            const TexVertex &a = tri[size_t(k)], &b = tri[size_t((k + 1) % 3)];
            const double len = hypot(b.x - a.x, b.y - a.y);
            // The two setups round edges differently.
            if (fabs(Edge(a, b, x + 0.5, row + 0.5)) / len < 1.0 / 16) edge = true;
          }
        if (!edge && gen.color[i] != generic.color[i] && wrong++ < 8)
          first << "\n  pixel " << x << ", " << row << " outside: " << std::hex << gen.color[i]
                << " vs " << generic.color[i] << std::dec;
        continue;
      }
      const std::array<double, 2> drift = Drift(*hit, c, x, row);
      // Samples within the drift of a texel boundary could take either texel, so they are left
      // unjudged.
      if (NearBoundary(s.u, drift[0]) || NearBoundary(s.v, drift[1])) continue;
      judged++;
      // RGBA formats compare red, green and blue. Index formats compare the index only.
      for (int k = 0; k < (format.rgba ? 3 : 1); k++) {
        const int64_t a = ChannelOf(format, gen.color[i], k), b = ChannelOf(format, generic.color[i], k);
        differenceSum += a - b, channels++;
        if (llabs(a - b) <= tolerance) continue;
        if (wrong++ < 8)
          first << "\n  pixel " << x << ", " << row << " channel " << k << ": " << a << ", generic "
                << b << " (texel " << floor(s.u) << ", " << floor(s.v) << ")";
      }
    }
  EXPECT_GT(judged, 100) << Describe(c);
  if (wrong) ADD_FAILURE() << Describe(c) << ": " << wrong << " differences" << first.str();
  // Checking channels first keeps the mean from dividing by zero.
  if (format.rgba && c.env == GL_MODULATE && !c.dither && channels) {
    const double mean = double(differenceSum) / double(channels);
    EXPECT_LE(fabs(mean), kMostMeanDifference) << Describe(c) << ": mean difference " << mean;
  }
}

void TexSpanTest::ExpectCombined(const TexCase &c, const std::vector<TexTriangle> &tris,
                                 const Image &gen) {
  const GlColorBuffer *cfb = gc->drawBuffer;
  const int32_t w = 1 << c.widthLog2, h = 1 << c.heightLog2;
  int judged = 0, wrong = 0;
  std::ostringstream first;
  for (int32_t row = 0; row < kHeight; row++)
    for (int32_t x = 0; x < kWidth; x++) {
      const size_t i = size_t(row) * kWidth + size_t(x);
      Sample s{};
      const TexTriangle *hit = HitAt(c, tris, x, row, &s);
      // Pixels near the blocker may go to either side of its edge, so depth cases skip them.
      if (!hit || (c.depth && NearBlocker(x, row))) continue;
      const std::array<double, 2> drift = Drift(*hit, c, x, row);
      if (NearBoundary(s.u, drift[0]) || NearBoundary(s.v, drift[1])) continue;
      judged++;
      // Masking with w - 1 does GL_REPEAT for power-of-two sizes and also brings negative
      // coordinates into range.
      const int32_t col = int32_t(floor(s.u)) & (w - 1), trow = int32_t(floor(s.v)) & (h - 1);
      const std::array<uint32_t, 4> texel = Texel(col, trow);
      // Flat shading uses the last vertex's colour, which is the provoking vertex of GL_TRIANGLES.
      const double *color = c.smooth ? s.c : (*hit)[2].c;
      for (int k = 0; k < (format.rgba ? 3 : 1); k++) {
        std::set<int64_t> ok;
        const int64_t got = ChannelOf(format, gen.color[i], k);
        if (!format.rgba) {
          // The index byte, added to the index under GL_ADD.
          const int64_t t = texel[0];
          if (c.env == GL_ADD) {
            const double r = color[0], slack = scene_test::ColorSlack(r);
            // Every index within the colour's slack, plus one above it, is accepted after the
            // texel is added and the sum wraps at the index mask.
            for (int64_t n = int64_t(floor(r - slack)); n <= int64_t(floor(r + slack)) + 1; n++)
              ok.insert((n + t) & int64_t(format.indexMask()));
          } else {
            ok.insert(t & int64_t(format.indexMask()));
          }
        } else {
          const uint32_t maxes[3] = {cfb->redMax, cfb->greenMax, cfb->blueMax};
          const int64_t max = maxes[k];
          // For example, a max of 31 gives 5 bits.
          const int32_t bits = 32 - __builtin_clz(uint32_t(max));
          const int64_t t = texel[size_t(k)];
          // The 8-bit results p: a texel (0 to 255 for 0 to 1), or a
          // product of the colour's byte (units on top, 2^(8 - bits) steps
          // to the unit) and the texel. Without dither a narrow field
          // takes the nearest unit of p scaled to the buffer (a texel
          // first becomes p - (p >> bits)), an 8-bit field p itself; with
          // dither p may land on floor(v) or the unit above.
          std::set<int64_t> results;
          bool aligned = true;
          // GL_DECAL on an RGB texture replaces.
          if (c.env == GL_REPLACE || c.cook || (c.env == GL_DECAL && c.internal == GL_RGB)) {
            results.insert(t);
            aligned = false;
          } else {
            const double exact = color[k] * double(max);
            const double slack = scene_test::ColorSlack(exact);
            // The scale turns buffer units into 8-bit steps. With max 31 it is 8, so an exact
            // value of 15.5 becomes about 124 before the slack is applied.
            const double scale = 256.0 / double(max + 1);
            for (int64_t n = int64_t(floor((exact - slack) * scale));
                 n <= int64_t(floor((exact + slack) * scale)) + 1; n++)
              results.insert(Product(std::min(std::max(n, int64_t(0)), int64_t(255)), t));
          }
          for (int64_t p : results) {
            // Example: a texel p of 255 with 5 bits gives q = 255 - 7 = 248.
            const int64_t q = aligned ? p : p - (p >> bits);
            if (c.cook && !c.dither) {
              // The level's copy in the buffer's format: the texel's top bits.
              ok.insert(p >> (8 - bits));
            } else if (!c.dither) {
              // Example: q 248 with 5 bits gives (248 + 4) >> 3 = 31.
              const int64_t nearest = bits < 8 ? (q + (int64_t(1) << (7 - bits))) >> (8 - bits) : p;
              ok.insert(std::min(nearest, max));
            } else {
              // Example: q 248 with 5 bits gives v 7936, so n is 31 or 32, and 32 is clamped to
              // 31.
              const int64_t v = q << bits;  // x 256
              for (int64_t n : {v >> 8, (v >> 8) + 1}) ok.insert(std::min(std::max(n, int64_t(0)), max));
            }
          }
        }
        // A channel passes if it matches any of the accepted values.
        if (ok.count(got)) continue;
        if (wrong++ < 8) {
          first << "\n  pixel " << x << ", " << row << " channel " << k << ": " << got << ", texel "
                << col << ", " << trow << " = " << texel[size_t(k)] << ", want one of";
          for (int64_t v : ok) first << " " << v;
        }
      }
    }
  // At least 101 judged pixels keep the comparison from passing on almost nothing.
  EXPECT_GT(judged, 100) << Describe(c);
  if (wrong) ADD_FAILURE() << Describe(c) << ": " << wrong << " pixels differ from the combine rule" << first.str();
}

}  // namespace tex_span_test
