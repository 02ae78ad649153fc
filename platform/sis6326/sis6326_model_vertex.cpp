// The SiS 6326 drawing model: vertex words, the clip rectangle, points and
// the choice of rasterizer by command.
#include <cmath>
#include <cstring>

#include "platform/sis6326/sis6326_model_internal.h"
#include "platform/sis6326/sis6326_model_raster.h"

namespace platform {

namespace {

// Mode word 0x8A00 bits: bit 3 turns on the per-vertex fog blend below, and bit 9 decides whether
// q must be finite.
constexpr uint32_t kModeFog = 1u << 3, kModePerspective = 1u << 9;
constexpr float kFarthest = 16777216.0f;  // 2^24: beyond this a coordinate is refused

// memcpy copies the word's bits unchanged, so no numeric conversion happens: 0x3F800000 gives
// 1.0f.
float WordFloat(uint32_t word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

}  // namespace

// Reads the block's eight words as w[0] fog byte, w[1] z, w[2] x, w[3] y, w[4] colour, and w[5..7]
// s, t, q. It returns judge.Fail's result at the first unusable word, so v may be left partly
// filled.
bool ReadVertex(const SiS6326Event &e, int block, Judge &judge, ChipVertex *v) {
  const uint32_t *w = e.vertex[block];
  v->x = WordFloat(w[2]);
  v->y = WordFloat(w[3]);
  for (float c : {v->x, v->y})
    if (!std::isfinite(c) || std::fabs(c) >= kFarthest)
      return judge.Fail("B1", "vertex %d: coordinate 0x%08X is not a usable float", block + 1,
                        c == v->x ? w[2] : w[3]);
  float z = WordFloat(w[1]);
  // NaN must be refused here, because both comparisons below are false for NaN and would pass it
  // through unclamped.
  if (std::isnan(z)) return judge.Fail("D2", "vertex %d: z is NaN (0x%08X)", block + 1, w[1]);
  // z is clamped into [0, 1]: -0.25 gives 0 and 1.5 gives 1.
  v->z = z < 0.0f ? 0.0 : z > 1.0f ? 1.0 : double(z);
  v->colourWord = w[4];
  // The colour word splits into bytes: alpha bits 24-31, red 16-23, green 8-15 and blue 0-7, each
  // 0..255.
  v->a = double(Bits(w[4], 24, 8));
  v->r = double(Bits(w[4], 16, 8));
  v->g = double(Bits(w[4], 8, 8));
  v->b = double(Bits(w[4], 0, 8));
  v->s = v->t = v->q = 0.0f;
  if (Textured(e.value)) {
    v->s = WordFloat(w[5]);
    v->t = WordFloat(w[6]);
    v->q = WordFloat(w[7]);
    // q counts only where it is interpolated: triangles under mode bit 9.
    bool useQ = e.value != 0x200 && (StateWord(e, 0x8A00) & kModePerspective);
    for (int k = 5; k < (useQ ? 8 : 7); ++k)
      if (!std::isfinite(WordFloat(w[k])))
        return judge.Fail("F3", "vertex %d: texture word %d is not finite (0x%08X)", block + 1, k + 1, w[k]);
  }
  if (StateWord(e, 0x8A00) & kModeFog) {  // per-vertex fog before interpolation
    // The fog factor f is w[0]'s top byte over 255. Each channel becomes f × vertex + (1 - f) ×
    // fog colour from 0x8A20. Byte 0x80, red 200 and fog red 0 give about 100.4.
    double f = double(Bits(w[0], 24, 8)) / 255.0;
    uint32_t fog = StateWord(e, 0x8A20);
    v->r = f * v->r + (1.0 - f) * double(Bits(fog, 16, 8));
    v->g = f * v->g + (1.0 - f) * double(Bits(fog, 8, 8));
    v->b = f * v->b + (1.0 - f) * double(Bits(fog, 0, 8));
  }
  return true;
}

ClipBox ClipOf(const SiS6326Event &e) {
  uint32_t rows = StateWord(e, 0x8A30), columns = StateWord(e, 0x8A34);
  // Each word holds two 13-bit fields, bits 13-25 and bits 0-12, so every bound is 0..8191.
  // Columns are taken before rows.
  return {int(Bits(columns, 13, 13)), int(Bits(rows, 13, 13)), int(Bits(columns, 0, 13)),
          int(Bits(rows, 0, 13))};
}

bool PreparePoint(const SiS6326Event &e, Judge &judge, Fragment *point, bool *inside) {
  if (e.value != 0x100 && e.value != 0x200) return judge.Fail("C3", "point command 0x%X", e.value);
  ChipVertex v;
  if (!ReadVertex(e, 0, judge, &v)) return false;
  // Buffer X = x + 0.5, Y = y for points; the pixel holding (X, Y).
  double i = std::floor(double(v.x) + 0.5), j = std::floor(double(v.y));
  ClipBox clip = ClipOf(e);
  *inside = i >= clip.left && i < clip.right && j >= clip.top && j < clip.bottom;
  if (*inside)  // a point's rho is 1
    *point = {int(i), int(j), v.a, v.r, v.g, v.b, PointDepth(v.z, PointDepthScale(e)), v.s, v.t, 1.0f};
  return true;
}

bool PrepareCoverage(const SiS6326Event &e, Judge &judge, SpanList *spans, Coverage *c) {
  uint32_t command = e.value;
  c->spans = spans;
  // Bits 13 and 14 both set choose a triangle (0x6000). Low bits 0x01 with bits 8 and 9 choose a
  // line (0x301). Anything else goes to PreparePoint, which rejects all but 0x100 and 0x200.
  if ((command & 0x6000) == 0x6000) {
    c->kind = Coverage::kTriangle;
    return PrepareTriangle(e, judge, spans, &c->planes);
  }
  if ((command & 0x7F) == 0x01 && (command & 0x300) == 0x300) {
    c->kind = Coverage::kLine;
    return PrepareLine(e, judge, &c->line);
  }
  c->kind = Coverage::kPoint;
  return PreparePoint(e, judge, &c->point, &c->pointInside);
}

// c holds a pointer to spans on this frame, so the coverage is used only within this call.
bool RasterPrimitive(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit) {
  SpanList spans;
  Coverage c;
  if (!PrepareCoverage(e, judge, &spans, &c)) return false;
  ForEachFragment(c, visit);
  return true;
}

}  // namespace platform
