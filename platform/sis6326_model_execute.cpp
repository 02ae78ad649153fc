// The SiS 6326 drawing model: a primitive executed. Every byte it would
// touch is checked first, a span at a time where a span lies in one surface,
// so that a primitive straying outside the live surfaces draws nothing (A6);
// then its fragments go through the pipeline in a walk made for the state
// the primitive decides: textured or not, depth-tested or not, blended or
// not, or one colour throughout.
#include <algorithm>
#include <cmath>

#include "platform/sis6326_model_internal.h"
#include "platform/sis6326_model_pixel.h"
#include "platform/sis6326_model_raster.h"

namespace platform {
namespace {

// A triangle's planes as a table of their column parts over the columns its
// spans reach, column by column, and the row parts of the row being walked:
// each plane's value at a pixel is one addition, the same as Plane::At.
struct PlaneTable {
  const Plane *plane = nullptr;
  const double *columns = nullptr;  // column c's planes at columns[c * kPlanes + k]
  int from = 0;                     // the first column

  void Build(const TrianglePlanes &p, const bool use[kPlanes], int first, int last, std::vector<double> &store) {
    plane = p.plane;
    from = first;
    const size_t width = size_t(last - first + 1);
    if (store.size() < width * kPlanes) store.resize(width * kPlanes);
    double *out = store.data();
    columns = out;
    for (int k = 0; k < kPlanes; ++k) {
      if (!use[k]) continue;
      double x = first + 0.5;
      for (size_t i = 0; i < width; ++i, x += 1.0) out[i * kPlanes + k] = p.plane[k].Column(x);
    }
  }
  // The row parts of the planes a walk reads.
  template <bool kColour, bool kDepth, bool kTextured>
  void Row(int j, double row[kPlanes]) const {
    const double y = j + 0.5;
    if (kColour) {
      row[kPlaneA] = plane[kPlaneA].Row(y);
      row[kPlaneR] = plane[kPlaneR].Row(y);
      row[kPlaneG] = plane[kPlaneG].Row(y);
      row[kPlaneB] = plane[kPlaneB].Row(y);
    }
    if (kDepth) row[kPlaneZ] = plane[kPlaneZ].Row(y);
    if (kTextured) {
      row[kPlaneS] = plane[kPlaneS].Row(y);
      row[kPlaneT] = plane[kPlaneT].Row(y);
      row[kPlaneQ] = plane[kPlaneQ].Row(y);
      row[kPlaneRho] = plane[kPlaneRho].Row(y);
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
          NarrowFloat((column[kPlaneRho] + row[kPlaneRho]) / q)};
}

inline double DepthAt(const double *column, const double row[kPlanes]) {
  return ClampFromZero(column[kPlaneZ] + row[kPlaneZ], 1.0);
}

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

// Whether bytes [first, end) of local memory lie in one live surface.
bool RangeLive(VideoView &view, uint64_t first, uint64_t end, size_t *hint) {
  return end - first < (uint64_t(1) << 32) && view.At(first, uint32_t(end - first), VideoPool::kLocal, hint);
}

// Every address of a triangle's spans, in raster order: false, judged, at
// the first fragment whose colour, Z or texel bytes lie in no live surface.
// Bytes from the first row's first column to the last row's last lie in one
// surface mostly: then every span's do.
bool CheckSpans(const Setup &s, const std::vector<Span> &spans, int first, int last, PlaneTable &table,
                VideoView &view, Judge &judge, uint32_t *covered) {
  size_t colourHint = 0, zHint = 0;
  const uint32_t bytes = s.format->bytes;
  const int top = spans.front().y, bottom = spans.back().y;
  const bool allColour = RangeLive(view, ColourOffset(s, first, top), ColourOffset(s, last + 1, bottom), &colourHint);
  const bool allZ = !s.zTest || RangeLive(view, ZOffset(s, first, top), ZOffset(s, last + 1, bottom), &zHint);
  if (allColour && allZ && !s.textured) {
    for (const Span &span : spans) *covered += uint32_t(span.last - span.first + 1);
    return true;
  }
  const bool texelsLive = s.textured && TexelsLive(s.texture, view);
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
    if (s.textured) table.Row<false, false, true>(j, row);
    for (int i = span.first; i <= span.last; ++i) {
      ++*covered;
      if (!colourLive && !view.At(ColourOffset(s, i, j), bytes, VideoPool::kLocal, &colourHint))
        return !ColourStray(s, i, j, judge);
      if (!zLive && !view.At(ZOffset(s, i, j), s.zBytes, VideoPool::kLocal, &zHint)) return !ZStray(s, i, j, judge);
      if (s.textured) {
        const TextureTerms x = TermsAt(table.Column(i), row);
        if (!TexelsFine(s, texelsLive, x.s, x.t, x.rho, view, judge)) return false;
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
long DrawSpans(const Setup &s, const Pipe &pipe, const std::vector<Span> &spans, const PlaneTable &table,
               const VideoView &view) {
  const Pipe p = pipe;
  const Rows colourRows = ColourRows(s, p.local), zRows = ZRows(s, p.local);
  KnownTexels texels(kTextured ? &s.texture : nullptr, view);
  long written = 0;
  for (const Span &span : spans) {
    const int j = span.y;
    double row[kPlanes];
    table.Row<true, kDepth, kTextured>(j, row);
    const double *round = p.round + 4 * (j & 3);
    uint8_t *colour = colourRows.At(span.first, j);
    uint8_t *z = kDepth ? zRows.At(span.first, j) : nullptr;
    const double *column = table.Column(span.first);
    for (int i = span.first; i <= span.last; ++i, column += kPlanes, colour += p.bytes) {
      uint8_t *zAt = z;
      if (kDepth) z += p.zBytes;
      double src[4] = {Clamp255(column[kPlaneA] + row[kPlaneA]), Clamp255(column[kPlaneR] + row[kPlaneR]),
                       Clamp255(column[kPlaneG] + row[kPlaneG]), Clamp255(column[kPlaneB] + row[kPlaneB])};
      if (kTextured) {
        const TextureTerms x = TermsAt(column, row);
        Texel texel;
        Fetch(*p.texture, PlanSample(*p.texture, x.s, x.t, x.rho), texels, &texel);
        ApplyEnvironment(*p.texture, texel, src);
      }
      if (p.alphaTest && !Compare(p.alphaOp, uint32_t(int(src[0])), p.alphaRef)) continue;
      if (kDepth && !DepthPasses(p, DepthAt(column, row), i, j, zAt)) continue;
      Store<kBlend>(p, src, round[i & 3], colour);
      ++written;
    }
  }
  return written;
}

// Untextured, unblended spans, walked for one colour format and one depth
// element (kZBytes 0: no depth test), so that every field of either is a
// constant. A colour is made only for a fragment that passed the tests.
template <int kFormat, uint32_t kZBytes>
long PlainSpans(const Setup &s, const Pipe &pipe, const std::vector<Span> &spans, const PlaneTable &table) {
  constexpr ColourFormat f = kColourFormats[kFormat];
  constexpr uint32_t kChannels = ChannelMask(f);
  constexpr bool kDepth = kZBytes != 0;
  constexpr double kZScale = kZBytes == 2 ? 65535.0 : 2143289344.0;
  constexpr uint32_t kNear = kZBytes == 2 ? 2u * 1u : 2u * (1u << 12);
  constexpr double kTop[4] = {double((1u << f.bits[0]) - 1), double((1u << f.bits[1]) - 1),
                              double((1u << f.bits[2]) - 1), double((1u << f.bits[3]) - 1)};
  constexpr int kTopInt[4] = {int((1u << f.bits[0]) - 1), int((1u << f.bits[1]) - 1), int((1u << f.bits[2]) - 1),
                              int((1u << f.bits[3]) - 1)};
  const Pipe p = pipe;
  const Rows colourRows = ColourRows(s, p.local), zRows = ZRows(s, p.local);
  long written = 0;
  for (const Span &span : spans) {
    const int j = span.y;
    double row[kPlanes];
    table.Row<true, kDepth, false>(j, row);
    const double *round = p.round + 4 * (j & 3);
    uint8_t *colour = colourRows.At(span.first, j);
    uint8_t *z = kDepth ? zRows.At(span.first, j) : nullptr;
    const double *column = table.Column(span.first);
    for (int i = span.first; i <= span.last; ++i, column += kPlanes, colour += f.bytes, z += kZBytes) {
      const double alpha = Clamp255(column[kPlaneA] + row[kPlaneA]);
      if (p.alphaTest && !Compare(p.alphaOp, uint32_t(int(alpha)), p.alphaRef)) continue;
      if (kDepth) {
        const uint32_t stored = Load(z, kZBytes);
        const uint32_t fresh = uint32_t(int(DepthAt(column, row) * kZScale));
        if (fresh - stored + kNear <= 2 * kNear) NoteDepthTie(i, j);  // |fresh - stored| <= near
        if (!Compare(p.zFunction, fresh, stored)) continue;
        if (p.zWrite) Save(z, fresh, kZBytes);
      }
      const double k = round[i & 3];
      uint32_t word = ChannelField(Clamp255(column[kPlaneR] + row[kPlaneR]), kTop[1], kTopInt[1], k) << f.shift[1] |
                      ChannelField(Clamp255(column[kPlaneG] + row[kPlaneG]), kTop[2], kTopInt[2], k) << f.shift[2] |
                      ChannelField(Clamp255(column[kPlaneB] + row[kPlaneB]), kTop[3], kTopInt[3], k) << f.shift[3];
      if constexpr (f.bits[0] != 0) word |= ChannelField(alpha, kTop[0], kTopInt[0], k) << f.shift[0];
      Save(colour, (p.ropCopy ? word : RasterOp(p.rop, word, Load(colour, f.bytes))) & kChannels, f.bytes);
      ++written;
    }
  }
  return written;
}

using SpanWalk = long (*)(const Setup &, const Pipe &, const std::vector<Span> &, const PlaneTable &);

template <uint32_t kZBytes>
constexpr SpanWalk kPlainWalks[kColourFormatCount] = {
    PlainSpans<0, kZBytes>, PlainSpans<1, kZBytes>, PlainSpans<2, kZBytes>,
    PlainSpans<3, kZBytes>, PlainSpans<4, kZBytes>, PlainSpans<5, kZBytes>,
};

// One colour throughout (untextured, unblended, constant planes): its pixel
// word by dither cell, made once.
template <bool kDepth>
long FillSpans(const Setup &s, const Pipe &pipe, const std::vector<Span> &spans, const PlaneTable &table,
               const uint32_t word[16]) {
  const Pipe p = pipe;
  const Rows colourRows = ColourRows(s, p.local), zRows = ZRows(s, p.local);
  long written = 0;
  for (const Span &span : spans) {
    const int j = span.y;
    double row[kPlanes];
    if (kDepth) table.Row<false, true, false>(j, row);
    const uint32_t *cells = word + 4 * (j & 3);
    uint8_t *colour = colourRows.At(span.first, j);
    uint8_t *z = kDepth ? zRows.At(span.first, j) : nullptr;
    const double *column = kDepth ? table.Column(span.first) : nullptr;
    for (int i = span.first; i <= span.last; ++i, colour += p.bytes) {
      if (kDepth) {
        uint8_t *zAt = z;
        const double depth = DepthAt(column, row);
        z += p.zBytes;
        column += kPlanes;
        if (!DepthPasses(p, depth, i, j, zAt)) continue;
      }
      const uint32_t w = cells[i & 3];
      Save(colour, (p.ropCopy ? w : RasterOp(p.rop, w, Load(colour, p.bytes))) & p.channels, p.bytes);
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
  const std::vector<Span> &spans = *c.spans;
  if (spans.empty()) return 0;
  int first = spans[0].first, last = spans[0].last;
  for (const Span &span : spans) first = std::min(first, span.first), last = std::max(last, span.last);
  double colour[4];
  const bool constant = !s.textured && !(s.mode & kModeBlend) && ConstantColour(c.planes, colour);
  bool use[kPlanes] = {};
  for (int k = kPlaneA; k <= kPlaneB; ++k) use[k] = !constant;
  use[kPlaneZ] = s.zTest;
  for (int k = kPlaneS; k <= kPlaneRho; ++k) use[k] = s.textured;
  PlaneTable table;
  table.Build(c.planes, use, first, last, scratch.columns);
  if (!CheckSpans(s, spans, first, last, table, view, judge, covered)) return -1;
  if (constant) {
    // The alpha test decides every fragment alike; one that fails writes nothing.
    if (p.alphaTest && !Compare(s.alphaOp, uint32_t(int(colour[0])), s.alphaRef)) return 0;
    uint32_t word[16];
    for (int cell = 0; cell < 16; ++cell) word[cell] = Convert(p, colour, p.round[cell]);
    return s.zTest ? FillSpans<true>(s, p, spans, table, word) : FillSpans<false>(s, p, spans, table, word);
  }
  if (!s.textured && !(s.mode & kModeBlend)) {
    const int format = int(s.format - kColourFormats);
    return (!s.zTest ? kPlainWalks<0>[format] : s.zBytes == 2 ? kPlainWalks<2>[format] : kPlainWalks<4>[format])(
        s, p, spans, table);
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
  long written = 0;
  ForEachFragment(c, [&](const Fragment &f) {
    uint8_t *z = kDepth ? zRows.At(f.x, f.y) : nullptr;
    written += Shade<kTextured, kDepth, kBlend>(p, f, colourRows.At(f.x, f.y), z, texels);
    return true;
  });
  return written;
}

long ExecuteFragments(const Setup &s, const Pipe &p, const Coverage &c, VideoView &view, Judge &judge,
                      uint32_t *covered) {
  size_t colourHint = 0, zHint = 0;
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
                      Corners *corners, RasterScratch &scratch) {
  *covered = 0;
  corners->count = 0;
  Setup s;
  if (!ReadSetup(e, judge, &s)) return -1;
  Coverage c;
  if (!PrepareCoverage(e, judge, &scratch.spans, &c)) return -1;
  *corners = c.corners;
  Pipe p;
  MakePipe(s, view.Base(VideoPool::kLocal), &p);
  if (c.kind == Coverage::kTriangle) return ExecuteTriangle(s, p, c, view, judge, covered, scratch);
  return ExecuteFragments(s, p, c, view, judge, covered);
}

}  // namespace platform
