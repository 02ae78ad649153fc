/*
 * Points the context's triangle procedure at the window clipper and its per-rectangle render
 * procedure at Record. Record logs, for each call, the vertex pointers, copies of the vertices and
 * the clip box in test coordinates, while the validate procedures log into a second list. Bound
 * sets up this wiring and the face state. MakeTriangle builds three vertices with distinct
 * attributes at window position plus bias. Draw clears the drawn log, calls the clipper and hands
 * back that one call's log. ClipBox and SetClipBox convert between test coordinates and the
 * context's biased integer box.
 */
#include "tests/geometry/clip_window/window_fixture.h"

#include <math.h>

#include "geometry/s_pgclip.h"
#include "raster/s_shader.h"

namespace clip_window_test {
namespace {

// Function-local statics because Record and LogValidate are plain procedures with no fixture
// pointer; the logs are shared by every test and cleared in Bound, TearDown and Draw.
std::vector<Drawn> &DrawnLog() {
  static std::vector<Drawn> log;
  return log;
}

std::vector<Validated> &ValidatedLog() {
  static std::vector<Validated> log;
  return log;
}

// The vertices are copied at call time, so later changes by the clipper do not show in the log.
// The viewport adjustment is subtracted from the box so it compares directly with the test's
// GlRect values.
void GLFASTCALL Record(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) {
  const int32_t *box = gc->transform.clipBox;
  const int32_t dx = gc->constants.viewportXAdjust, dy = gc->constants.viewportYAdjust;
  DrawnLog().push_back(
      {{a, b, c}, {*a, *b, *c}, {box[0] - dx, box[1] - dy, box[2] - dx, box[3] - dy}});
}

// One instance per validateVertex slot, recording the slot index. It returns the flags after
// marking needs as present in v->has.
template <int kSizeClass>
uint32_t LogValidate(GlContext *, GlVertex *v, uint32_t needs) {
  ValidatedLog().push_back({kSizeClass, v, needs});
  return v->has |= needs;
}

// Attribute values of the three corners, all different.
struct CornerValues {
  GLfloat z;
  GlColor front, back;
  GlCoord texture;
  GLfloat fog;
};
// Every attribute differs between corners, so the values of a cut vertex show which corners it was
// interpolated from.
const CornerValues kCorners[3] = {
    {0.25f, {1, 0, 0.5f, 1}, {0.125f, 0.75f, 0, 0.5f}, {0, 0, 0.5f, 1}, 0.0f},
    {0.75f, {0, 1, 0.25f, 0.5f}, {1, 0.25f, 0.5f, 0}, {2, -1, 0.25f, 0.5f}, 1.0f},
    {0.5f, {0.5f, 0.125f, 1, 0}, {0.5f, 0.5f, 1, 1}, {-1, 3, 1, 2}, 0.5f},
};

}  // namespace

void WindowClipTest::Bound() {
  gc->procs.renderTriangle = __glClipAndRenderTriangle;
  gc->procs.renderClippedTriangle = Record;
  gc->procs.validateVertex[0] = LogValidate<0>;
  gc->procs.validateVertex[1] = LogValidate<1>;
  gc->procs.validateVertex[2] = LogValidate<2>;
  gc->procs.validateVertex[3] = LogValidate<3>;
  gc->vertexBuffer.frontNeeds = kFrontNeeds;
  gc->vertexBuffer.backNeeds = kBackNeeds;
  // 0 keeps the clipper off its single-call shortcut unless a test sets it.
  gc->transform.viewportInside = 0;
  // Both faces filled, none culled.
  gc->polygon.facing[0] = __GL_BACKFACE_INDEX;
  gc->polygon.facing[1] = __GL_FRONTFACE_INDEX;
  gc->polygon.mode[__GL_FRONTFACE_INDEX] = gc->polygon.mode[__GL_BACKFACE_INDEX] =
      __GL_POLYGON_MODE_FILL;
  gc->polygon.cullFace = __GL_CULL_NONE;
  // Read from the context, so MakeVertex and the outcode tests use the same bias as the clipper.
  xBias = gc->constants.fviewportXAdjust;
  yBias = gc->constants.fviewportYAdjust;
  DrawnLog().clear();
  ValidatedLog().clear();
}

// Drawn entries hold pointers to vertices on the test's stack, so the logs are emptied before
// those frames are gone.
void WindowClipTest::TearDown() {
  BoundContextTest::TearDown();
  DrawnLog().clear();
  ValidatedLog().clear();
}

GlVertex WindowClipTest::MakeVertex(Pt p, int index, bool boundary) const {
  const CornerValues &k = kCorners[index];
  GlVertex v{};
  // The window position is the test point plus the float bias, while clip holds the unbiased
  // point. The has flags include both faces' needs, so a forwarded vertex needs no validation.
  v.window = {GLfloat(p.x) + xBias, GLfloat(p.y) + yBias, k.z, 1.0f};
  v.clip = {GLfloat(p.x), GLfloat(p.y), k.z, 1.0f};
  v.has = __GL_HAS_SIZE3 | __GL_HAS_CLIP | kFrontNeeds | kBackNeeds |
          (boundary ? __GL_HAS_EDGEFLAG_BOUNDARY : 0);
  v.colors[__GL_FRONTFACE] = k.front;
  v.colors[__GL_BACKFACE] = k.back;
  v.texture = k.texture;
  v.fog = k.fog;
  return v;
}

void WindowClipTest::MakeTriangle(const Triangle &t, GlVertex out[3]) const {
  // Bits 1, 2 and 4 of edges set the boundary edge flag of a, b and c respectively.
  out[0] = MakeVertex(t.a, 0, t.edges & 1);
  out[1] = MakeVertex(t.b, 1, t.edges & 2);
  out[2] = MakeVertex(t.c, 2, t.edges & 4);
  // Each copy's colour pointer into its own record.
  for (int i = 0; i < 3; ++i) out[i].color = &out[i].colors[__GL_FRONTFACE];
}

std::vector<Drawn> WindowClipTest::Draw(GlVertex *a, GlVertex *b, GlVertex *c) {
  // Clearing first makes the log hold only this call. The swap hands it over and leaves the log
  // empty.
  DrawnLog().clear();
  gc->procs.renderTriangle(gc, a, b, c);
  std::vector<Drawn> drawn;
  drawn.swap(DrawnLog());
  return drawn;
}

std::vector<Validated> WindowClipTest::TakeValidated() {
  std::vector<Validated> v;
  v.swap(ValidatedLog());
  return v;
}

GlRect WindowClipTest::ClipBox() const {
  // The inverse of SetClipBox: with adjustments dx and dy, {0,0,64,48} is stored as {dx, dy,
  // 64+dx, 48+dy} and read back as {0,0,64,48}.
  const int32_t *box = gc->transform.clipBox;
  const int32_t dx = gc->constants.viewportXAdjust, dy = gc->constants.viewportYAdjust;
  return {box[0] - dx, box[1] - dy, box[2] - dx, box[3] - dy};
}

void WindowClipTest::SetClipBox(const GlRect &r) {
  int32_t *box = gc->transform.clipBox;
  const int32_t dx = gc->constants.viewportXAdjust, dy = gc->constants.viewportYAdjust;
  box[0] = r.x0 + dx, box[1] = r.y0 + dy, box[2] = r.x1 + dx, box[3] = r.y1 + dy;
}

}  // namespace clip_window_test
