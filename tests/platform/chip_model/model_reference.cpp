// The SiS 6326 drawing model as it stood before its walks were made fast,
// kept as the slow reference of the agreement test: every pixel of a
// primitive's bounding box decided by exact products, every attribute plane
// evaluated at each pixel, each fragment handed through a std::function,
// every address looked up per pixel. Only its surroundings differ from the
// model's: the live surfaces, the chip's vertex order and the record of
// violations and depth ties are the test's (model_reference.h). A
// triangle's and a line's depth follow the integer plane and run the model
// took on later, as the tests state them (model_depth_rule.h).
#include "tests/platform/chip_model/model_reference.h"

#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/chip_model/model_depth_rule.h"

namespace modelref {
namespace {

// Picks which of the memory's two lists of live spans and base pointers VideoView::At searches:
// index 0 for local, 1 for non-local.
enum class VideoPool { kLocal, kNonLocal };

// What one execution meets: the test's memory and chip, and the outcome.
struct Context {
  Memory *memory = nullptr;
  bool orderedVertices = false;
  Outcome *outcome = nullptr;
};
// Set by Execute for a single call and reset to empty before it returns. ChipTakesOrderedVertices,
// NoteDepthTie, Judge::Fail and VideoView all read it. When outcome is null, violations and ties
// are dropped.
Context gContext;

bool ChipTakesOrderedVertices() { return gContext.orderedVertices; }

void NoteDepthTie(int column, int row) {
  if (gContext.outcome) gContext.outcome->ties.push_back({column, row});
}

// Mode word 0x8A00 bit 17. The second pass of ExecutePrimitive uses it to drop fragments whose
// clamped alpha fails the alpha comparison.
constexpr uint32_t kModeAlphaTest = 1u << 17;

// The register in force for a primitive, by offset.
inline uint32_t StateWord(const SiS6326Event &e, uint32_t offset) {
  // The event's state array holds one word per 4-byte register, counted from SIS6326_3D_FIRST. For
  // example, 0x8A04 sits one slot after 0x8A00.
  return e.state[(offset - SIS6326_3D_FIRST) / 4];
}

// A count of 32 or more takes the whole shifted word, because 1u << 32 would be undefined.
// Example: Bits(0x12345678, 16, 8) is 0x34.
inline uint32_t Bits(uint32_t word, int first, int count) {
  return (word >> first) & ((count >= 32) ? ~0u : ((1u << count) - 1));
}

// quiet stops violations from being recorded but still sets failed. ExecutePrimitive's second walk
// and TextureSample use a quiet judge so that re-walking a primitive adds nothing to the outcome.
struct Judge {
  uint32_t position;
  bool quiet;
  bool failed;
  bool Fail(const char *rule, const char *format, ...) __attribute__((format(printf, 3, 4)));
};

// Always returns false, so every check can end with return judge.Fail(...). The message is cut to
// 159 characters by vsnprintf.
bool Judge::Fail(const char *rule, const char *format, ...) {
  failed = true;
  if (quiet) return false;
  char what[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  if (gContext.outcome) gContext.outcome->violations.push_back({rule, what});
  return false;
}

// z: a point's; a triangle or line gives its stored value in `depth`.
struct Fragment {
  // Pixel indices in the buffer. The colour channels run 0-255 before clamping, and z is in [0,
  // 1].
  int x, y;
  double a, r, g, b, z;
  float s = 0, t = 0, rho = 0;
  bool exact = false;  // the software's depth exactly (a triangle's, a line's)
  // Used instead of z when exact is set. It is the integer that the depth rule stores for this
  // pixel.
  uint32_t depth = 0;
};

// Coordinates stay as the chip's floats. Colour channels are doubles because fog may already have
// blended them toward the fog colour.
struct ChipVertex {
  float x, y;
  double z;
  double a, r, g, b;
  uint32_t colourWord;
  float s, t, q;  // words 6-8, read for textured commands only
};
bool ReadVertex(const SiS6326Event &e, int block, Judge &judge, ChipVertex *v);

struct ClipBox {
  int left, top, right, bottom;
  // Half-open on both axes: right and bottom are the first column and row outside.
  bool Holds(int i, int j) const { return i >= left && i < right && j >= top && j < bottom; }
};
ClipBox ClipOf(const SiS6326Event &e);

using FragmentVisitor = std::function<bool(const Fragment &)>;
bool RasterTriangle(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit);
bool RasterLine(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit);
bool RasterPoint(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit);
bool RasterPrimitive(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit);

// Command 0x200 is the textured point. Triangle commands (both 0x6000 bits set) are textured when
// their kind bits 0x700 equal 0x600; kind 0x500 is not.
inline bool Textured(uint32_t command) {
  return command == 0x200 || ((command & 0x6000) == 0x6000 && (command & 0x700) == 0x600);
}

// The test's live surfaces.
class VideoView {
 public:
  // A pointer comes back only when all bytes of [offset, offset + bytes) lie inside one live span,
  // whose second member is exclusive. The offset is measured from the pool's base, not from the
  // span's start.
  uint8_t *At(uint64_t offset, uint32_t bytes, VideoPool pool = VideoPool::kLocal) {
    const int p = pool == VideoPool::kNonLocal ? 1 : 0;
    for (const auto &span : gContext.memory->live[p])
      if (offset >= span.first && offset + bytes <= span.second) return gContext.memory->base[p] + offset;
    return nullptr;
  }
};

// ReadTextureSetup refuses a highest level above 9, so levels 0-9 fit.
constexpr int kTextureLevels = 10;

struct TextureLevel {
  uint64_t address;  // in its pool
  uint64_t pitch;
  int width, height;
  VideoPool pool;
};

struct TextureSetup {
  // Accepted values are 0-5. PlanSample treats 2 and up as mipmapped, 1, 3 and 5 as linear, and 4
  // and 5 as blending two levels.
  uint32_t filter;       // minification, 0-5
  bool magnifyLinear;
  int highest;           // n
  bool repeatS, repeatT;
  bool alpha;            // format 0x73; 0x74 has none
  uint32_t environment;  // the code of 0x8A3C bits 24-28
  bool perspective;      // mode bit 9
  // The rho at or below which a sample counts as magnified.
  float switchOver;      // c
  int width, height;     // level 0
  TextureLevel level[kTextureLevels];
};

// Converting an out-of-range double to float is undefined, so values beyond the largest finite
// float become infinities first. NaN passes through unchanged.
inline float NarrowFloat(double v) {
  constexpr double kLargest = 3.4028234663852886e38;
  if (v > kLargest) return __builtin_inff();
  if (v < -kLargest) return -__builtin_inff();
  return float(v);
}

// Register 0x8A80 holds log2 of width in bits 28-31 and log2 of height in bits 24-27. A field of 3
// gives a size of 8.
inline void Level0Size(const SiS6326Event &e, int *width, int *height) {
  uint32_t layout = StateWord(e, 0x8A80);
  *width = 1 << Bits(layout, 28, 4);
  *height = 1 << Bits(layout, 24, 4);
}

bool ReadTextureSetup(const SiS6326Event &e, Judge &judge, TextureSetup *texture);

struct Texel {
  int c[4];
};

struct SamplePlan {
  float s, t, rho, lambda;
  bool magnified;
  bool linear;
  int levels;
  int level[2];
  float blend;
  float u[2], v[2];
};

struct Gradients {
  float a, ax, ay, b, bx, by, c, cx, cy;
};
float VertexTerm(const Gradients &g, float width, float height);
SamplePlan PlanSample(const TextureSetup &texture, float s, float t, float rho);
void ChooseLevels(const TextureSetup &texture, float lambda, SamplePlan *plan);
int NearestTexel(double u, int size, bool repeat);
bool FetchSample(const TextureSetup &texture, const SamplePlan &plan, VideoView &view, Judge &judge,
                 Texel *out);
void ApplyEnvironment(const TextureSetup &texture, const Texel &texel, double colour[4]);

long ExecutePrimitive(const SiS6326Event &e, VideoView &view, Judge &judge, uint32_t *covered);

// ---- exact (as it was) ----

struct U128 {
  uint64_t hi, lo;
};

// Schoolbook 64 by 64 to 128 bits over 32-bit halves. middle adds three values below 2^32, so it
// cannot overflow, and its top half carries into hi.
inline U128 Multiply(uint64_t a, uint64_t b) {
  uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (p00 & 0xFFFFFFFFu) | (middle << 32)};
}

inline int Sign(int64_t v) { return (v > 0) - (v < 0); }

// Negating in unsigned arithmetic maps INT64_MIN to 2^63 without signed overflow.
inline uint64_t Magnitude(int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); }

// The sign of a*b - c*d, exactly.
inline int CompareProducts(int64_t a, int64_t b, int64_t c, int64_t d) {
  // Decides by signs first: a positive product beats a zero or negative one, and two zero products
  // are equal. Only same-signed products compare 128-bit magnitudes, with the order flipped when
  // both are negative. Example: (3, -2, 1, 1) gives -1 without multiplying.
  int s1 = Sign(a) * Sign(b), s2 = Sign(c) * Sign(d);
  if (s1 != s2) return s1 > s2 ? 1 : -1;
  if (s1 == 0) return 0;
  U128 m1 = Multiply(Magnitude(a), Magnitude(b)), m2 = Multiply(Magnitude(c), Magnitude(d));
  int order = m1.hi != m2.hi ? (m1.hi > m2.hi ? 1 : -1) : m1.lo != m2.lo ? (m1.lo > m2.lo ? 1 : -1) : 0;
  return s1 > 0 ? order : -order;
}

// ---- vertex (as it was) ----

constexpr uint32_t kModeFog = 1u << 3, kModePerspective = 1u << 9;
// Vertex x and y at or beyond this magnitude fail B1.
constexpr float kFarthest = 16777216.0f;  // 2^24: beyond this a coordinate is refused

// Reinterprets the register bits as a float; memcpy avoids aliasing rules.
float WordFloat(uint32_t word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}


// Word layout: w[0] has fog in its top byte, w[1] is z, w[2] and w[3] are x and y, w[4] is ARGB
// colour, and w[5]-w[7] are s, t and q. A non-finite or too-far coordinate fails B1, and a NaN z
// fails D2. Any other z is clamped to [0, 1].
bool ReadVertex(const SiS6326Event &e, int block, Judge &judge, ChipVertex *v) {
  const uint32_t *w = e.vertex[block];
  v->x = WordFloat(w[2]);
  v->y = WordFloat(w[3]);
  for (float c : {v->x, v->y})
    if (!std::isfinite(c) || std::fabs(c) >= kFarthest)
      return judge.Fail("B1", "vertex %d: coordinate 0x%08X is not a usable float", block + 1,
                        c == v->x ? w[2] : w[3]);
  float z = WordFloat(w[1]);
  if (std::isnan(z)) return judge.Fail("D2", "vertex %d: z is NaN (0x%08X)", block + 1, w[1]);
  v->z = z < 0.0f ? 0.0 : z > 1.0f ? 1.0 : double(z);
  v->colourWord = w[4];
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
    // s and t are always checked. q is checked only for perspective triangles; a textured point
    // ignores it.
    for (int k = 5; k < (useQ ? 8 : 7); ++k)
      if (!std::isfinite(WordFloat(w[k])))
        return judge.Fail("F3", "vertex %d: texture word %d is not finite (0x%08X)", block + 1, k + 1, w[k]);
  }
  // With fog, f = fog byte / 255 keeps that share of the vertex colour and takes the rest from the
  // fog colour in 0x8A20. Example: byte 51 gives f = 0.2, so red 255 becomes 51 (0x33), and a fog
  // blue of 0xFF gives blue 204.
  if (StateWord(e, 0x8A00) & kModeFog) {  // per-vertex fog before interpolation
    double f = double(Bits(w[0], 24, 8)) / 255.0;
    uint32_t fog = StateWord(e, 0x8A20);
    v->r = f * v->r + (1.0 - f) * double(Bits(fog, 16, 8));
    v->g = f * v->g + (1.0 - f) * double(Bits(fog, 8, 8));
    v->b = f * v->b + (1.0 - f) * double(Bits(fog, 0, 8));
  }
  return true;
}

// Registers 0x8A30 (rows) and 0x8A34 (columns) each pack a 13-bit start at bit 13 and a 13-bit
// exclusive end at bit 0.
ClipBox ClipOf(const SiS6326Event &e) {
  uint32_t rows = StateWord(e, 0x8A30), columns = StateWord(e, 0x8A34);
  return {int(Bits(columns, 13, 13)), int(Bits(rows, 13, 13)), int(Bits(columns, 0, 13)),
          int(Bits(rows, 0, 13))};
}

// Only commands 0x100 and 0x200 are points; anything else reaching here fails C3. Example: (10.6,
// 3.9) gives i = floor(11.1) = 11 and j = 3. Depth is not exact, so ExecutePrimitive scales z
// itself.
bool RasterPoint(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit) {
  if (e.value != 0x100 && e.value != 0x200) return judge.Fail("C3", "point command 0x%X", e.value);
  ChipVertex v;
  if (!ReadVertex(e, 0, judge, &v)) return false;
  // Buffer X = x + 0.5, Y = y for points; the pixel holding (X, Y).
  double i = std::floor(double(v.x) + 0.5), j = std::floor(double(v.y));
  ClipBox clip = ClipOf(e);
  if (i >= clip.left && i < clip.right && j >= clip.top && j < clip.bottom)
    visit({int(i), int(j), v.a, v.r, v.g, v.b, v.z, v.s, v.t, 1.0f});  // a point's rho is 1
  return true;
}

// Triangles have both 0x6000 bits set. Lines have low seven bits 0x01 and both 0x300 bits set,
// which covers every kLineCommands entry, including the side-bit 0x381 forms. Everything else goes
// to RasterPoint, which refuses unknown commands.
bool RasterPrimitive(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit) {
  uint32_t command = e.value;
  if ((command & 0x6000) == 0x6000) return RasterTriangle(e, judge, visit);
  if ((command & 0x7F) == 0x01 && (command & 0x300) == 0x300) return RasterLine(e, judge, visit);
  return RasterPoint(e, judge, visit);
}

// ---- triangle (as it was) ----

constexpr double kUnit = 16777216.0;  // 2^24 units per pixel
// Half a pixel in 2^-24 units. Adding it moves a chip x into the buffer frame and finds a pixel's
// centre.
constexpr int64_t kHalf = int64_t(1) << 23;

// A chip coordinate in units, with the 0.5 of the buffer frame added.
int64_t Units(float c) { return int64_t(std::floor(double(c) * kUnit + 0.5)) + kHalf; }

// A vertex in 2^-24 pixel units, so coverage is decided on integers.
struct Point {
  int64_t x, y;
};

// Whether the centre (cx, cy) lies in the triangle by the coverage rule:
// yMin < cy <= yMax and xLeft(cy) < cx <= xRight(cy). At cy the triangle's
// boundary crossings are compared with cx: xLeft < cx when some crossing
// lies left of cx, cx <= xRight when some crossing lies at or right of it.
bool Covers(const Point v[3], int64_t cx, int64_t cy) {
  // Rows are half-open: a centre on the top vertex's y is outside, and one on the bottom vertex's
  // y is inside.
  int64_t yMin = std::min({v[0].y, v[1].y, v[2].y}), yMax = std::max({v[0].y, v[1].y, v[2].y});
  if (!(yMin < cy && cy <= yMax)) return false;
  bool someLeft = false, someAtOrRight = false;
  // For each edge spanning cy, the side of cx is found exactly. A horizontal edge lying on cy
  // counts both of its ends. Covered means a crossing strictly left of cx and one at or right of
  // it.
  for (int k = 0; k < 3; ++k) {
    const Point &a = v[k], &b = v[(k + 1) % 3];
    if (a.y == b.y) {
      if (a.y != cy) continue;
      for (int64_t x : {a.x, b.x}) (x < cx ? someLeft : someAtOrRight) = true;
      continue;
    }
    if (cy < std::min(a.y, b.y) || cy > std::max(a.y, b.y)) continue;
    // cx - crossing has the sign of (cx - ax)(by - ay) - (cy - ay)(bx - ax) over (by - ay).
    int s = CompareProducts(cx - a.x, b.y - a.y, cy - a.y, b.x - a.x) * Sign(b.y - a.y);
    (s > 0 ? someLeft : someAtOrRight) = true;
  }
  return someLeft && someAtOrRight;
}

// Plane through three values over buffer coordinates.
struct Plane {
  // Linear in buffer coordinates, anchored at vertex 0's (x0, y0) with gradients dx and dy.
  double v0, dx, dy, x0, y0;
  double At(double x, double y) const { return v0 + dx * (x - x0) + dy * (y - y0); }
};

// Cramer's rule on the edge vectors from vertex 0; det is twice the signed area. RasterTriangle
// builds planes only after rejecting triangles of zero area in units.
Plane PlaneOf(const double x[3], const double y[3], double v0, double v1, double v2) {
  double ax = x[1] - x[0], ay = y[1] - y[0], bx = x[2] - x[0], by = y[2] - y[0];
  double det = ax * by - bx * ay;
  return {v0, ((v1 - v0) * by - (v2 - v0) * ay) / det, ((v2 - v0) * ax - (v1 - v0) * bx) / det,
          x[0], y[0]};
}

// The texture terms of a textured triangle (F3, F4): planes of A = S·Q,
// B = T·Q, C = Q (S, T and 1 without mode bit 9) and of the level-of-detail
// term.
struct TexturePlanes {
  Plane a, b, c, term;
};

// With perspective, A = S·Q, B = T·Q and C = Q are interpolated, and S and T come back as A/C and
// B/C per pixel. Without it, C is 1. The level-of-detail term is found at each vertex from
// float-narrowed gradients, then interpolated like the other planes.
TexturePlanes TexturePlanesOf(const SiS6326Event &e, const ChipVertex v[3], const double x[3],
                              const double y[3]) {
  bool perspective = (StateWord(e, 0x8A00) & (1u << 9)) != 0;
  double a[3], b[3], c[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = perspective ? double(v[k].q) : 1.0;
    a[k] = double(v[k].s) * c[k];
    b[k] = double(v[k].t) * c[k];
  }
  TexturePlanes p;
  p.a = PlaneOf(x, y, a[0], a[1], a[2]);
  p.b = PlaneOf(x, y, b[0], b[1], b[2]);
  p.c = PlaneOf(x, y, c[0], c[1], c[2]);
  int width, height;
  Level0Size(e, &width, &height);
  double term[3];
  for (int k = 0; k < 3; ++k) {
    Gradients g = {NarrowFloat(a[k]), NarrowFloat(p.a.dx), NarrowFloat(p.a.dy),
                   NarrowFloat(b[k]), NarrowFloat(p.b.dx), NarrowFloat(p.b.dy),
                   NarrowFloat(c[k]), NarrowFloat(p.c.dx), NarrowFloat(p.c.dy)};
    term[k] = double(VertexTerm(g, float(width), float(height)));
  }
  p.term = PlaneOf(x, y, term[0], term[1], term[2]);
  return p;
}

// Ignoring the side bit 0x80, a triangle command is 0x6002 plus one shade bit (0x40000 or
// 0x100000) and one kind (0x500 or 0x600). That makes four values, or eight with the side bit.
bool CommandValid(uint32_t command) {
  uint32_t rest = command & ~0x80u;
  for (uint32_t shade : {0x40000u, 0x100000u})
    for (uint32_t kind : {0x500u, 0x600u})
      if (rest == (0x6002u | shade | kind)) return true;
  return false;
}

// Vertex order and the side bit on the chips that take ordered vertices (B4).
bool CheckOrder(const SiS6326Event &e, const ChipVertex v[3], Judge &judge) {
  // On the unordered chip, only the side bit is checked. On the ordered chip, y must not decrease
  // from vertex 1 to 2 to 3. The middle vertex is then compared with the long edge's x at its own
  // y.
  if (judge.quiet) return true;  // a footprint: the order changes no pixel
  bool side = (e.value & 0x80) != 0;
  if (!ChipTakesOrderedVertices()) {
    if (side) return judge.Fail("B4", "side bit 0x80 set on a chip that takes any order");
    return true;
  }
  if (v[0].y > v[1].y || v[0].y > v[2].y || v[2].y < v[1].y)
    return judge.Fail("B4", "vertices not ordered top to bottom (y %g, %g, %g)", double(v[0].y),
                      double(v[1].y), double(v[2].y));
  double top = v[0].y, bottom = v[2].y;
  if (top == bottom) return true;
  double along = double(v[0].x) + (double(v[2].x) - v[0].x) * (double(v[1].y) - top) / (bottom - top);
  // A middle vertex within 1/1024 pixel of the long edge passes with either side bit.
  constexpr double kNear = 1.0 / 1024.0;
  if (double(v[1].x) < along - kNear && !side)
    return judge.Fail("B4", "middle vertex left of the long edge but side bit clear");
  if (double(v[1].x) > along + kNear && side)
    return judge.Fail("B4", "middle vertex right of the long edge but side bit set");
  return true;
}



// Checks run in order: command, vertices, order, then flat colour. The walk visits the clipped
// bounding box row by row, tests each centre exactly, and evaluates every attribute plane at the
// centre. A visitor returning false ends the walk, and that still counts as success.
bool RasterTriangle(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit) {
  if (!CommandValid(e.value)) return judge.Fail("C1", "triangle command 0x%X", e.value);
  ChipVertex v[3];
  for (int k = 0; k < 3; ++k)
    if (!ReadVertex(e, k, judge, &v[k])) return false;
  if (!CheckOrder(e, v, judge)) return false;
  if ((e.value & 0x40000) && (v[0].colourWord != v[1].colourWord || v[0].colourWord != v[2].colourWord))
    return judge.Fail("C1", "flat triangle with colour words 0x%08X, 0x%08X, 0x%08X", v[0].colourWord,
                      v[1].colourWord, v[2].colourWord);
  Point p[3];
  double x[3], y[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = {Units(v[k].x), Units(v[k].y)};
    x[k] = double(p[k].x) / kUnit;
    y[k] = double(p[k].y) / kUnit;
  }
  if (CompareProducts(p[1].x - p[0].x, p[2].y - p[0].y, p[1].y - p[0].y, p[2].x - p[0].x) == 0)
    return true;  // no area: nothing covered
  ClipBox clip = ClipOf(e);
  // The box is widened by one pixel on each side so that centres on its edges are still tested,
  // then intersected with the clip.
  int left = std::max(clip.left, int(std::floor(std::min({x[0], x[1], x[2]}))) - 1);
  int right = std::min(clip.right, int(std::ceil(std::max({x[0], x[1], x[2]}))) + 1);
  int top = std::max(clip.top, int(std::floor(std::min({y[0], y[1], y[2]}))) - 1);
  int bottom = std::min(clip.bottom, int(std::ceil(std::max({y[0], y[1], y[2]}))) + 1);
  if (left >= right || top >= bottom) return true;
  Plane a = PlaneOf(x, y, v[0].a, v[1].a, v[2].a), r = PlaneOf(x, y, v[0].r, v[1].r, v[2].r);
  Plane g = PlaneOf(x, y, v[0].g, v[1].g, v[2].g), b = PlaneOf(x, y, v[0].b, v[1].b, v[2].b);
  float vx[3], vy[3], vz[3];
  for (int k = 0; k < 3; ++k) vx[k] = v[k].x, vy[k] = v[k].y, vz[k] = float(v[k].z);
  // The final flag is true when the Z format field is 1, the 2-byte depth that ReadSetup selects.
  const modeltest::DepthRule depth(vx, vy, vz, Bits(StateWord(e, 0x8A04), 20, 2) == 1);
  bool textured = Textured(e.value);
  TexturePlanes texture = {};
  if (textured) texture = TexturePlanesOf(e, v, x, y);
  for (int j = top; j < bottom; ++j) {
    // Row j's centre in units: j·2^24 + 2^23.
    int64_t cy = int64_t(j) * int64_t(kUnit) + kHalf;
    double yc = j + 0.5;
    for (int i = left; i < right; ++i) {
      if (!Covers(p, int64_t(i) * int64_t(kUnit) + kHalf, cy)) continue;
      double xc = i + 0.5;
      Fragment f = {i, j, a.At(xc, yc), r.At(xc, yc), g.At(xc, yc), b.At(xc, yc), 0.0};
      f.exact = true;
      f.depth = depth.Stored(i, j);
      if (textured) {
        double q = texture.c.At(xc, yc);
        f.s = NarrowFloat(texture.a.At(xc, yc) / q);
        f.t = NarrowFloat(texture.b.At(xc, yc) / q);
        // Since S = A/C, the term divided by q² scales it to this pixel, and squaring gives rho.
        double scale = texture.term.At(xc, yc) / (q * q);
        f.rho = NarrowFloat(scale * scale);
      }
      if (!visit(f)) return true;
    }
  }
  return true;
}

// ---- line (as it was) ----

constexpr uint32_t kModeStipple = 1u << 12;

// The command for (y-major, backwards, smooth).
constexpr uint32_t kLineCommands[2][2][2] = {
    {{0xC1301, 0x101301}, {0x50301, 0x110301}},
    {{0xC1381, 0x101381}, {0x50381, 0x110381}},
};

// The nearest integer, ties to even, without the processor's rounding mode.
double NearestEven(double v) {
  // Chooses by the fraction alone, so the result does not depend on the rounding mode. Examples:
  // 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2 (fmod of -3 is -1, so it rounds up).
  double low = std::floor(v), rest = v - low;
  if (rest > 0.5) return low + 1.0;
  if (rest < 0.5) return low;
  return std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
}

// An end's pixel index along one axis and its offset from that pixel's centre.
struct EndAxis {
  double index, f;
};

// The pixel index is r - 1, and that pixel's centre is r - 0.5. f is the offset from that centre,
// in [-0.5, 0.5]. Example: c = 10.5 gives r = 11, index 10, f = 0. The tie c = 10.0 gives r = 10,
// index 9, f = +0.5.
EndAxis AxisOf(double c) {
  double r = NearestEven(c + 0.5);
  return {r - 1.0, c + 0.5 - r};
}

// The end's major index: moved by d when the end lies past its diamond.
double EndIndex(double major, double minor, int d) {
  EndAxis mj = AxisOf(major), mn = AxisOf(minor);
  return d * mj.f + std::fabs(mn.f) > 0.5 ? mj.index + d : mj.index;
}


// Unlike the float overload, this adds no half pixel: the line's coordinates are already in the
// buffer frame.
int64_t Units(double c) { return int64_t(std::floor(c * kUnit + 0.5)); }

// floor(n1 + (n2 - n1)(s + 0.5 - m1) / (m2 - m1)), decided exactly: the
// double estimate is moved while an exact comparison disagrees.
double MinorIndex(double n1, double n2, double m1, double m2, double s) {
  // First a double estimate, then correction by exact comparisons on ends rounded to 2^-24 units.
  // Sign(dm) flips the inequality when the major ends run backwards.
  double estimate = std::floor(n1 + (n2 - n1) * ((s + 0.5 - m1) / (m2 - m1)));
  int64_t un1 = Units(n1), dn = Units(n2) - un1, dm = Units(m2) - Units(m1);
  int64_t along = Units(s + 0.5) - Units(m1);
  // k <= value exactly when (k - n1)(m2 - m1) <= (n2 - n1)(s + 0.5 - m1), for m2 > m1.
  auto atMost = [&](double k) {
    int c = CompareProducts(Units(k) - un1, dm, dn, along) * Sign(dm);
    return c <= 0;
  };
  while (!atMost(estimate)) estimate -= 1.0;
  while (atMost(estimate + 1.0)) estimate += 1.0;
  return estimate;
}


// The command must be one of the eight in kLineCommands, and must then match the direction
// computed from the ends. Ordered chips refuse a line sent bottom first, and a flat line needs
// equal colour words. Stipple, clipping and depth are applied per pixel of the walk.
bool RasterLine(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit) {
  bool known = false, smooth = false;
  for (int ym = 0; ym < 2; ++ym)
    for (int back = 0; back < 2; ++back)
      for (int s = 0; s < 2; ++s)
        if (kLineCommands[ym][back][s] == e.value) known = true, smooth = s != 0;
  if (!known) return judge.Fail("B6", "line command 0x%X", e.value);
  ChipVertex v[2];
  for (int k = 0; k < 2; ++k)
    if (!ReadVertex(e, k, judge, &v[k])) return false;
  if (!judge.quiet && ChipTakesOrderedVertices() && v[1].y < v[0].y)
    return judge.Fail("B4", "line sent bottom first (y %g, %g)", double(v[0].y), double(v[1].y));
  if (!smooth && v[0].colourWord != v[1].colourWord)
    return judge.Fail("C2", "flat line with colour words 0x%08X, 0x%08X", v[0].colourWord,
                      v[1].colourWord);
  // Buffer coordinates: X = x + 0.5, Y = y.
  double x1 = double(v[0].x) + 0.5, y1 = v[0].y, x2 = double(v[1].x) + 0.5, y2 = v[1].y;
  // Ties go to y-major, so an exact diagonal walks rows.
  bool yMajor = !(std::fabs(y2 - y1) < std::fabs(x2 - x1));
  double m1 = yMajor ? y1 : x1, m2 = yMajor ? y2 : x2, n1 = yMajor ? x1 : y1, n2 = yMajor ? x2 : y2;
  int d = m2 >= m1 ? 1 : -1;
  // Indexed [y-major][backwards][smooth], the same order in which the table is written.
  uint32_t expected = kLineCommands[yMajor][d < 0][smooth];
  if (e.value != expected)
    return judge.Fail("B6", "line command 0x%X where its direction needs 0x%X", e.value, expected);
  uint32_t mode = StateWord(e, 0x8A00), pattern = StateWord(e, 0x8A1C);
  bool stipple = (mode & kModeStipple) != 0;
  uint32_t repeat = Bits(pattern, 0, 16);
  // A repeat of 0 would divide by zero in the stipple index, so it fails B7 first.
  if (stipple && repeat == 0) return judge.Fail("B7", "line stipple with repeat 0");
  double start = EndIndex(m1, n1, d), end = EndIndex(m2, n2, d);
  // The pixel count, which can exceed the major length by one. It is zero when both ends share an
  // index.
  long count = long((end - start) * d);
  double length = std::fabs(m2 - m1);
  ClipBox clip = ClipOf(e);
  const float vx[2] = {v[0].x, v[1].x}, vy[2] = {v[0].y, v[1].y};
  const float vz[2] = {float(v[0].z), float(v[1].z)};
  const modeltest::LineDepthRule depth(vx, vy, vz, Bits(StateWord(e, 0x8A04), 20, 2) == 1);
  for (long k = 0; k < count; ++k) {
    // Pixel k is drawn when bit (k / repeat) % 16 of the pattern's high half is set. k restarts at
    // 0 for each command, so the pattern restarts too. Example: high half 0x00FF with repeat 2
    // draws k = 0-15 and skips k = 16-31.
    if (stipple && !((pattern >> 16) >> ((k / repeat) % 16) & 1)) continue;
    double s = start + double(k) * d;
    double minor = MinorIndex(n1, n2, m1, m2, s);
    int i = int(yMajor ? minor : s), j = int(yMajor ? s : minor);
    if (!clip.Holds(i, j)) continue;
    // The colour ramp starts exactly at the first vertex (k = 0) and grows by 1/length per pixel.
    // Example: length 1.95 at k = 2 gives c ≈ 1.026, so red reaches about 261.6 and green about
    // -6.5. ExecutePrimitive later clamps these to 255 and 0.
    double c = double(k) / length;
    Fragment f{i, j, v[0].a + c * (v[1].a - v[0].a), v[0].r + c * (v[1].r - v[0].r),
               v[0].g + c * (v[1].g - v[0].g), v[0].b + c * (v[1].b - v[0].b), 0};
    f.exact = true;
    // Line depth is looked up by the major index s, not by k.
    f.depth = depth.Stored(int(s));
    if (!visit(f)) return true;
  }
  return true;
}

// ---- texture (as it was) ----

constexpr uint32_t kModeNonLocal = 1u << 5, kModeTexture = 1u << 10;
// Bit 3 of 0x8A38 selects linear magnification. Bit 5 of both 0x8A38 and the mode word must match
// whether any level is non-local.
constexpr uint32_t kSetupLinearMagnify = 1u << 3, kSetupNonLocal = 1u << 5;
constexpr uint32_t kFormatAlpha = 0x73, kFormatNoAlpha = 0x74;

// The 5-bit code in bits 24-28 of 0x8A3C; other codes fail E3.
enum Environment : uint32_t {
  kReplace = 0x00,
  kAlphaReplace = 0x04,
  kAlphaModulate = 0x06,
  kColourModulate = 0x09,
  kModulate = 0x0A,
  kDecal = 0x11,
};

bool KnownEnvironment(uint32_t code) {
  for (uint32_t known : {kReplace, kAlphaReplace, kAlphaModulate, kColourModulate, kModulate, kDecal})
    if (code == known) return true;
  return false;
}

// A wrap pair: exactly one of repeat and clamp.
bool ReadWrap(uint32_t setup, int repeatBit, char axis, Judge &judge, bool *repeat) {
  // Repeat is bit 16 for s or 17 for t, and the clamp bit sits four above it. Both set, or
  // neither, fails F1.
  bool r = (setup >> repeatBit) & 1, c = (setup >> (repeatBit + 4)) & 1;
  if (r == c) return judge.Fail("F1", "%c wrap with repeat %d and clamp %d", axis, r, c);
  *repeat = r;
  return true;
}

// Level i's pitch code: the high half of its pair for even levels.
uint32_t PitchCode(const SiS6326Event &e, int i) {
  // Pitch codes come two to a register from 0x8A6C. Level 0 is the high half of 0x8A6C, level 1
  // its low half, and level 2 the high half of 0x8A70.
  uint32_t pair = StateWord(e, 0x8A6C + 4 * uint32_t(i / 2));
  return i % 2 == 0 ? pair >> 16 : pair & 0xFFFF;
}


// Fields are read and refused in order: texture mode bit, filter, highest level, wraps, texel
// format, environment, non-local agreement, then each level's pitch. The first failure ends the
// read.
bool ReadTextureSetup(const SiS6326Event &e, Judge &judge, TextureSetup *texture) {
  TextureSetup &x = *texture;
  uint32_t mode = StateWord(e, 0x8A00);
  if (!(mode & kModeTexture)) return judge.Fail("E3", "textured command 0x%X without mode bit 10", e.value);
  uint32_t setup = StateWord(e, 0x8A38), layout = StateWord(e, 0x8A80);
  x.filter = Bits(setup, 0, 3);
  if (x.filter > 5) return judge.Fail("F1", "minification filter %u", x.filter);
  x.magnifyLinear = (setup & kSetupLinearMagnify) != 0;
  x.highest = int(Bits(setup, 8, 4));
  if (x.highest > 9) return judge.Fail("F1", "highest level %d", x.highest);
  if (!ReadWrap(setup, 16, 's', judge, &x.repeatS) || !ReadWrap(setup, 17, 't', judge, &x.repeatT))
    return false;
  uint32_t format = Bits(setup, 24, 8);
  if (format != kFormatAlpha && format != kFormatNoAlpha) return judge.Fail("F2", "texel format 0x%X", format);
  x.alpha = format == kFormatAlpha;
  x.environment = Bits(StateWord(e, 0x8A3C), 24, 5);
  if (!KnownEnvironment(x.environment)) return judge.Fail("E3", "environment code 0x%X", x.environment);
  if (!x.alpha && (x.environment == kAlphaReplace || x.environment == kAlphaModulate))
    return judge.Fail("E3", "environment code 0x%X with format 0x74", x.environment);
  uint32_t nonLocal = Bits(layout, 0, 10);
  bool setupBit = (setup & kSetupNonLocal) != 0, modeBit = (mode & kModeNonLocal) != 0;
  if (setupBit != (nonLocal != 0) || modeBit != (nonLocal != 0))
    return judge.Fail("F1", "non-local levels 0x%X with 0x8A38 bit 5 %s and mode bit 5 %s", nonLocal,
                      setupBit ? "set" : "clear", modeBit ? "set" : "clear");
  x.perspective = (mode & kModePerspective) != 0;
  // Linear magnification with mipmap filters 2 or 3 raises the magnification threshold from rho 1
  // to rho 2.
  x.switchOver = x.magnifyLinear && (x.filter == 2 || x.filter == 3) ? 2.0f : 1.0f;
  int widthLog2 = int(Bits(layout, 28, 4)), heightLog2 = int(Bits(layout, 24, 4));
  x.width = 1 << widthLog2;
  x.height = 1 << heightLog2;
  for (int i = 0; i <= x.highest; ++i) {
    TextureLevel &level = x.level[i];
    // Each level halves both sizes but never goes below 1. Example: with an 8 by 2 level 0, level
    // 2 is 2 by 1.
    level.width = 1 << std::max(widthLog2 - i, 0);
    level.height = 1 << std::max(heightLog2 - i, 0);
    // Bit i of 0x8A80 bits 0-9 places level i in the non-local pool.
    level.pool = (nonLocal >> i) & 1 ? VideoPool::kNonLocal : VideoPool::kLocal;
    level.address = StateWord(e, 0x8A44 + 4 * uint32_t(i));
    uint32_t code = PitchCode(e, i), shift = (code >> 7) + 2;
    if (shift > 32) return judge.Fail("F1", "level %d: pitch code 0x%X decodes beyond 32 bits", i, code);
    // The pitch is an odd 7-bit mantissa shifted by the exponent plus 2. Example: code 0x81 gives
    // shift 3 and pitch 3 << 3 = 24 bytes. A shift capped at 32 keeps the value within 40 bits.
    level.pitch = uint64_t(2 * (code & 0x7F) + 1) << shift;
    if (level.pitch < 4 * uint64_t(level.width))
      return judge.Fail("F1", "level %d: pitch %llu below four times its width %d", i,
                        (unsigned long long)level.pitch, level.width);
  }
  return true;
}

// Channel 0 is alpha and 1-3 are colour. Modulation scales by texel/255. Decal with an alpha
// texture mixes toward the texel by its alpha; without alpha, it replaces colour. Alpha-only
// environments leave the colour channels unchanged.
void ApplyEnvironment(const TextureSetup &texture, const Texel &texel, double colour[4]) {
  double t[4];
  for (int c = 0; c < 4; ++c) t[c] = double(texel.c[c]);
  // Colour channels are 1-3; alpha is 0. Each texel value acts as a fraction of 255.
  switch (texture.environment) {
    case kReplace:
      for (int c = 1; c < 4; ++c) colour[c] = t[c];
      if (texture.alpha) colour[0] = t[0];
      break;
    case kAlphaReplace: colour[0] = t[0]; break;
    case kAlphaModulate: colour[0] = colour[0] * t[0] / 255.0; break;
    case kColourModulate:
      for (int c = 1; c < 4; ++c) colour[c] = colour[c] * t[c] / 255.0;
      break;
    case kModulate:
      for (int c = 1; c < 4; ++c) colour[c] = colour[c] * t[c] / 255.0;
      if (texture.alpha) colour[0] = colour[0] * t[0] / 255.0;
      break;
    case kDecal:
      for (int c = 1; c < 4; ++c)
        colour[c] = texture.alpha ? colour[c] * (1.0 - t[0] / 255.0) + t[c] * t[0] / 255.0 : t[c];
      break;
  }
}

// ---- sample (as it was) ----

// Half a piecewise-linear log2 of rho, exact at powers of two.
float Lambda(float rho) {
  // Uses e = floor(log2(trunc(rho))) for rho of 2 or more, else 0, and returns ((rho - 2^e)/2^e +
  // e)/2. Examples: rho 4 gives 1 (exact), rho 6 gives 1.25, and rho 0.5 gives -0.25.
  if (rho == 0.0f) return 0.0f;
  float whole = std::trunc(rho);
  int e = whole <= 1.0f ? 0 : std::ilogb(whole);
  float power = std::ldexp(1.0f, e);
  return ((rho - power) / power + float(e)) * 0.5f;
}

// An integer coordinate wrapped into [0, size) by AND (size - 1), size a
// power of two; exact for any finite value.
int Repeat(double whole, int size) {
  // fmod keeps the sign of whole, so a negative remainder is moved up by size. Example: -1 with
  // size 8 gives 7.
  double m = std::fmod(whole, double(size));
  return int(m < 0 ? m + size : m);
}

int Clamp(double whole, int size) { return whole < 0 ? 0 : whole > size - 1 ? size - 1 : int(whole); }

// One axis of a linear filter: the two taps (-1 for the border) and the
// fraction of the second.
struct Taps {
  int i0, i1;
  float a;
};

// u is in texels; the two taps straddle u - 0.5. Example: clamped u = 0.25 of 8 gives shifted
// -0.25, taps -1 (border) and 0, and a = 0.75. Repeated, the same u gives taps 7 and 0.
Taps LinearTaps(float u, int size, bool repeat) {
  if (!repeat) u = u < 0.0f ? 0.0f : u > float(size) ? float(size) : u;
  float shifted = u - 0.5f;
  float low = std::floor(shifted);
  Taps t;
  t.a = shifted - low;
  if (repeat) {
    t.i0 = Repeat(low, size);
    t.i1 = (t.i0 + 1) & (size - 1);
  } else {
    t.i0 = int(low);
    t.i1 = t.i0 + 1;
    if (t.i0 < 0) t.i0 = -1;
    if (t.i1 > size - 1) t.i1 = -1;
  }
  return t;
}

struct Reader {
  const TextureSetup &texture;
  VideoView &view;
  Judge &judge;
  int levelIndex;

  // The texel (col, row) of the level; -1 in either reads the border.
  bool Read(int col, int row, Texel *out) {
    *out = {{0, 0, 0, 0}};
    if (col < 0 || row < 0) return true;
    const TextureLevel &level = texture.level[levelIndex];
    // Each texel takes four bytes. Byte 3 goes to alpha and byte 0 to blue, so a little-endian
    // ARGB word unpacks into channels 0-3.
    uint64_t at = level.address + uint64_t(row) * level.pitch + uint64_t(col) * 4;
    const uint8_t *p = view.At(at, 4, level.pool);
    if (p == nullptr)
      return judge.Fail("A6", "level %d texel (%d, %d) at %s offset 0x%llX lies in no live surface",
                        levelIndex, col, row, level.pool == VideoPool::kLocal ? "local" : "non-local",
                        (unsigned long long)at);
    *out = {{p[3], p[2], p[1], p[0]}};
    return true;
  }
};

// A non-finite position fails F5. Nearest reads one texel. Linear reads four, mixes along each row
// by s.a, then between rows by t.a, truncating the result.
bool SampleLevel(Reader &reader, bool linear, float u, float v, Texel *out) {
  const TextureSetup &x = reader.texture;
  const TextureLevel &level = x.level[reader.levelIndex];
  if (!std::isfinite(u) || !std::isfinite(v))
    return reader.judge.Fail("F5", "sample position (%g, %g) is not finite", double(u), double(v));
  if (!linear)
    return reader.Read(NearestTexel(u, level.width, x.repeatS), NearestTexel(v, level.height, x.repeatT), out);
  Taps s = LinearTaps(u, level.width, x.repeatS), t = LinearTaps(v, level.height, x.repeatT);
  Texel tap[4];
  if (!reader.Read(s.i0, t.i0, &tap[0]) || !reader.Read(s.i1, t.i0, &tap[1]) ||
      !reader.Read(s.i0, t.i1, &tap[2]) || !reader.Read(s.i1, t.i1, &tap[3]))
    return false;
  // Rows by a, then between the rows by b.
  for (int c = 0; c < 4; ++c) {
    double row0 = tap[0].c[c] + double(tap[1].c[c] - tap[0].c[c]) * double(s.a);
    double row1 = tap[2].c[c] + double(tap[3].c[c] - tap[2].c[c]) * double(s.a);
    out->c[c] = int(std::trunc(row0 + (row1 - row0) * double(t.a)));
  }
  return true;
}


// Truncates toward zero, unlike LinearTaps' floor. So u = -0.5 maps to texel 0 whether wrapped or
// clamped.
int NearestTexel(double u, int size, bool repeat) {
  double whole = std::trunc(u);
  return repeat ? Repeat(whole, size) : Clamp(whole, size);
}

// ((v + dv) - (v - dv))·q/2 - v·dq equals dv·q - v·dq, the derivative of v/q times q². s and t are
// scaled to texels by level 0's size. The larger of the x and y lengths is returned.
float VertexTerm(const Gradients &g, float width, float height) {
  // Each derivative of A / C (B / C) times C², linear in window x and y,
  // with dA/dx as half the difference of A one pixel either side.
  auto times = [](float v, float dv, float q, float dq) {
    return ((v + dv) - (v - dv)) * (0.5f * q) - v * dq;
  };
  float sx = times(g.a, g.ax, g.c, g.cx) * width, tx = times(g.b, g.bx, g.c, g.cx) * height;
  float sy = times(g.a, g.ay, g.c, g.cy) * width, ty = times(g.b, g.by, g.c, g.cy) * height;
  float rx = sx * sx + tx * tx, ry = sy * sy + ty * ty;
  return std::sqrt(rx > ry ? rx : ry);
}

// Filters up to 3 pick one level. A lambda of 0.5 or less gives level 0; otherwise lambda +
// 0.49995 is truncated and capped at n. Example: 1.4 gives 1, 1.6 gives 2. Filters 4 and 5 blend
// floor(lambda) with the next level by its fraction, unless lambda reaches n.
void ChooseLevels(const TextureSetup &texture, float lambda, SamplePlan *p) {
  int n = texture.highest;
  p->levels = 1;
  p->level[1] = 0;
  p->blend = 0;
  // A NaN or infinite rho, or a level beyond n, takes level n unconverted.
  if (!std::isfinite(lambda)) {
    p->level[0] = n;
  } else if (texture.filter <= 3) {
    float rounded = lambda + 0.49995f;
    p->level[0] = lambda <= 0.5f ? 0 : rounded >= float(n + 1) ? n : int(rounded);
  } else if (lambda >= float(n)) {
    p->level[0] = n;
  } else {
    int d = int(lambda) + 1;
    p->levels = 2;
    p->level[0] = d - 1;
    p->level[1] = d;
    p->blend = lambda - std::floor(lambda);
  }
}

// A rho at or below switchOver magnifies from level 0, with lambda left at 0. A NaN rho fails that
// test and reaches the mipmap branch, where ChooseLevels gives level n. Filters 0 and 1 stay on
// level 0. Each chosen level scales s and t by its own size.
SamplePlan PlanSample(const TextureSetup &texture, float s, float t, float rho) {
  SamplePlan p{};
  p.s = s;
  p.t = t;
  p.rho = rho;
  p.levels = 1;
  bool mipmap = texture.filter >= 2;
  if (rho <= texture.switchOver) {
    p.magnified = true;
    p.linear = texture.magnifyLinear;
  } else if (!mipmap) {
    p.linear = texture.filter == 1;
    p.lambda = std::isfinite(rho) ? Lambda(rho) : rho;
  } else {
    p.linear = texture.filter == 3 || texture.filter == 5;
    p.lambda = std::isfinite(rho) ? Lambda(rho) : rho;
    ChooseLevels(texture, p.lambda, &p);
  }
  for (int k = 0; k < p.levels; ++k) {
    const TextureLevel &level = texture.level[p.level[k]];
    p.u[k] = s * float(level.width);
    p.v[k] = t * float(level.height);
  }
  return p;
}

// Reads each planned level, and on any failed read returns false before blending. Two levels are
// mixed by blend and truncated.
bool FetchSample(const TextureSetup &texture, const SamplePlan &plan, VideoView &view, Judge &judge,
                 Texel *out) {
  Texel level[2];
  for (int k = 0; k < plan.levels; ++k) {
    Reader reader{texture, view, judge, plan.level[k]};
    if (!SampleLevel(reader, plan.linear, plan.u[k], plan.v[k], &level[k])) return false;
  }
  if (plan.levels == 1) {
    *out = level[0];
    return true;
  }
  for (int c = 0; c < 4; ++c)
    out->c[c] = int(std::trunc(level[0].c[c] + double(level[1].c[c] - level[0].c[c]) * double(plan.blend)));
  return true;
}

// ---- pixel (as it was) ----

constexpr uint32_t kModeDither = 1u << 0, kModeBlend = 1u << 2, kModeTransparency = 1u << 8;
constexpr uint32_t kModeZTest = 1u << 20, kModeZWrite = 1u << 21;

// A colour format: bytes per pixel, and per channel A, R, G, B its width and
// lowest bit (width 0: absent).
struct ColourFormat {
  // code matches bits 16-22 of 0x8A14, and bytes is 2 or 4. Channels are ordered A, R, G, B, as in
  // Fragment.
  uint32_t code, bytes;
  int bits[4], shift[4];
};

constexpr ColourFormat kFormats[] = {
    {0x10, 2, {0, 5, 5, 5}, {0, 10, 5, 0}},   {0x11, 2, {0, 5, 6, 5}, {0, 11, 5, 0}},
    {0x12, 2, {1, 5, 5, 5}, {15, 10, 5, 0}},  {0x13, 2, {4, 4, 4, 4}, {12, 8, 4, 0}},
    {0x33, 4, {8, 8, 8, 8}, {24, 16, 8, 0}},  {0x34, 4, {0, 8, 8, 8}, {0, 16, 8, 0}},
};

const ColourFormat *FindFormat(uint32_t code) {
  for (const ColourFormat &f : kFormats)
    if (f.code == code) return &f;
  return nullptr;
}

// An absent channel adds no bits. Example: format 0x34 gives 0x00FFFFFF, so the final store always
// clears its top byte.
uint32_t ChannelMask(const ColourFormat &f) {
  uint32_t mask = 0;
  for (int c = 0; c < 4; ++c) mask |= ((1u << f.bits[c]) - 1) << f.shift[c];
  return mask;
}

// Indexed by (x & 3) + 4·(y & 3). Convert turns entry v into the rounding bias (2v + 1)/32, in
// place of 0.5, for 2-byte formats.
constexpr int kDither[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// a is the incoming value (fresh depth or source alpha) and b the stored value or reference. Code
// 0 never passes; 7 and above always pass.
bool Compare(uint32_t op, uint32_t a, uint32_t b) {
  switch (op) {
    case 0: return false;
    case 1: return a < b;
    case 2: return a == b;
    case 3: return a <= b;
    case 4: return a > b;
    case 5: return a != b;
    case 6: return a >= b;
    default: return true;
  }
}

// Little-endian in both directions, bytes 1, 2 or 4 wide.
uint32_t Load(const uint8_t *at, uint32_t bytes) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < bytes; ++i) v |= uint32_t(at[i]) << (8 * i);
  return v;
}

void Save(uint8_t *at, uint32_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

// Blend factors as fractions, channels A, R, G, B (E5).
void Factor(uint32_t code, const double s[4], const double d[4], double out[4]) {
  // Codes 4-7 use alpha for all four channels. Code 10 gives alpha 1 and colour min(source alpha,
  // 255 - destination alpha)/255.
  for (int c = 0; c < 4; ++c) {
    double v = 0;
    switch (code) {
      case 0: v = 0; break;
      case 1: v = 1; break;
      case 2: v = s[c] / 255; break;
      case 3: v = 1 - s[c] / 255; break;
      case 4: v = s[0] / 255; break;
      case 5: v = 1 - s[0] / 255; break;
      case 6: v = d[0] / 255; break;
      case 7: v = 1 - d[0] / 255; break;
      case 8: v = d[c] / 255; break;
      case 9: v = 1 - d[c] / 255; break;
      case 10: v = c == 0 ? 1 : std::min(s[0], 255 - d[0]) / 255; break;
    }
    out[c] = v;
  }
}

// Source factors 2 and 3 (source colour) are refused; destination factors stop at 7.
bool SourceFactorValid(uint32_t code) { return code <= 10 && code != 2 && code != 3; }
bool DestinationFactorValid(uint32_t code) { return code <= 7; }

struct Setup {
  uint32_t mode;
  const ColourFormat *format;
  uint64_t colourBase;
  uint32_t colourPitch, rop;
  bool zTest, zWrite;
  uint32_t zBytes, zPitch, zFunction;
  uint64_t zBase;
  double zScale;
  uint32_t alphaRef, alphaOp, sourceFactor, destinationFactor;
  bool textured;
  TextureSetup texture;
};

// Transparency bit 8 fails E9, an unknown colour format fails E6, and a depth format other than 1
// or 3 fails D2 when depth testing is on. Blend codes are checked only when blending is on. Depth
// writes require the test bit. zScale converts a point's z.
bool ReadSetup(const SiS6326Event &e, Judge &judge, Setup *s) {
  s->mode = StateWord(e, 0x8A00);
  if (s->mode & kModeTransparency) return judge.Fail("E9", "mode bit 8 (transparency) set");
  uint32_t colour = StateWord(e, 0x8A14);
  s->format = FindFormat(Bits(colour, 16, 7));
  if (s->format == nullptr) return judge.Fail("E6", "colour format 0x%X", Bits(colour, 16, 7));
  s->colourBase = StateWord(e, 0x8A18);
  s->colourPitch = Bits(colour, 0, 14);
  s->rop = Bits(colour, 24, 4);
  s->zTest = (s->mode & kModeZTest) != 0;
  s->zWrite = s->zTest && (s->mode & kModeZWrite);
  uint32_t z = StateWord(e, 0x8A04);
  uint32_t zFormat = Bits(z, 20, 2);
  if (s->zTest && zFormat != 1 && zFormat != 3) return judge.Fail("D2", "Z format %u", zFormat);
  s->zBytes = zFormat == 1 ? 2 : 4;
  s->zScale = zFormat == 1 ? 65535.0 : 2143289344.0;
  s->zPitch = Bits(z, 0, 14);
  s->zFunction = Bits(z, 16, 3);
  s->zBase = StateWord(e, 0x8A08);
  uint32_t alpha = StateWord(e, 0x8A0C);
  s->alphaRef = Bits(alpha, 16, 8);
  s->alphaOp = Bits(alpha, 24, 3);
  uint32_t blend = StateWord(e, 0x8A28);
  s->sourceFactor = Bits(blend, 24, 4);
  s->destinationFactor = Bits(blend, 28, 4);
  if (s->mode & kModeBlend) {
    if (!SourceFactorValid(s->sourceFactor))
      return judge.Fail("E5", "source blend factor code %u", s->sourceFactor);
    if (!DestinationFactorValid(s->destinationFactor))
      return judge.Fail("E5", "destination blend factor code %u", s->destinationFactor);
  }
  s->textured = Textured(e.value);
  return !s->textured || ReadTextureSetup(e, judge, &s->texture);
}

// Offsets are from each surface's base: row times pitch plus column times pixel size.
uint64_t ColourOffset(const Setup &s, const Fragment &f) {
  return s.colourBase + uint64_t(f.y) * s.colourPitch + uint64_t(f.x) * s.format->bytes;
}

uint64_t ZOffset(const Setup &s, const Fragment &f) {
  return s.zBase + uint64_t(f.y) * s.zPitch + uint64_t(f.x) * s.zBytes;
}

// The pixel word for channels in [0, 255] at pixel (x, y) (E6).
uint32_t Convert(const Setup &s, const double channel[4], int x, int y) {
  const ColourFormat &f = *s.format;
  bool dither = (s.mode & kModeDither) && f.bytes == 2;
  double k = dither ? (2.0 * kDither[(x & 3) + 4 * (y & 3)] + 1.0) / 32.0 : 0.5;
  uint32_t word = 0;
  for (int c = 0; c < 4; ++c) {
    if (f.bits[c] == 0) continue;
    double top = double((1u << f.bits[c]) - 1);
    double v = std::trunc(channel[c] * top / 255.0 + k);
    word |= uint32_t(std::min(top, v)) << f.shift[c];
  }
  return word;
}


// The primitive is walked twice. The first walk counts covered pixels and checks every colour,
// depth and texel address, so any stray address returns -1 with nothing drawn. The second, quiet
// walk shades, tests and stores. Only pixels that pass both the alpha and depth tests count as
// written.
long ExecutePrimitive(const SiS6326Event &e, VideoView &view, Judge &judge, uint32_t *covered) {
  *covered = 0;
  Setup s;
  if (!ReadSetup(e, judge, &s)) return -1;
  // Every address first: a primitive that strays outside a live surface draws nothing.
  bool stray = false;
  bool known = RasterPrimitive(e, judge, [&](const Fragment &f) {
    ++*covered;
    if (!view.At(ColourOffset(s, f), s.format->bytes))
      stray = !judge.Fail("A6", "pixel (%d, %d) at colour offset 0x%llX lies in no live surface", f.x,
                          f.y, (unsigned long long)ColourOffset(s, f));
    else if (s.zTest && !view.At(ZOffset(s, f), s.zBytes))
      stray = !judge.Fail("A6", "pixel (%d, %d) at Z offset 0x%llX lies in no live surface", f.x, f.y,
                          (unsigned long long)ZOffset(s, f));
    else if (s.textured) {
      Texel texel;
      stray = !FetchSample(s.texture, PlanSample(s.texture, f.s, f.t, f.rho), view, judge, &texel);
    }
    return !stray;
  });
  if (!known || stray) return -1;
  const ColourFormat &format = *s.format;
  uint32_t channels = ChannelMask(format);
  long written = 0;
  // Quiet, so the order checks are skipped and nothing is recorded twice on the second walk.
  Judge quiet{judge.position, true, false};
  RasterPrimitive(e, quiet, [&](const Fragment &f) {
    double src[4] = {f.a, f.r, f.g, f.b};
    // Clamping here is what limits a line's colour past its second vertex to 0-255 per channel.
    for (double &c : src) c = std::min(255.0, std::max(0.0, c));
    if (s.textured) {
      Texel texel;
      FetchSample(s.texture, PlanSample(s.texture, f.s, f.t, f.rho), view, quiet, &texel);
      ApplyEnvironment(s.texture, texel, src);
    }
    if ((s.mode & kModeAlphaTest) && !Compare(s.alphaOp, uint32_t(std::floor(src[0] + 0.5)), s.alphaRef))
      return true;
    if (s.zTest) {
      uint8_t *zAt = view.At(ZOffset(s, f), s.zBytes);
      uint32_t stored = Load(zAt, s.zBytes);
      // Example: a point with z = 0.5 on 16-bit depth stores floor(0.5·65535) = 32767.
      uint32_t fresh = f.exact ? f.depth : uint32_t(std::floor(f.z * s.zScale));
      // A tie window of 2 for 16-bit depth and 8192 for 32-bit; only point depths are checked
      // against it.
      const uint32_t near = s.zBytes == 2 ? 2u * 1u : 2u * (1u << 12);
      // A triangle's or line's depth is exact; its test ties only with a value
      // a point stored, which a primitive drawn alone never meets.
      if (!f.exact && (fresh > stored ? fresh - stored : stored - fresh) <= near) NoteDepthTie(f.x, f.y);
      if (!Compare(s.zFunction, fresh, stored)) return true;
      if (s.zWrite) Save(zAt, fresh, s.zBytes);
    }
    uint8_t *at = view.At(ColourOffset(s, f), format.bytes);
    uint32_t current = Load(at, format.bytes);
    if (s.mode & kModeBlend) {
      double dst[4];
      for (int c = 0; c < 4; ++c) {
        if (format.bits[c] == 0) {
          dst[c] = c == 0 ? 255.0 : 0.0;
          continue;
        }
        uint32_t top = (1u << format.bits[c]) - 1;
        // Stored fields are expanded back to 0-255. An absent alpha reads as 255 and an absent
        // colour as 0.
        dst[c] = double((current >> format.shift[c]) & top) * 255.0 / double(top);
      }
      double fs[4], fd[4];
      Factor(s.sourceFactor, src, dst, fs);
      Factor(s.destinationFactor, src, dst, fd);
      for (int c = 0; c < 4; ++c) src[c] = std::min(255.0, src[c] * fs[c] + dst[c] * fd[c]);
    }
    uint32_t word = Convert(s, src, f.x, f.y);
    uint32_t result = 0;
    // The four rop bits select minterms of (word, current). Example: rop 12 (4 | 8) stores word
    // alone, and rop 10 keeps current.
    if (s.rop & 1) result |= ~word & ~current;
    if (s.rop & 2) result |= ~word & current;
    if (s.rop & 4) result |= word & ~current;
    if (s.rop & 8) result |= word & current;
    Save(at, result & channels, format.bytes);
    ++written;
    return true;
  });
  return written;
}


}  // namespace

// Installs the context only for this call, so Judge and VideoView can reach the memory and
// outcome.
Outcome Execute(const SiS6326Event &e, uint32_t position, Memory &memory, bool orderedVertices) {
  Outcome outcome;
  gContext = {&memory, orderedVertices, &outcome};
  VideoView view;
  Judge judge{position, false, false};
  outcome.written = ExecutePrimitive(e, view, judge, &outcome.covered);
  gContext = {};
  return outcome;
}

// The clip is narrowed to the one pixel, so the raster visits at most that pixel. Column or row
// 8191 is refused because the exclusive end would not fit in 13 bits.
bool TextureSample(const SiS6326Event &e, int column, int row, SiS6326TextureSample *sample) {
  Judge quiet{0, true, false};
  TextureSetup texture;
  if (!ReadTextureSetup(e, quiet, &texture)) return false;
  if (!ClipOf(e).Holds(column, row) || column >= 8191 || row >= 8191) return false;
  SiS6326Event one = e;
  one.state[(0x8A30 - SIS6326_3D_FIRST) / 4] = uint32_t(row) << 13 | uint32_t(row + 1);
  one.state[(0x8A34 - SIS6326_3D_FIRST) / 4] = uint32_t(column) << 13 | uint32_t(column + 1);
  bool found = false;
  RasterPrimitive(one, quiet, [&](const Fragment &f) {
    if (f.x != column || f.y != row) return true;
    const SamplePlan p = PlanSample(texture, f.s, f.t, f.rho);
    *sample = {p.s, p.t, p.rho, p.lambda, texture.switchOver, texture.filter, p.magnified, p.linear,
               uint32_t(p.levels), {uint32_t(p.level[0]), uint32_t(p.level[1])}, p.blend,
               {p.u[0], p.u[1]}, {p.v[0], p.v[1]}};
    found = true;
    // Returning false stops the walk once the pixel's sample is taken.
    return false;
  });
  return found;
}


}  // namespace modelref
