// The SiS 6326 drawing model: a primitive executed. Every byte it would
// touch is checked first, a span at a time where a span lies in one surface,
// so that a primitive straying outside the live surfaces draws nothing (A6);
// then its fragments go through the pipeline in a walk made for the state
// the primitive decides: textured or not, depth-tested or not, blended or
// not, or one colour throughout.
#include <algorithm>
#include <cmath>

#include "platform/sis6326/sis6326_model_internal.h"
#include "platform/sis6326/sis6326_model_pixel.h"
#include "platform/sis6326/sis6326_model_raster.h"

namespace platform {
namespace {

// A triangle's planes as a table of their column parts over the columns its
// spans reach, column by column, and the row parts of the row being walked:
// each plane's value at a pixel is one addition, the same as Plane::At. Its
// depth plane steps by itself (DepthRun).
struct PlaneTable {
  const TrianglePlanes *planes = nullptr;
  const Plane *plane = nullptr;
  const double *columns = nullptr;  // column c's planes at columns[c * kPlanes + k]
  int from = 0;                     // the first column

  void Build(const TrianglePlanes &p, const bool use[kPlanes], int first, int last, std::vector<double> &store) {
    planes = &p;
    plane = p.plane;
    from = first;
    const size_t width = size_t(last - first + 1);
    if (store.size() < width * kPlanes) store.resize(width * kPlanes);
    double *out = store.data();
    columns = out;
    for (int k = 0; k < kPlanes; ++k) {
      if (!use[k]) continue;
      const Plane plane = p.plane[k];  // a copy: the stores below cannot change it
      double x = first + 0.5;
      for (size_t i = 0; i < width; ++i, x += 1.0) out[i * kPlanes + k] = plane.Column(x);
    }
  }
  // The row parts of the planes a walk reads.
  template <bool kColour, bool kTextured>
  void Row(int j, double row[kPlanes]) const {
    const double y = j + 0.5;
    if (kColour) {
      row[kPlaneA] = plane[kPlaneA].Row(y);
      row[kPlaneR] = plane[kPlaneR].Row(y);
      row[kPlaneG] = plane[kPlaneG].Row(y);
      row[kPlaneB] = plane[kPlaneB].Row(y);
    }
    if (kTextured) {
      row[kPlaneS] = plane[kPlaneS].Row(y);
      row[kPlaneT] = plane[kPlaneT].Row(y);
      row[kPlaneQ] = plane[kPlaneQ].Row(y);
      row[kPlaneTerm] = plane[kPlaneTerm].Row(y);
    }
  }
  // Column x's planes.
  const double *Column(int x) const { return columns + size_t(x - from) * kPlanes; }
};

// The texture terms of a pixel (F3, F4) from its column's planes and the
// row's parts.
struct TextureTerms {
  float s, t, rho;
};

inline TextureTerms TermsAt(const double *column, const double row[kPlanes]) {
  const double q = column[kPlaneQ] + row[kPlaneQ];
  return {NarrowFloat((column[kPlaneS] + row[kPlaneS]) / q), NarrowFloat((column[kPlaneT] + row[kPlaneT]) / q),
          RhoOf(column[kPlaneTerm] + row[kPlaneTerm], q)};
}

// A span's depth from its first pixel on (D2): the plane's word stepped by
// one wrapping add a pixel.
struct DepthRun {
  uint32_t word, step;

  DepthRun(const DepthPlane &plane, const Span &span) : word(plane.Word(span.first, span.y)), step(plane.dx) {}
  // The next pixel's value at the plane's scale.
  uint32_t Next(uint32_t scale) {
    const uint32_t w = word;
    word += step;
    return StoredDepth(w, scale);
  }
};

// The texel reads of the fragment at (s, t, rho) cannot fail when every
// texel is live and s and t are finite and small enough that s × w and
// t × h are (w, h <= 2^15); else the sampler decides, judged.
constexpr float kSafeCoordinate = 1.2676506e30f;  // 2^100

inline bool TexelsFine(const Setup &s, bool texelsLive, float sc, float tc, float rho, VideoView &view,
                       Judge &judge) {
  if (texelsLive && std::fabs(sc) <= kSafeCoordinate && std::fabs(tc) <= kSafeCoordinate) return true;
  CheckedTexels reader{s.texture, view, judge};
  Texel texel;
  return Fetch(s.texture, PlanSample(s.texture, sc, tc, rho), reader, &texel);
}

bool ColourStray(const Setup &s, int x, int y, Judge &judge) {
  return !judge.Fail("A6", "pixel (%d, %d) at colour offset 0x%llX lies in no live surface", x, y,
                     (unsigned long long)ColourOffset(s, x, y));
}

bool ZStray(const Setup &s, int x, int y, Judge &judge) {
  return !judge.Fail("A6", "pixel (%d, %d) at Z offset 0x%llX lies in no live surface", x, y,
                     (unsigned long long)ZOffset(s, x, y));
}

// Whether q is 1 at every pixel: its plane runs through 1, 1, 1.
bool QIsOne(const TrianglePlanes &planes) {
  const Plane &q = planes.plane[kPlaneQ];
  return q.v0 == 1.0 && q.dx == 0.0 && q.dy == 0.0;
}

// Whether s and t are safe (kSafeCoordinate) at a pixel where q is 1.
inline bool SafeAt(const double *column, const double row[kPlanes]) {
  return std::fabs(NarrowFloat(column[kPlaneS] + row[kPlaneS])) <= kSafeCoordinate &&
         std::fabs(NarrowFloat(column[kPlaneT] + row[kPlaneT])) <= kSafeCoordinate;
}

// Whether bytes [first, end) of local memory lie in one live surface.
bool RangeLive(VideoView &view, uint64_t first, uint64_t end, size_t *hint) {
  return end - first < (uint64_t(1) << 32) && view.At(first, uint32_t(end - first), VideoPool::kLocal, hint);
}

// Every address of a triangle's spans, in raster order: false, judged, at
// the first fragment whose colour, Z or texel bytes lie in no live surface.
// Bytes from the first row's first column to the last row's last lie in one
// surface mostly: then every span's do.
bool CheckSpans(const Setup &s, const SpanList &spans, PlaneTable &table, VideoView &view, Judge &judge,
                uint32_t *covered, RasterScratch &scratch) {
  size_t &colourHint = scratch.colourHint, &zHint = scratch.zHint;
  const uint32_t bytes = s.format->bytes;
  const int top = spans.begin()->y, bottom = (spans.end() - 1)->y, first = spans.first, last = spans.last;
  const bool allColour = RangeLive(view, ColourOffset(s, first, top), ColourOffset(s, last + 1, bottom), &colourHint);
  const bool allZ = !s.zTest || RangeLive(view, ZOffset(s, first, top), ZOffset(s, last + 1, bottom), &zHint);
  if (allColour && allZ && !s.textured) {
    *covered = spans.pixels;
    return true;
  }
  const bool texelsLive = s.textured && TexelsLive(s.texture, view), qIsOne = s.textured && QIsOne(*table.planes);
  for (const Span &span : spans) {
    const int j = span.y;
    const uint32_t n = uint32_t(span.last - span.first + 1);
    const bool colourLive =
        allColour || view.At(ColourOffset(s, span.first, j), n * bytes, VideoPool::kLocal, &colourHint);
    const bool zLive = allZ || view.At(ZOffset(s, span.first, j), n * s.zBytes, VideoPool::kLocal, &zHint);
    if (colourLive && zLive && !s.textured) {
      *covered += n;
      continue;
    }
    double row[kPlanes] = {};
    if (s.textured) table.Row<false, true>(j, row);
    // With q 1 throughout, s and t along a row are rounded values of a
    // linear function, so they run monotonically from one end of the span
    // to the other: when both ends are safe, every pixel between is.
    if (colourLive && zLive && texelsLive && qIsOne && SafeAt(table.Column(span.first), row) &&
        SafeAt(table.Column(span.last), row)) {
      *covered += n;
      continue;
    }
    for (int i = span.first; i <= span.last; ++i) {
      ++*covered;
      if (!colourLive && !view.At(ColourOffset(s, i, j), bytes, VideoPool::kLocal, &colourHint))
        return !ColourStray(s, i, j, judge);
      if (!zLive && !view.At(ZOffset(s, i, j), s.zBytes, VideoPool::kLocal, &zHint)) return !ZStray(s, i, j, judge);
      if (s.textured) {
        const double *column = table.Column(i), q = qIsOne ? 1.0 : column[kPlaneQ] + row[kPlaneQ];
        const float sc = NarrowFloat((column[kPlaneS] + row[kPlaneS]) / q);
        const float tc = NarrowFloat((column[kPlaneT] + row[kPlaneT]) / q);
        if (!(texelsLive && std::fabs(sc) <= kSafeCoordinate && std::fabs(tc) <= kSafeCoordinate) &&
            !TexelsFine(s, false, sc, tc, TermsAt(column, row).rho, view, judge))
          return false;
      }
    }
  }
  return true;
}

// Where the rows of a buffer lie, held by value for a walk.
struct Rows {
  uint8_t *local;
  uint32_t base, pitch, bytes;

  // Pixel (x, y): its offset was found live, so it is below 2^32 and its
  // arithmetic may wrap.
  uint8_t *At(int x, int y) const { return local + (base + uint32_t(y) * pitch + uint32_t(x) * bytes); }
};

Rows ColourRows(const Setup &s, uint8_t *local) {
  return {local, uint32_t(s.colourBase), s.colourPitch, s.format->bytes};
}
Rows ZRows(const Setup &s, uint8_t *local) { return {local, uint32_t(s.zBase), s.zPitch, s.zBytes}; }

// The spans through the pipeline; the pixels written.
template <bool kTextured, bool kDepth, bool kBlend>
long DrawSpans(const Setup &s, const Pipe &pipe, const SpanList &spans, const PlaneTable &table,
               const VideoView &view) {
  const Pipe p = pipe;
  const Rows colourRows = ColourRows(s, p.local), zRows = ZRows(s, p.local);
  KnownTexels texels(kTextured ? &s.texture : nullptr, view);
  const DepthPlane &plane = table.planes->depth;
  long written = 0;
  for (const Span &span : spans) {
    const int j = span.y;
    double row[kPlanes];
    table.Row<true, kTextured>(j, row);
    const double *round = p.round + 4 * (j & 3);
    uint8_t *colour = colourRows.At(span.first, j);
    uint8_t *z = kDepth ? zRows.At(span.first, j) : nullptr;
    DepthRun depth(plane, span);
    const double *column = table.Column(span.first);
    for (int i = span.first; i <= span.last; ++i, column += kPlanes, colour += p.format.bytes) {
      uint8_t *zAt = z;
      uint32_t fresh = 0;
      if (kDepth) z += p.zBytes, fresh = depth.Next(plane.scale);
      double src[4] = {Clamp255(column[kPlaneA] + row[kPlaneA]), Clamp255(column[kPlaneR] + row[kPlaneR]),
                       Clamp255(column[kPlaneG] + row[kPlaneG]), Clamp255(column[kPlaneB] + row[kPlaneB])};
      if (kTextured) {
        const TextureTerms x = TermsAt(column, row);
        Texel texel;
        Fetch(*p.texture, PlanSample(*p.texture, x.s, x.t, x.rho), texels, &texel);
        ApplyEnvironment(*p.texture, texel, src);
      }
      if (p.alphaTest && !AlphaPasses(p.alphaOp, src[0], p.alphaRef)) continue;
      if (kDepth && !ExactDepthPasses(p, fresh, i, j, zAt)) continue;
      Store<kBlend>(p, src, round[i & 3], colour);
      ++written;
    }
  }
  return written;
}

// Scalar arithmetic in the low half of vector registers, so that no value
// moves between the halves: a plane at a pixel (its column's part plus the
// row's) clamped into [0, top] as ClampFromZero does, and a channel's field.
inline __m128d PlaneAt(const double *column, __m128d row, __m128d top, __m128d zero) {
  return _mm_min_sd(_mm_max_sd(_mm_add_sd(_mm_load_sd(column), row), zero), top);
}

// The field is never above top, so it needs no clamp: the channel is at most
// 255, where channel × top / 255 is top exactly, and k is below 1 (31/32 at
// most).
inline uint32_t FieldOf(__m128d channel, double top, __m128d k) {
  return uint32_t(_mm_cvttsd_si32(_mm_add_sd(_mm_div_sd(_mm_mul_sd(channel, _mm_set_sd(top)), _mm_set_sd(255.0)), k)));
}

// The same for red and green at once, one in each half: each half's
// arithmetic is the scalar one's, to the last bit.
inline __m128i RedGreenFields(const double *column, __m128d row, __m128d top, __m128d k, __m128d zero) {
  const __m128d top255 = _mm_set1_pd(255.0);
  const __m128d channel = _mm_min_pd(_mm_max_pd(_mm_add_pd(_mm_loadu_pd(column), row), zero), top255);
  return _mm_cvttpd_epi32(_mm_add_pd(_mm_div_pd(_mm_mul_pd(channel, top), top255), k));
}

// Untextured, unblended spans with no alpha test and the copying raster
// operation, walked for one colour format and one depth element (kZBytes 0:
// no depth test), so that every field of either is a constant. A colour is
// made only for a fragment that passed the depth test.
template <int kFormat, uint32_t kZBytes, bool kZWrite>
long PlainSpans(const Setup &s, const Pipe &pipe, const SpanList &spans, const PlaneTable &table) {
  constexpr ColourFormat f = kColourFormats[kFormat];
  constexpr uint32_t kChannels = ChannelMask(f);
  constexpr bool kDepth = kZBytes != 0;
  constexpr uint32_t kScale = kZBytes == 2 ? kDepthScale16 : kDepthScale32;
  constexpr uint32_t kNear = kZBytes == 2 ? 2u * 1u : 2u * (1u << 12);
  constexpr double kTop[4] = {double((1u << f.bits[0]) - 1), double((1u << f.bits[1]) - 1),
                              double((1u << f.bits[2]) - 1), double((1u << f.bits[3]) - 1)};
  const uint32_t function = pipe.zFunction;
  const TieRecord ties = pipe.ties;
  const bool anyLoose = pipe.anyLoose;
  const DepthPlane &plane = table.planes->depth;
  static_assert(kPlaneG == kPlaneR + 1, "red and green planes side by side");
  const double *const rounding = pipe.roundPairs;
  const Rows colourRows = ColourRows(s, pipe.local), zRows = ZRows(s, pipe.local);
  const __m128d top255 = _mm_set_sd(255.0);
  const __m128d topRedGreen = _mm_set_pd(kTop[2], kTop[1]);
  // Made once and kept opaque, so that the compiler keeps it (or reads it
  // from its slot) instead of clearing a register for each use.
  __m128d zero = _mm_setzero_pd();
  __asm__("" : "+x"(zero));
  long written = 0;
  for (const Span &span : spans) {
    const int j = span.y;
    double rows[kPlanes];
    table.Row<true, false>(j, rows);
    const __m128d a = _mm_set_sd(rows[kPlaneA]), rg = _mm_set_pd(rows[kPlaneG], rows[kPlaneR]),
                  b = _mm_set_sd(rows[kPlaneB]);
    const double *round = rounding + 8 * (j & 3);
    uint8_t *colour = colourRows.At(span.first, j);
    uint8_t *depth = kDepth ? zRows.At(span.first, j) : nullptr;
    DepthRun run(plane, span);
    const double *column = table.Column(span.first);
    const int end = span.last;  // the stores below could otherwise reach the span
    for (int i = span.first; i <= end; ++i, column += kPlanes, colour += f.bytes, depth += kZBytes) {
      if (kDepth) {
        const uint32_t stored = Load(depth, kZBytes), fresh = run.Next(kScale);
        // A tie only against a value a point stored (T4).
        if (anyLoose && fresh - stored + kNear <= 2 * kNear && ties.Loose(i, j)) ties.Note(i, j);
        if (!Compare(function, fresh, stored)) continue;
        if (kZWrite) {
          Save(depth, fresh, kZBytes);
          if (anyLoose) ties.Tighten(i, j);
        }
      }
      const __m128d k = _mm_load_pd(round + 2 * (i & 3));
      const __m128i redGreen = RedGreenFields(column + kPlaneR, rg, topRedGreen, k, zero);
      uint32_t word = uint32_t(_mm_cvtsi128_si32(redGreen)) << f.shift[1] |
                      uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(redGreen, 4))) << f.shift[2] |
                      FieldOf(PlaneAt(column + kPlaneB, b, top255, zero), kTop[3], k) << f.shift[3];
      if constexpr (f.bits[0] != 0) word |= FieldOf(PlaneAt(column + kPlaneA, a, top255, zero), kTop[0], k) << f.shift[0];
      Save(colour, word & kChannels, f.bytes);
      ++written;
    }
  }
  return written;
}

using SpanWalk = long (*)(const Setup &, const Pipe &, const SpanList &, const PlaneTable &);

template <uint32_t kZBytes, bool kZWrite>
constexpr SpanWalk kPlainWalks[kColourFormatCount] = {
    PlainSpans<0, kZBytes, kZWrite>, PlainSpans<1, kZBytes, kZWrite>, PlainSpans<2, kZBytes, kZWrite>,
    PlainSpans<3, kZBytes, kZWrite>, PlainSpans<4, kZBytes, kZWrite>, PlainSpans<5, kZBytes, kZWrite>,
};

// Textured spans whose every fragment samples level 0 alike, whatever its
// level of detail: filter 0 or 1 with the same filter for magnification.
// Rho then decides nothing, and without perspective q is 1 at every pixel
// (a plane through 1, 1, 1), so s and t are their planes' values.
template <bool kLinear, bool kPerspective, bool kDepth, bool kBlend>
long Level0Spans(const Setup &s, const Pipe &pipe, const SpanList &spans, const PlaneTable &table,
                 const VideoView &view) {
  const Pipe p = pipe;
  const TextureSetup &texture = s.texture;
  const Rows colourRows = ColourRows(s, p.local), zRows = ZRows(s, p.local);
  const TextureLevel &level = texture.level[0];
  const LiveLevel live = {view.Base(level.pool) + uint32_t(level.address), uint32_t(level.pitch), level.width,
                          level.height, texture.repeatS, texture.repeatT};
  const float width = float(level.width), height = float(level.height);
  const DepthPlane &plane = table.planes->depth;
  long written = 0;
  for (const Span &span : spans) {
    const int j = span.y;
    double row[kPlanes];
    table.Row<true, true>(j, row);
    const double *round = p.round + 4 * (j & 3);
    uint8_t *colour = colourRows.At(span.first, j);
    uint8_t *z = kDepth ? zRows.At(span.first, j) : nullptr;
    DepthRun depth(plane, span);
    const double *column = table.Column(span.first);
    for (int i = span.first; i <= span.last; ++i, column += kPlanes, colour += p.format.bytes) {
      uint8_t *zAt = z;
      uint32_t fresh = 0;
      if (kDepth) z += p.zBytes, fresh = depth.Next(plane.scale);
      double src[4] = {Clamp255(column[kPlaneA] + row[kPlaneA]), Clamp255(column[kPlaneR] + row[kPlaneR]),
                       Clamp255(column[kPlaneG] + row[kPlaneG]), Clamp255(column[kPlaneB] + row[kPlaneB])};
      double a = column[kPlaneS] + row[kPlaneS], b = column[kPlaneT] + row[kPlaneT];
      if (kPerspective) {
        const double q = column[kPlaneQ] + row[kPlaneQ];
        a /= q;
        b /= q;
      }
      const float u = NarrowFloat(a) * width, v = NarrowFloat(b) * height;
      ApplyEnvironment(texture, kLinear ? Bilinear(live, u, v) : Nearest(live, u, v), src);
      if (p.alphaTest && !AlphaPasses(p.alphaOp, src[0], p.alphaRef)) continue;
      if (kDepth && !ExactDepthPasses(p, fresh, i, j, zAt)) continue;
      Store<kBlend>(p, src, round[i & 3], colour);
      ++written;
    }
  }
  return written;
}

using TexturedWalk = long (*)(const Setup &, const Pipe &, const SpanList &, const PlaneTable &, const VideoView &);

// By linear, perspective, depth and blend.
constexpr TexturedWalk kLevel0Walks[16] = {
    Level0Spans<false, false, false, false>, Level0Spans<false, false, false, true>,
    Level0Spans<false, false, true, false>,  Level0Spans<false, false, true, true>,
    Level0Spans<false, true, false, false>,  Level0Spans<false, true, false, true>,
    Level0Spans<false, true, true, false>,   Level0Spans<false, true, true, true>,
    Level0Spans<true, false, false, false>,  Level0Spans<true, false, false, true>,
    Level0Spans<true, false, true, false>,   Level0Spans<true, false, true, true>,
    Level0Spans<true, true, false, false>,   Level0Spans<true, true, false, true>,
    Level0Spans<true, true, true, false>,    Level0Spans<true, true, true, true>,
};

// One colour throughout (untextured, unblended, constant planes): its pixel
// word by dither cell, made once.
template <bool kDepth>
long FillSpans(const Setup &s, const Pipe &pipe, const SpanList &spans, const PlaneTable &table,
               const uint32_t word[16]) {
  const Pipe p = pipe;
  const Rows colourRows = ColourRows(s, p.local), zRows = ZRows(s, p.local);
  const DepthPlane &plane = table.planes->depth;
  long written = 0;
  for (const Span &span : spans) {
    const int j = span.y;
    const uint32_t *cells = word + 4 * (j & 3);
    uint8_t *colour = colourRows.At(span.first, j);
    uint8_t *z = kDepth ? zRows.At(span.first, j) : nullptr;
    DepthRun depth(plane, span);
    for (int i = span.first; i <= span.last; ++i, colour += p.format.bytes) {
      if (kDepth) {
        uint8_t *zAt = z;
        z += p.zBytes;
        if (!ExactDepthPasses(p, depth.Next(plane.scale), i, j, zAt)) continue;
      }
      const uint32_t w = cells[i & 3];
      Save(colour, (p.ropCopy ? w : RasterOp(p.rop, w, Load(colour, p.format.bytes))) & p.format.channels, p.format.bytes);
      ++written;
    }
  }
  return written;
}

// Whether the colour planes are constant: a plane with no slope gives its
// first value at every pixel once clamped into [0, 255] (only the sign of a
// zero could change).
bool ConstantColour(const TrianglePlanes &planes, double colour[4]) {
  for (int k = kPlaneA; k <= kPlaneB; ++k) {
    const Plane &plane = planes.plane[k];
    if (plane.dx != 0.0 || plane.dy != 0.0 || !std::isfinite(plane.v0)) return false;
    colour[k - kPlaneA] = std::min(255.0, std::max(0.0, plane.v0));
  }
  return true;
}

long ExecuteTriangle(const Setup &s, const Pipe &p, const Coverage &c, VideoView &view, Judge &judge,
                     uint32_t *covered, RasterScratch &scratch) {
  const SpanList &spans = *c.spans;
  if (spans.empty()) return 0;
  double colour[4];
  const bool constant = !s.textured && !(s.mode & kModeBlend) && ConstantColour(c.planes, colour);
  const bool plain = !constant && !s.textured && !(s.mode & kModeBlend) && !p.alphaTest && p.ropCopy;
  bool use[kPlanes] = {};
  for (int k = kPlaneA; k <= kPlaneB; ++k) use[k] = !constant;
  if (plain && s.format->bits[0] == 0) use[kPlaneA] = false;  // the plain walk reads no alpha there
  for (int k = kPlaneS; k <= kPlaneTerm; ++k) use[k] = s.textured;
  PlaneTable table;
  table.Build(c.planes, use, spans.first, spans.last, scratch.columns);
  if (!CheckSpans(s, spans, table, view, judge, covered, scratch)) return -1;
  if (constant) {
    // The alpha test decides every fragment alike; one that fails writes nothing.
    if (p.alphaTest && !AlphaPasses(s.alphaOp, colour[0], s.alphaRef)) return 0;
    uint32_t word[16];
    for (int cell = 0; cell < 16; ++cell) word[cell] = Convert(p, colour, p.round[cell]);
    return s.zTest ? FillSpans<true>(s, p, spans, table, word) : FillSpans<false>(s, p, spans, table, word);
  }
  if (plain) {
    const int format = int(s.format - kColourFormats);
    const SpanWalk walk = !s.zTest        ? kPlainWalks<0, false>[format]
                          : s.zBytes == 2 ? (p.zWrite ? kPlainWalks<2, true> : kPlainWalks<2, false>)[format]
                                          : (p.zWrite ? kPlainWalks<4, true> : kPlainWalks<4, false>)[format];
    return walk(s, p, spans, table);
  }
  const TextureSetup &t = s.texture;
  if (s.textured && t.filter <= 1 && t.magnifyLinear == (t.filter == 1)) {
    const int walk = (t.filter == 1 ? 8 : 0) | (QIsOne(c.planes) ? 0 : 4) | (s.zTest ? 2 : 0) |
                     ((s.mode & kModeBlend) ? 1 : 0);
    return kLevel0Walks[walk](s, p, spans, table, view);
  }
  switch ((s.textured ? 4 : 0) | (s.zTest ? 2 : 0) | ((s.mode & kModeBlend) ? 1 : 0)) {
    case 0: return DrawSpans<false, false, false>(s, p, spans, table, view);
    case 1: return DrawSpans<false, false, true>(s, p, spans, table, view);
    case 2: return DrawSpans<false, true, false>(s, p, spans, table, view);
    case 3: return DrawSpans<false, true, true>(s, p, spans, table, view);
    case 4: return DrawSpans<true, false, false>(s, p, spans, table, view);
    case 5: return DrawSpans<true, false, true>(s, p, spans, table, view);
    case 6: return DrawSpans<true, true, false>(s, p, spans, table, view);
    default: return DrawSpans<true, true, true>(s, p, spans, table, view);
  }
}

// A line's or a point's fragments through the pipeline.
template <bool kTextured, bool kDepth, bool kBlend>
long DrawFragments(const Setup &s, const Pipe &pipe, const Coverage &c, const VideoView &view) {
  const Pipe p = pipe;
  const Rows colourRows = ColourRows(s, p.local), zRows = ZRows(s, p.local);
  KnownTexels texels(kTextured ? &s.texture : nullptr, view);
  const bool exact = c.kind == Coverage::kLine;
  long written = 0;
  ForEachFragment(c, [&](const Fragment &f) {
    uint8_t *z = kDepth ? zRows.At(f.x, f.y) : nullptr;
    written += Shade<kTextured, kDepth, kBlend>(p, f, exact, colourRows.At(f.x, f.y), z, texels);
    return true;
  });
  return written;
}

long ExecuteFragments(const Setup &s, const Pipe &p, const Coverage &c, VideoView &view, Judge &judge,
                      uint32_t *covered, RasterScratch &scratch) {
  size_t &colourHint = scratch.colourHint, &zHint = scratch.zHint;
  const bool texelsLive = s.textured && TexelsLive(s.texture, view);
  bool stray = false;
  ForEachFragment(c, [&](const Fragment &f) {
    ++*covered;
    if (!view.At(ColourOffset(s, f.x, f.y), s.format->bytes, VideoPool::kLocal, &colourHint))
      stray = ColourStray(s, f.x, f.y, judge);
    else if (s.zTest && !view.At(ZOffset(s, f.x, f.y), s.zBytes, VideoPool::kLocal, &zHint))
      stray = ZStray(s, f.x, f.y, judge);
    else if (s.textured)
      stray = !TexelsFine(s, texelsLive, f.s, f.t, f.rho, view, judge);
    return !stray;
  });
  if (stray) return -1;
  switch ((s.textured ? 4 : 0) | (s.zTest ? 2 : 0) | ((s.mode & kModeBlend) ? 1 : 0)) {
    case 0: return DrawFragments<false, false, false>(s, p, c, view);
    case 1: return DrawFragments<false, false, true>(s, p, c, view);
    case 2: return DrawFragments<false, true, false>(s, p, c, view);
    case 3: return DrawFragments<false, true, true>(s, p, c, view);
    case 4: return DrawFragments<true, false, false>(s, p, c, view);
    case 5: return DrawFragments<true, false, true>(s, p, c, view);
    case 6: return DrawFragments<true, true, false>(s, p, c, view);
    default: return DrawFragments<true, true, true>(s, p, c, view);
  }
}

}  // namespace

long ExecutePrimitive(const SiS6326Event &e, VideoView &view, Judge &judge, uint32_t *covered,
                      RasterScratch &scratch) {
  *covered = 0;
  Setup s;
  if (!ReadSetup(e, judge, &s)) return -1;
  Coverage c;
  if (!PrepareCoverage(e, judge, &scratch.spans, &c)) return -1;
  Pipe p;
  MakePipe(s, view.Base(VideoPool::kLocal), scratch.ties, &p);
  if (c.kind == Coverage::kTriangle) return ExecuteTriangle(s, p, c, view, judge, covered, scratch);
  return ExecuteFragments(s, p, c, view, judge, covered, scratch);
}

}  // namespace platform
