// The SiS 6326 drawing model's colour pipeline without texturing: colours
// kept unrounded, alpha test, blend, conversion and dither, raster
// operation, the store and the mode bits it refuses or ignores (rules E1,
// E4-E9).
#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "tests/platform/chip_model/model_support.h"

namespace {

using modeltest::Vertex;

// Bits of the drawing-mode word that DrawInto takes as its second argument: dither, blend enable
// and alpha test.
constexpr uint32_t kDither = 1u << 0, kBlend = 1u << 2, kAlphaTest = 1u << 17;

class Colour : public modeltest::ModelTest {};

// The ordered-dither matrix, by (i AND 3) + 4 (j AND 3).
constexpr int kMatrix[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// trunc(v (2^n - 1) / 255 + k) in integers: k = (2D + 1) / 32 dithered, 1/2 not.
uint32_t Expected(uint32_t v, int n, int dither) {
  uint32_t top = (1u << n) - 1;
  // Undithered it rounds to nearest: v = 128 in 5 bits gives (7936 + 255) / 510 = 16. Dithered,
  // the matrix entry D shifts the threshold: at D = 0 it gives 127231 / 8160 = 15, and at D = 15
  // it gives 134881 / 8160 = 16.
  uint32_t q = dither < 0 ? (2 * v * top + 255) / 510 : (32 * v * top + 255 * uint32_t(2 * dither + 1)) / (255 * 32);
  return q < top ? q : top;
}

TEST_F(Colour, E6_FiveSixFiveAndFiveFiveFiveOfEveryValueAtEveryDitherPosition) {
  const modeltest::Target &t = MakeTarget(64, 64);
  struct Format {
    uint32_t code;
    int bits[3], shift[3];
  } const formats[] = {{0x11, {5, 6, 5}, {11, 5, 0}}, {0x10, {5, 5, 5}, {10, 5, 0}}};
  for (const Format &f : formats)
    for (bool dither : {false, true}) {
      // The target is cleared before each format and dither pass, so nothing from the previous
      // pass can satisfy the checks.
      Write(t, 0);
      DrawInto(t, dither ? kDither : 0, f.code);
      // Value v fills the 4 x 4 block (v mod 16, v div 16): all sixteen positions.
      for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) {
          // v runs from 0 to 255, one value per 4 x 4 block, so each value meets every entry of
          // the dither matrix once.
          uint32_t v = uint32_t(j / 4 * 16 + i / 4);
          // Red and blue carry v and green carries 255 - v, so both ends of the range are checked
          // in one pass.
          Point({float(i), float(j), 0, 0xFF000000 | v << 16 | (255 - v) << 8 | v});
        }
      Fire();
      std::vector<uint32_t> pixels = Read(t);
      for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) {
          uint32_t v = uint32_t(j / 4 * 16 + i / 4), p = pixels[size_t(j * 64 + i)];
          // -1 tells Expected to round to nearest instead of dithering.
          int d = dither ? kMatrix[(i & 3) + 4 * (j & 3)] : -1;
          const uint32_t channel[3] = {v, 255 - v, v};
          for (int c = 0; c < 3; ++c)
            ASSERT_EQ((p >> f.shift[c]) & ((1u << f.bits[c]) - 1), Expected(channel[c], f.bits[c], d))
                << "format 0x" << std::hex << f.code << std::dec << " value " << channel[c] << " at " << i
                << ", " << j;
          // In 5-5-5 the top bit lies outside every channel and must stay clear.
          if (f.code == 0x10) {
            ASSERT_EQ(p & 0x8000, 0u);
          }
        }
    }
}

TEST_F(Colour, E6_FourByteFormatsRoundEvenWithTheDitherBit) {
  const modeltest::Target &t = MakeTarget(4, 4, 32);
  for (uint32_t code : {0x33u, 0x34u}) {
    DrawInto(t, kDither, code);
    Point({1, 1, 0, 0x80402010});
    Fire();
    // Eight-bit channels pass through unchanged with the dither bit set. 0x33 stores the alpha
    // byte, while 0x34 stores zero there.
    EXPECT_EQ(Read(t)[5], code == 0x33 ? 0x80402010u : 0x00402010u) << std::hex << code;
  }
  const modeltest::Target &s = MakeTarget(4, 4);
  // Each channel is rounded to nearest. Red 0x40 in 5 bits is 64 × 31 / 255 + 0.5 = 8.28, giving
  // 8. Alpha 0x80 in 4 bits is 7.53 + 0.5, giving 8, and in 1 bit it gives 1.
  for (auto [code, expected] : {std::pair{0x12u, 0x8000u | 0x8u << 10 | 0x4u << 5 | 0x2u},
                                std::pair{0x13u, 0x8000u | 0x4u << 8 | 0x2u << 4 | 0x1u}}) {
    DrawInto(s, 0, code);
    Point({1, 1, 0, 0x80402010});
    Fire();
    EXPECT_EQ(Read(s)[5], expected) << std::hex << code;
  }
}

TEST_F(Colour, E1_ColoursStayUnroundedUntilTheConversion) {
  const modeltest::Target &t = MakeTarget(64, 4);
  DrawInto(t, kDither);
  // Red climbs from 100 to 101 across 64 pixels, so pixel k carries 100 + k / 64, a fraction that
  // any per-step rounding would lose.
  Line(modeltest::LineCommand(false, false, true), {0, 1, 0, 0xFF646464}, {64, 1, 0, 0xFF656565});
  Fire();
  std::vector<uint32_t> pixels = Read(t);
  std::set<uint32_t> seen;
  for (int k = 0; k < 64; ++k) {
    double c = 100.0 + k / 64.0;
    // The line lies on row 1, so the matrix row starts at entry 4.
    double d = (2.0 * kMatrix[(k & 3) + 4] + 1.0) / 32.0;
    // At k = 0 the red is 12.157 + 25/32 = 12.94, giving 12. At k = 2 the entry is 14, so 12.16 +
    // 29/32 gives 13.
    uint32_t red = uint32_t(std::trunc(c * 31 / 255 + d));
    EXPECT_EQ(pixels[size_t(64 + k)] >> 11, red) << k;
    seen.insert(pixels[size_t(64 + k)]);
  }
  // Only a colour that stays unrounded until dithering yields more than one stored value along
  // this line.
  EXPECT_GT(seen.size(), 1u) << "a dithered mix, not one step";
}

TEST_F(Colour, E4_TheAlphaTestComparesTheRoundedAlpha) {
  const modeltest::Target &t = MakeTarget(4, 4);
  for (uint32_t op = 0; op < 8; ++op)
    for (uint32_t alpha : {126u, 127u, 128u}) {
      Write(t, 0);
      DrawInto(t, kAlphaTest);
      // The compare function goes in bits 24 and up, and the reference alpha 127 in bits 16 to 23.
      Reg(modeltest::kAlpha, op << 24 | 127u << 16);
      Point({1, 1, 0, alpha << 24 | 0xFFFFFF});
      Fire();
      // In order, functions 0 to 7 mean never, less, equal, less or equal, greater, not equal,
      // greater or equal and always.
      const bool pass[8] = {false, alpha < 127, alpha == 127, alpha <= 127, alpha > 127, alpha != 127, alpha >= 127, true};
      EXPECT_EQ(Read(t)[5] != 0, pass[op]) << "op " << op << " alpha " << alpha;
    }
  // Alpha 126 + k / 32 at pixel k of a line: "greater" than 127 passes from
  // 127.5 on (pixel 48), where the nearest step becomes 128.
  const modeltest::Target &line = MakeTarget(64, 4);
  DrawInto(line, kAlphaTest);
  Reg(modeltest::kAlpha, 4u << 24 | 127u << 16);
  Line(modeltest::LineCommand(false, false, true), {0, 1, 0, 0x7EFFFFFF}, {64, 1, 0, 0x80FFFFFF});
  Fire();
  const std::vector<uint32_t> pixels = Read(line);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(pixels[size_t(64 + k)] != 0, k >= 48) << k;
}

// OpenGL's blend factors, as fractions, for channel c (0 alpha, 1-3 colour).
double GlFactor(int code, bool source, const double s[4], const double d[4], int c) {
  switch (code) {
    case 0: return 0;                                       // GL_ZERO
    case 1: return 1;                                       // GL_ONE
    case 2: return s[c];                                    // GL_SRC_COLOR
    case 3: return 1 - s[c];                                // GL_ONE_MINUS_SRC_COLOR
    case 4: return s[0];                                    // GL_SRC_ALPHA
    case 5: return 1 - s[0];                                // GL_ONE_MINUS_SRC_ALPHA
    case 6: return d[0];                                    // GL_DST_ALPHA
    case 7: return 1 - d[0];                                // GL_ONE_MINUS_DST_ALPHA
    case 8: return d[c];                                    // GL_DST_COLOR
    case 9: return 1 - d[c];                                // GL_ONE_MINUS_DST_COLOR
    // For the alpha channel the factor is 1; for colour channels it is min(As, 1 - Ad).
    case 10: return c == 0 ? 1 : std::fmin(s[0], 1 - d[0]);  // GL_SRC_ALPHA_SATURATE
  }
  (void)source;
  // Codes outside 0 to 10 yield NaN, which fails every comparison made with it.
  return NAN;
}

TEST_F(Colour, E5_EveryValidCodePairAgainstOpenGLsBlend) {
  const modeltest::Target &t = MakeTarget(8, 8, 32);
  const uint32_t sources[] = {0xFF804020, 0x40FF00C0, 0x00102030, 0xC0E0A060};
  const uint32_t destinations[] = {0x80204080, 0xFFFFFFFF, 0x00000000, 0x3090C0F0};
  // Source codes 2 and 3 are left out because they have no meaning on the source side, as the
  // second loop checks.
  for (int sf : {0, 1, 4, 5, 6, 7, 8, 9, 10})
    for (int df = 0; df <= 7; ++df) {
      DrawInto(t);  // pixel k holds destination k
      for (int k = 0; k < 4; ++k) Point({float(k), 0, 0, destinations[k]});
      Fire();
      DrawInto(t, kBlend);
      // The destination code goes in bits 28 to 31 and the source code in bits 24 to 27.
      Reg(modeltest::kBlend, uint32_t(df) << 28 | uint32_t(sf) << 24);
      for (int k = 0; k < 4; ++k) Point({float(k), 0, 0, sources[k]});
      Fire();
      std::vector<uint32_t> pixels = Read(t);
      for (int k = 0; k < 4; ++k) {
        double s[4], d[4];
        for (int c = 0; c < 4; ++c) {
          // Channel 0 is alpha in the top byte; channels 1 to 3 are red, green and blue below it.
          s[c] = ((sources[k] >> (24 - 8 * c)) & 0xFF) / 255.0;
          d[c] = ((destinations[k] >> (24 - 8 * c)) & 0xFF) / 255.0;
        }
        for (int c = 0; c < 4; ++c) {
          // The sum is clamped at 1 before scaling to the stored byte.
          double v = std::fmin(1.0, s[c] * GlFactor(sf, true, s, d, c) + d[c] * GlFactor(df, false, s, d, c));
          double stored = double((pixels[size_t(k)] >> (24 - 8 * c)) & 0xFF);
          // The margin allows half a step of rounding on the stored byte.
          EXPECT_NEAR(stored, v * 255, 0.5 + 1e-6) << "codes " << sf << ", " << df << " pixel " << k << " channel " << c;
        }
      }
    }
  // The codes without a meaning on their side.
  for (auto [sf, df] : {std::pair{2, 0}, std::pair{3, 0}, std::pair{11, 0}, std::pair{1, 8}, std::pair{1, 10}}) {
    DrawInto(t, kBlend);
    Reg(modeltest::kBlend, uint32_t(df) << 28 | uint32_t(sf) << 24);
    // A violation is reported with the command number that Next() + 1 gives here, so only the
    // point drawn below may raise it.
    uint32_t at = Next() + 1;
    Point({1, 1});
    Fire();
    EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"E5@" + std::to_string(at)}) << sf << ", " << df;
  }
}

TEST_F(Colour, E7_TheSixteenRasterOperationsAreOpenGLsLogicOps) {
  const modeltest::Target &t = MakeTarget(4, 4, 32);
  struct Op {
    const char *name;
    uint32_t code;
    // Bit 2s + d of the code is the result for source bit s and destination bit d. For example,
    // GL_AND sets only bit 3 (0x8), and GL_COPY sets bits 2 and 3 (0xC).
    std::function<uint32_t(uint32_t, uint32_t)> f;
  } const ops[] = {
      {"GL_CLEAR", 0x0, [](uint32_t, uint32_t) { return 0u; }},
      {"GL_AND", 0x8, [](uint32_t s, uint32_t d) { return s & d; }},
      {"GL_AND_REVERSE", 0x4, [](uint32_t s, uint32_t d) { return s & ~d; }},
      {"GL_COPY", 0xC, [](uint32_t s, uint32_t) { return s; }},
      {"GL_AND_INVERTED", 0x2, [](uint32_t s, uint32_t d) { return ~s & d; }},
      {"GL_NOOP", 0xA, [](uint32_t, uint32_t d) { return d; }},
      {"GL_XOR", 0x6, [](uint32_t s, uint32_t d) { return s ^ d; }},
      {"GL_OR", 0xE, [](uint32_t s, uint32_t d) { return s | d; }},
      {"GL_NOR", 0x1, [](uint32_t s, uint32_t d) { return ~(s | d); }},
      {"GL_EQUIV", 0x9, [](uint32_t s, uint32_t d) { return ~(s ^ d); }},
      {"GL_INVERT", 0x5, [](uint32_t, uint32_t d) { return ~d; }},
      {"GL_OR_REVERSE", 0xD, [](uint32_t s, uint32_t d) { return s | ~d; }},
      {"GL_COPY_INVERTED", 0x3, [](uint32_t s, uint32_t) { return ~s; }},
      {"GL_OR_INVERTED", 0xB, [](uint32_t s, uint32_t d) { return ~s | d; }},
      {"GL_NAND", 0x7, [](uint32_t s, uint32_t d) { return ~(s & d); }},
      {"GL_SET", 0xF, [](uint32_t, uint32_t) { return ~0u; }},
  };
  const uint32_t pairs[][2] = {{0x00F0CC55, 0x00FF33AA}, {0x00123456, 0x00FEDCBA}, {0, 0x00FFFFFF}};
  for (const Op &op : ops)
    for (const auto &pair : pairs) {
      Write(t, pair[1]);
      DrawInto(t, 0, 0x34, op.code);
      Point({1, 1, 0, pair[0]});
      Fire();
      // Format 0x34 stores no alpha, so only the low 24 bits of the operation's result are
      // compared.
      EXPECT_EQ(Read(t)[5], op.f(pair[0], pair[1]) & 0xFFFFFF) << op.name;
    }
  const modeltest::Target &s = MakeTarget(4, 4);
  DrawInto(s, 0, 0x10, 0xF);
  Point({1, 1});
  Fire();
  // All channel bits are set, giving 0x7FFF, but bit 15 stays zero.
  EXPECT_EQ(Read(s)[5], 0x7FFFu) << "GL_SET keeps the unused bit of 5-5-5 clear";
}

TEST_F(Colour, E8_PixelsLandAtAddressPlusRowTimesPitch) {
  const modeltest::Target &t = MakeTarget(640, 4);
  DrawInto(t);
  // This sets raster operation 0xC, format 0x11 and a pitch of 1280 bytes in place of the one
  // DrawInto wrote.
  Reg(modeltest::kColour, 0xCu << 24 | 0x11u << 16 | 1280);
  Point({3, 2, 0, 0xFFFFFFFF});
  Fire();
  const uint8_t *video = reinterpret_cast<const uint8_t *>(uintptr_t(chip.info->frameBuffer));
  // Point (3, 2) in a two-byte format lands at byte 2 × 1280 + 3 × 2, so bytes 6 and 7 of row 2
  // change and byte 5 does not.
  EXPECT_EQ(video[t.offset + 2 * 1280 + 6], 0xFF);
  EXPECT_EQ(video[t.offset + 2 * 1280 + 7], 0xFF);
  EXPECT_EQ(video[t.offset + 2 * 1280 + 5], 0x00);
}

TEST_F(Colour, E9_TransparencyIsRefusedAndTheBringUpBitsChangeNothing) {
  const modeltest::Target &t = MakeTarget(4, 4);
  // Bit 8 is refused: the point is reported under E9 and leaves the pixel as it was.
  DrawInto(t, 1u << 8);
  uint32_t at = Next() + 1;
  Point({1, 1});
  Fire();
  EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"E9@" + std::to_string(at)});
  EXPECT_EQ(Read(t)[5], 0u);
  DrawInto(t, 1u << 7 | 1u << 11);
  Point({1, 1, 0, 0xFF808080});
  Fire();
  // Bits 7 and 11 change nothing. 0x80 rounds to 16 in 5 bits and to 32 in 6 bits, which packs to
  // 0x8000 | 0x400 | 0x10.
  EXPECT_EQ(Read(t)[5], 0x8410u);
}

TEST_F(Colour, E6_AnUnknownColourFormatIsReported) {
  const modeltest::Target &t = MakeTarget(4, 4);
  // Format code 0x20 is not one the model knows, so the point drawn into it is reported under E6.
  DrawInto(t, 0, 0x20);
  uint32_t at = Next() + 1;
  Point({1, 1});
  Fire();
  EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"E6@" + std::to_string(at)});
}

}  // namespace
