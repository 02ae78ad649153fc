// Internal: the SiS 6326 drawing model's coverage made ready to walk. A
// primitive is prepared once (every check of its rules made, the violation
// judged) and then walked as often as needed: a triangle as spans of the
// rows it covers with the planes of its attributes, a line pixel by pixel,
// a point as its one fragment.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "platform/sis6326/sis6326_model_exact.h"
#include "platform/sis6326/sis6326_model_internal.h"
#include "platform/sis6326/sis6326_model_texture.h"

namespace platform {

// Pixels first to last (inclusive) of row y, inside the clip rectangle.
struct Span {
  int y, first, last;
};

// A triangle's spans in raster order, with the pixels they hold and the
// columns they reach; the room is kept from one triangle to the next.
struct SpanList {
  std::vector<Span> room;
  size_t count = 0;
  uint32_t pixels = 0;
  int first = 0, last = -1;

  void Clear() {
    count = 0;
    pixels = 0;
    first = INT32_MAX;
    last = INT32_MIN;
  }
  // Room for n more spans at the end.
  Span *Reserve(size_t n) {
    if (room.size() < count + n) room.resize(count + n);
    return room.data() + count;
  }
  const Span *begin() const { return room.data(); }
  const Span *end() const { return room.data() + count; }
  bool empty() const { return count == 0; }
};

// A plane through three values over buffer coordinates. At is evaluated as
// its two halves, a column's part and a row's, added: tables of the column
// parts give each pixel's value with one addition, to the last bit.
struct Plane {
  double v0, dx, dy, x0, y0;
  double Column(double x) const { return v0 + dx * (x - x0); }
  double Row(double y) const { return dy * (y - y0); }
  double At(double x, double y) const { return Column(x) + Row(y); }
};

// A triangle's attributes (C1, E2, F3, F4): colour channels, and for
// textured triangles A = S·Q, B = T·Q, C = Q and the level-of-detail term.
enum PlaneIndex { kPlaneA, kPlaneR, kPlaneG, kPlaneB, kPlaneS, kPlaneT, kPlaneQ, kPlaneTerm, kPlanes };

// The Z scale S of the two formats (D2).
constexpr uint32_t kDepthScale16 = 0xFFFF0000u, kDepthScale32 = 0x7FC00000u;

// The value a triangle's depth test compares and stores for the plane's word
// p (D2): a word above S is an underflow below 0 when it lies in the upper
// half of the words above S, else past the far end.
inline uint32_t StoredDepth(uint32_t p, uint32_t scale) {
  if (p > scale) p = p - scale > ~scale / 2 ? 0 : scale;
  return scale == kDepthScale16 ? p >> 16 : p;
}

// A triangle's depth (D2): an integer plane of whole depth units, stepped
// from pixel to pixel with wrapping 32-bit adds.
struct DepthPlane {
  uint32_t origin;  // the word at pixel (0, 0), mod 2^32
  uint32_t dx, dy;  // its steps along a row and down a column
  uint32_t scale;   // S

  uint32_t Word(int i, int j) const { return origin + uint32_t(i) * dx + uint32_t(j) * dy; }
  uint32_t At(int i, int j) const { return StoredDepth(Word(i, j), scale); }
};

// The plane of the triangle with vertices v at scale S, made from the
// vertex words alone.
DepthPlane DepthPlaneOf(const ChipVertex v[3], uint32_t scale);

// A line's depth (D2): an integer run of whole depth units along its major
// axis, stepped from pixel to pixel with wrapping 32-bit adds; a pixel whose
// centre lies beyond an end takes that end's word.
struct DepthRun {
  uint32_t origin;  // the word at major index 0, mod 2^32
  uint32_t step;    // its step a pixel along the major axis
  uint32_t scale;   // S
  int low, high;              // the pixels whose centres lie between the ends
  uint32_t lowEnd, highEnd;   // the ends' words

  uint32_t Word(int s) const { return s < low ? lowEnd : s > high ? highEnd : origin + uint32_t(s) * step; }
  uint32_t At(int s) const { return StoredDepth(Word(s), scale); }
};

// The run of the line with ends v along the major axis at scale S, made
// from the vertex words alone.
DepthRun DepthRunOf(const ChipVertex v[2], bool yMajor, uint32_t scale);

// A pixel's rho from the term plane's value and q there: the term over q²,
// squared (F4).
inline float RhoOf(double term, double q) {
  const double scale = term / (q * q);
  return NarrowFloat(scale * scale);
}

struct TrianglePlanes {
  Plane plane[kPlanes];
  DepthPlane depth;
  bool textured;
};

// The fragment at pixel (i, j) given each plane's value there.
inline Fragment FragmentOf(int i, int j, const double v[kPlanes], uint32_t depth, bool textured) {
  Fragment f = {i, j, v[kPlaneA], v[kPlaneR], v[kPlaneG], v[kPlaneB], depth};
  if (textured) {
    const double q = v[kPlaneQ];
    f.s = NarrowFloat(v[kPlaneS] / q);
    f.t = NarrowFloat(v[kPlaneT] / q);
    f.rho = RhoOf(v[kPlaneTerm], q);
  }
  return f;
}

// False, judged, for a triangle no rule defines (B1, B4, C1, D2, F3).
// `spans` gets the covered pixels by B2 and B3 in raster order; the planes
// are made only when some pixel is covered.
bool PrepareTriangle(const SiS6326Event &e, Judge &judge, SpanList *spans, TrianglePlanes *planes);

// A line by B6, B7 and C2: pixel k of `count` lies at major index
// start + k·d; its minor index is floor((minorBase + q) / 2^24) with q the
// exact quotient `minor` stepped along the line.
struct LineWalk {
  ChipVertex v[2];
  bool yMajor;
  int d;
  double start, m1, m2, length;
  long count;
  long kFirst, kEnd;  // the pixels that lie inside the clip rectangle
  bool stipple;
  uint32_t pattern, repeat;
  ClipBox clip;
  bool exact;                 // false when the major ends meet on the grid
  int64_t minorBase;          // the first end's minor coordinate, in units
  ExactStep minor;            // floor(Δminor·(major - M1) / Δmajor), in units
  double n1, n2;              // for the estimate when !exact
  DepthRun depth;             // D2
};

bool PrepareLine(const SiS6326Event &e, Judge &judge, LineWalk *line);
// A minor index the exact quotient cannot give (the major ends meet on the grid).
double LineMinorEstimate(const LineWalk &line, double s);

// The value a point's depth test compares and stores for z in [0, 1] (D2):
// z × scale lies below 2^31, so truncation is floor.
inline uint32_t PointDepth(double z, double scale) { return uint32_t(int(z * scale)); }
inline double PointDepthScale(const SiS6326Event &e) { return Depth16(e) ? 65535.0 : 2143289344.0; }

// Pixel k of the line after pixels 0 to k - 1 were walked.
template <class Visit>
bool WalkLine(LineWalk line, Visit &&visit) {
  const LineWalk &l = line;
  for (long k = l.kFirst; k < l.kEnd; ++k, line.minor.Next()) {
    if (l.stipple && !((l.pattern >> 16) >> ((uint32_t(k) / l.repeat) % 16) & 1)) continue;
    double s = l.start + double(k) * l.d;
    double minor = l.exact ? double(FloorPixel(l.minorBase + l.minor.q)) : LineMinorEstimate(l, s);
    int i = int(l.yMajor ? minor : s), j = int(l.yMajor ? s : minor);
    if (!l.clip.Holds(i, j)) continue;
    double c = double(k) / l.length;
    const ChipVertex *v = l.v;
    if (!visit(Fragment{i, j, v[0].a + c * (v[1].a - v[0].a), v[0].r + c * (v[1].r - v[0].r),
                        v[0].g + c * (v[1].g - v[0].g), v[0].b + c * (v[1].b - v[0].b),
                        l.depth.At(l.yMajor ? j : i)}))
      return false;
  }
  return true;
}

// A point by B5 and C3: *inside is false when the clip rectangle leaves it out.
bool PreparePoint(const SiS6326Event &e, Judge &judge, Fragment *point, bool *inside);

// Any primitive by its command, prepared.
struct Coverage {
  enum Kind { kTriangle, kLine, kPoint } kind;
  SpanList *spans;  // triangles: the caller's
  TrianglePlanes planes;
  LineWalk line;
  Fragment point;
  bool pointInside;
};

bool PrepareCoverage(const SiS6326Event &e, Judge &judge, SpanList *spans, Coverage *coverage);

// Room a primitive's walk reuses from one primitive to the next.
struct RasterScratch {
  SpanList spans;
  std::vector<double> columns;
  size_t colourHint = 0, zHint = 0;  // where the last colour and Z bytes were found live
  TieRecord ties;
};

// Every fragment of a prepared primitive in order; false when visit stopped.
template <class Visit>
bool ForEachFragment(const Coverage &c, Visit &&visit) {
  switch (c.kind) {
    case Coverage::kTriangle:
      for (const Span &span : *c.spans) {
        double v[kPlanes];
        for (int i = span.first; i <= span.last; ++i) {
          for (int k = 0; k < kPlanes; ++k) v[k] = c.planes.plane[k].At(i + 0.5, span.y + 0.5);
          if (!visit(FragmentOf(i, span.y, v, c.planes.depth.At(i, span.y), c.planes.textured))) return false;
        }
      }
      return true;
    case Coverage::kLine: return WalkLine(c.line, visit);
    case Coverage::kPoint: return !c.pointInside || visit(c.point);
  }
  return true;
}

}  // namespace platform
