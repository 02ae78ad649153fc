// Internal: the SiS 6326 drawing model's fragment pipeline after coverage
// (rules D1-D4, E1-E9): the registers a primitive's fragments share, read
// and checked once, and each stage inline, so that a walk made for the
// state a primitive decides runs them without a call per fragment.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <cstring>

#include "platform/sis6326/sis6326_model_internal.h"
#include "platform/sis6326/sis6326_model_sampler.h"

namespace platform {

constexpr uint32_t kModeDither = 1u << 0, kModeBlend = 1u << 2, kModeTransparency = 1u << 8;
constexpr uint32_t kModeZTest = 1u << 20, kModeZWrite = 1u << 21;

// A colour format: bytes per pixel, and per channel A, R, G, B its width and
// lowest bit (width 0: absent).
struct ColourFormat {
  uint32_t code, bytes;
  int bits[4], shift[4];
};

// The formats of E6, by code.
inline constexpr ColourFormat kColourFormats[] = {
    {0x10, 2, {0, 5, 5, 5}, {0, 10, 5, 0}},   {0x11, 2, {0, 5, 6, 5}, {0, 11, 5, 0}},
    {0x12, 2, {1, 5, 5, 5}, {15, 10, 5, 0}},  {0x13, 2, {4, 4, 4, 4}, {12, 8, 4, 0}},
    {0x33, 4, {8, 8, 8, 8}, {24, 16, 8, 0}},  {0x34, 4, {0, 8, 8, 8}, {0, 16, 8, 0}},
};
constexpr int kColourFormatCount = int(sizeof kColourFormats / sizeof kColourFormats[0]);

// The bits a format's channels hold; the rest of a pixel is written 0 (E7).
constexpr uint32_t ChannelMask(const ColourFormat &f) {
  uint32_t mask = 0;
  for (int c = 0; c < 4; ++c) mask |= ((1u << f.bits[c]) - 1) << f.shift[c];
  return mask;
}

// The registers in force for a primitive's fragments.
struct Setup {
  uint32_t mode;
  const ColourFormat *format;
  uint64_t colourBase;
  uint32_t colourPitch, rop;
  bool zTest, zWrite;
  uint32_t zBytes, zPitch, zFunction;
  uint64_t zBase;
  uint32_t alphaRef, alphaOp, sourceFactor, destinationFactor;
  bool textured;
  TextureSetup texture;
};

// False, judged, for registers no rule defines (D2, E3, E5, E6, E9, F1, F2).
bool ReadSetup(const SiS6326Event &e, Judge &judge, Setup *s);

inline uint64_t ColourOffset(const Setup &s, int x, int y) {
  return s.colourBase + uint64_t(y) * s.colourPitch + uint64_t(x) * s.format->bytes;
}

inline uint64_t ZOffset(const Setup &s, int x, int y) {
  return s.zBase + uint64_t(y) * s.zPitch + uint64_t(x) * s.zBytes;
}

// The depth and alpha functions (D3, E4): codes 0-7 are never, less, equal,
// less or equal, greater, not equal, greater or equal, always, so bit 0 of
// a code passes a < b, bit 1 a == b and bit 2 a > b.
inline bool Compare(uint32_t op, uint32_t a, uint32_t b) {
  const uint32_t relation = uint32_t(a >= b) + uint32_t(a > b);  // 0 less, 1 equal, 2 greater
  return (op >> relation) & 1;
}

// The alpha test (E4): a fragment's alpha, clamped to [0, 255], as its
// nearest step (halves up) against the reference.
inline bool AlphaPasses(uint32_t op, double alpha, uint32_t reference) {
  return Compare(op, uint32_t(alpha + 0.5), reference);
}

inline uint32_t Load(const uint8_t *at, uint32_t bytes) {
  if (bytes == 2) {
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

inline void Save(uint8_t *at, uint32_t value, uint32_t bytes) {
  if (bytes == 2) {
    const uint16_t v = uint16_t(value);
    std::memcpy(at, &v, 2);
  } else {
    std::memcpy(at, &value, 4);
  }
}

// Blend factors as fractions, channels A, R, G, B (E5), the code decided
// once for the four.
__attribute__((always_inline)) inline void Factor(uint32_t code, const double s[4], const double d[4], double out[4]) {
  switch (code) {
    case 0:
      for (int c = 0; c < 4; ++c) out[c] = 0;
      return;
    case 1:
      for (int c = 0; c < 4; ++c) out[c] = 1;
      return;
    case 2:
      for (int c = 0; c < 4; ++c) out[c] = s[c] / 255;
      return;
    case 3:
      for (int c = 0; c < 4; ++c) out[c] = 1 - s[c] / 255;
      return;
    case 4:
      for (int c = 0; c < 4; ++c) out[c] = s[0] / 255;
      return;
    case 5:
      for (int c = 0; c < 4; ++c) out[c] = 1 - s[0] / 255;
      return;
    case 6:
      for (int c = 0; c < 4; ++c) out[c] = d[0] / 255;
      return;
    case 7:
      for (int c = 0; c < 4; ++c) out[c] = 1 - d[0] / 255;
      return;
    case 8:
      for (int c = 0; c < 4; ++c) out[c] = d[c] / 255;
      return;
    case 9:
      for (int c = 0; c < 4; ++c) out[c] = 1 - d[c] / 255;
      return;
    case 10:
      out[0] = 1;
      for (int c = 1; c < 4; ++c) out[c] = std::min(s[0], 255 - d[0]) / 255;
      return;
    default:
      for (int c = 0; c < 4; ++c) out[c] = 0;
  }
}

// A colour format's fields as the pipeline uses them.
struct FormatFields {
  uint32_t bytes, channels;
  bool alphaChannel;  // the format keeps alpha
  double top[4];      // 2^n - 1 per channel A, R, G, B; 0 when absent
  int topInt[4];
  int shift[4];
};

constexpr FormatFields FieldsOf(const ColourFormat &f) {
  FormatFields x{f.bytes, ChannelMask(f), f.bits[0] != 0, {}, {}, {}};
  for (int c = 0; c < 4; ++c) {
    x.topInt[c] = int((1u << f.bits[c]) - 1);
    x.top[c] = double(x.topInt[c]);
    x.shift[c] = f.shift[c];
  }
  return x;
}

inline constexpr FormatFields kFormatFields[kColourFormatCount] = {
    FieldsOf(kColourFormats[0]), FieldsOf(kColourFormats[1]), FieldsOf(kColourFormats[2]),
    FieldsOf(kColourFormats[3]), FieldsOf(kColourFormats[4]), FieldsOf(kColourFormats[5]),
};

struct Pipe {
  uint8_t *local;  // offset 0 of local video memory
  // Colour (E5-E8).
  FormatFields format;
  uint32_t rop;
  bool ropCopy;
  const double *round;   // k of E6 by dither cell (i AND 3) + 4 (j AND 3)
  const double *roundPairs;  // the same, each twice, 16-byte aligned
  uint32_t sourceFactor, destinationFactor;
  // Alpha test (E4).
  bool alphaTest;
  uint32_t alphaOp, alphaRef;
  // Depth (D1-D3).
  bool zWrite;
  uint32_t zBytes, zFunction;
  uint32_t near;         // a depth within this of the stored value is a tie (T4)
  TieRecord ties;
  bool anyLoose;         // some depth stored came from a point
  const TextureSetup *texture;
};

void MakePipe(const Setup &s, uint8_t *local, TieRecord ties, Pipe *p);

inline double Clamp255(double c) { return ClampFromZero(c, 255.0); }

inline double RoundingTerm(const Pipe &p, int x, int y) { return p.round[(x & 3) + 4 * (y & 3)]; }

// One channel in [0, 255] as an n-bit field (E6); never negative, so
// truncation is a conversion.
inline uint32_t ChannelField(double channel, double top, int topInt, double k) {
  const int v = int(channel * top / 255.0 + k);
  return uint32_t(v < topInt ? v : topInt);
}

// The pixel word for channels in [0, 255] with rounding term k (E6).
inline uint32_t Convert(const Pipe &p, const double channel[4], double k) {
  uint32_t word = ChannelField(channel[1], p.format.top[1], p.format.topInt[1], k) << p.format.shift[1] |
                  ChannelField(channel[2], p.format.top[2], p.format.topInt[2], k) << p.format.shift[2] |
                  ChannelField(channel[3], p.format.top[3], p.format.topInt[3], k) << p.format.shift[3];
  if (p.format.alphaChannel) word |= ChannelField(channel[0], p.format.top[0], p.format.topInt[0], k) << p.format.shift[0];
  return word;
}

// The raster operation (E7): result bit (2s + d) of the code.
inline uint32_t RasterOp(uint32_t rop, uint32_t word, uint32_t current) {
  uint32_t result = 0;
  if (rop & 1) result |= ~word & ~current;
  if (rop & 2) result |= ~word & current;
  if (rop & 4) result |= word & ~current;
  if (rop & 8) result |= word & current;
  return result;
}

// The depth test and write (D1-D3) of a point's fragment whose value is
// `fresh`; false when it fails. The software's value may differ by the
// tolerance (T4): a test near the stored value is a tie, and the value
// stored is loose.
inline bool PointDepthPasses(const Pipe &p, uint32_t fresh, int x, int y, uint8_t *zAt) {
  const uint32_t stored = Load(zAt, p.zBytes);
  if (fresh - stored + p.near <= 2 * p.near) p.ties.Note(x, y);  // |fresh - stored| <= near
  if (!Compare(p.zFunction, fresh, stored)) return false;
  if (p.zWrite) {
    Save(zAt, fresh, p.zBytes);
    p.ties.Loosen(x, y);
  }
  return true;
}

// The same for a triangle's or a line's fragment, whose value is the
// software's exactly: only a value a point stored makes a tie, and the value
// stored is exact.
inline bool ExactDepthPasses(const Pipe &p, uint32_t fresh, int x, int y, uint8_t *zAt) {
  const uint32_t stored = Load(zAt, p.zBytes);
  if (p.anyLoose && fresh - stored + p.near <= 2 * p.near && p.ties.Loose(x, y)) p.ties.Note(x, y);
  if (!Compare(p.zFunction, fresh, stored)) return false;
  if (p.zWrite) {
    Save(zAt, fresh, p.zBytes);
    if (p.anyLoose) p.ties.Tighten(x, y);
  }
  return true;
}

// Blend, conversion, raster operation and the write (E5-E8) of a colour
// that passed every test; k is the pixel's rounding term.
template <bool kBlend>
inline void Store(const Pipe &p, double src[4], double k, uint8_t *at) {
  const uint32_t current = (kBlend || !p.ropCopy) ? Load(at, p.format.bytes) : 0;
  if (kBlend) {
    double dst[4];
    for (int c = 0; c < 4; ++c)
      dst[c] = p.format.topInt[c] == 0 ? (c == 0 ? 255.0 : 0.0)
                                : double((current >> p.format.shift[c]) & uint32_t(p.format.topInt[c])) * 255.0 / p.format.top[c];
    double fs[4], fd[4];
    Factor(p.sourceFactor, src, dst, fs);
    Factor(p.destinationFactor, src, dst, fd);
    for (int c = 0; c < 4; ++c) src[c] = std::min(255.0, src[c] * fs[c] + dst[c] * fd[c]);
  }
  const uint32_t word = Convert(p, src, k);
  Save(at, (p.ropCopy ? word : RasterOp(p.rop, word, current)) & p.format.channels, p.format.bytes);
}

// A line's or point's fragment colour, clamped, through texturing, the alpha
// test, the depth test and the store (D4); its colour and Z bytes are known
// to be live. `exact`: a line's depth, the software's exactly. True when it
// was written.
template <bool kTextured, bool kDepth, bool kBlend, class Texels>
inline bool ShadeColour(const Pipe &p, double src[4], int x, int y, uint32_t depth, bool exact, float s,
                        float t, float rho, uint8_t *colourAt, uint8_t *zAt, Texels &texels) {
  if (kTextured) {
    Texel texel;
    Fetch(*p.texture, PlanSample(*p.texture, s, t, rho), texels, &texel);
    ApplyEnvironment(*p.texture, texel, src);
  }
  if (p.alphaTest && !AlphaPasses(p.alphaOp, src[0], p.alphaRef)) return false;
  if (kDepth && !(exact ? ExactDepthPasses : PointDepthPasses)(p, depth, x, y, zAt)) return false;
  Store<kBlend>(p, src, RoundingTerm(p, x, y), colourAt);
  return true;
}

template <bool kTextured, bool kDepth, bool kBlend, class Texels>
inline bool Shade(const Pipe &p, const Fragment &f, bool exact, uint8_t *colourAt, uint8_t *zAt,
                  Texels &texels) {
  double src[4] = {Clamp255(f.a), Clamp255(f.r), Clamp255(f.g), Clamp255(f.b)};
  return ShadeColour<kTextured, kDepth, kBlend>(p, src, f.x, f.y, f.depth, exact, f.s, f.t, f.rho, colourAt,
                                                zAt, texels);
}

}  // namespace platform
