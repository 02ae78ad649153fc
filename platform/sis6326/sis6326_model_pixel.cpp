// The SiS 6326 drawing model: the registers of the fragment pipeline (alpha
// test, depth test and write, blend, conversion with dither, raster
// operation), checked once per primitive, and the bytes a queued primitive
// touches.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/sis6326/sis6326_model_internal.h"
#include "platform/sis6326/sis6326_model_pixel.h"

namespace platform {
namespace {

// Searches kColourFormats for the format code and returns null for any code it lacks, which
// ReadSetup reports as an E6 failure.
const ColourFormat *FindFormat(uint32_t code) {
  for (const ColourFormat &f : kColourFormats)
    if (f.code == code) return &f;
  return nullptr;
}

// An ordered 4x4 dither, read through RoundingTerm at index (x AND 3) + 4 (y AND 3). Cell value 8,
// for example, gives a term of 17/32.
constexpr int kDither[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// Source codes 0-10 pass except 2 and 3, which Factor reads as source colour and one minus it.
// Destination codes stop at 7, so 8-10 are refused there.
bool SourceFactorValid(uint32_t code) { return code <= 10 && code != 2 && code != 3; }
bool DestinationFactorValid(uint32_t code) { return code <= 7; }

}  // namespace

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
  // A write needs the test: with the test off, the write bit is ignored.
  s->zWrite = s->zTest && (s->mode & kModeZWrite);
  uint32_t z = StateWord(e, 0x8A04);
  uint32_t zFormat = Bits(z, 20, 2);
  if (s->zTest && zFormat != 1 && zFormat != 3) return judge.Fail("D2", "Z format %u", zFormat);
  // The depth width follows Depth16, not the Z format field checked above.
  s->zBytes = Depth16(e) ? 2 : 4;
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

// k of E6 by dither cell: (2D + 1) / 32 for the ordered dither of 2-byte
// formats, else 0.5.
constexpr std::array<double, 16> RoundingTerms(bool dither) {
  std::array<double, 16> terms{};
  for (int cell = 0; cell < 16; ++cell) terms[size_t(cell)] = dither ? (2.0 * kDither[cell] + 1.0) / 32.0 : 0.5;
  return terms;
}
constexpr std::array<double, 16> kDitherTerms = RoundingTerms(true), kRoundTerms = RoundingTerms(false);
// The same terms each twice, for a walk that converts two channels at once.
constexpr std::array<double, 32> Paired(const std::array<double, 16> &terms) {
  std::array<double, 32> pairs{};
  for (size_t cell = 0; cell < 16; ++cell) pairs[2 * cell] = pairs[2 * cell + 1] = terms[cell];
  return pairs;
}
alignas(16) constexpr std::array<double, 32> kDitherPairs = Paired(kDitherTerms), kRoundPairs = Paired(kRoundTerms);

// p->format is found by the format's position in kColourFormats, so s.format must point into that
// table, as FindFormat's result does. Only 2-byte formats dither; 4-byte formats always round with
// 0.5.
void MakePipe(const Setup &s, uint8_t *local, TieRecord ties, Pipe *p) {
  const ColourFormat &f = *s.format;
  p->local = local;
  p->format = kFormatFields[&f - kColourFormats];
  p->rop = s.rop;
  p->ropCopy = s.rop == 0xC;
  const bool dither = (s.mode & kModeDither) && f.bytes == 2;
  p->round = (dither ? kDitherTerms : kRoundTerms).data();
  p->roundPairs = (dither ? kDitherPairs : kRoundPairs).data();
  p->sourceFactor = s.sourceFactor;
  p->destinationFactor = s.destinationFactor;
  p->alphaTest = (s.mode & kModeAlphaTest) != 0;
  p->alphaOp = s.alphaOp;
  p->alphaRef = s.alphaRef;
  p->zWrite = s.zWrite;
  p->zBytes = s.zBytes;
  p->zFunction = s.zFunction;
  // A depth within 2 steps of the stored value is a tie at 16 bits; at 32 bits the margin is
  // 2·4096 = 8192.
  p->near = s.zBytes == 2 ? 2u * 1u : 2u * (1u << 12);
  p->ties = ties;
  p->anyLoose = !ties.loose->empty();
  p->texture = s.textured ? &s.texture : nullptr;
}

// Runs with a quiet judge, so an undefined primitive simply touches nothing. Cheap checks come
// first (texture, pool, the clip's byte extent), and only then the full raster walk.
bool PrimitiveTouches(const SiS6326Event &e, const Region &region, const TouchTest &hit) {
  Judge quiet{0, true, false};
  Setup s;
  if (!ReadSetup(e, quiet, &s)) return false;
  auto inRegion = [&](const Touch &t) {
    return t.pool == region.pool && t.offset < region.end && t.offset + t.bytes > region.begin;
  };
  if (s.textured && TextureTouches(s.texture, [&](const Touch &t) { return inRegion(t) && hit(t); }))
    return true;
  if (region.pool != VideoPool::kLocal) return false;  // colour and Z lie in local memory
  uint64_t begin = region.begin, end = region.end;
  ClipBox clip = ClipOf(e);
  if (clip.left >= clip.right || clip.top >= clip.bottom) return false;
  auto within = [&](uint64_t base, uint32_t pitch, uint32_t bytes) {
    uint64_t first = base + uint64_t(clip.top) * pitch + uint64_t(clip.left) * bytes;
    // The extent runs from the first clipped pixel of the top row to the end of the bottom row's
    // last pixel. With top 2, left 3, pitch 1280 and 2 bytes, first = base + 2566.
    uint64_t last = base + uint64_t(clip.bottom - 1) * pitch + uint64_t(clip.right) * bytes;
    return first < end && last > begin;
  };
  if (!within(s.colourBase, s.colourPitch, s.format->bytes) &&
      !(s.zTest && within(s.zBase, s.zPitch, s.zBytes)))
    return false;
  bool touched = false;
  // Returning false stops the walk at the first fragment whose colour or Z bytes hit.
  RasterPrimitive(e, quiet, [&](const Fragment &f) {
    touched = hit({ColourOffset(s, f.x, f.y), s.format->bytes}) || (s.zTest && hit({ZOffset(s, f.x, f.y), s.zBytes}));
    return !touched;
  });
  return touched;
}

}  // namespace platform
