// The SiS 6326 drawing model's linear filters and level blends (rules F4
// and F5): each blend moves one value towards another by its fraction, so
// a texture of one value comes back as it is under every filter and at any
// position, and no result leaves its taps or its levels.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sis6326/sis6326_model_sampler.h"
#include "tests/platform/chip_model/model_texture_support.h"

namespace {

using modeltest::Level;
using modeltest::TextureState;
using platform::Texel;

// A, R, G, B: each channel a value of its own, both ends and a step in
// from each, and 100.
const Texel kUniform[] = {
    {{1, 100, 254, 255}}, {{100, 100, 100, 100}}, {{255, 0, 1, 254}}, {{0, 0, 0, 0}}, {{255, 255, 255, 255}},
};

// Two values a channel, low and high, for textures whose results must stay
// between them.
struct TwoValues {
  Texel low, high;
};
const TwoValues kTwoValues[] = {
    {{{100, 100, 100, 100}}, {{103, 103, 103, 103}}},
    {{{0, 254, 1, 100}}, {{1, 255, 2, 103}}},
};

uint32_t Word(const Texel &t) {
  return uint32_t(t.c[0]) << 24 | uint32_t(t.c[1]) << 16 | uint32_t(t.c[2]) << 8 | uint32_t(t.c[3]);
}

// The channels of `word` that lie outside [low, high], as "A 99" and so on.
std::string Outside(uint32_t word, const Texel &low, const Texel &high) {
  std::string out;
  for (int c = 0; c < 4; ++c) {
    const int v = int(word >> (24 - 8 * c) & 0xFF);
    if (v < low.c[c] || v > high.c[c]) out += std::string(1, "ARGB"[c]) + " " + std::to_string(v) + " ";
  }
  return out;
}

// ---- The blends themselves, at any fraction ----------------------------------------

// A sample position's fractions come in steps of 2^-24 (u' is a float
// near the taps); the blends must hold at any fraction all the same. Here
// 0 and one; below 2^-24, where 1 - f in single precision rounds to one
// (2^-30, and 2^-25 by the tie) or below it (3 x 2^-26, 3 x 2^-25); 0.1 and
// 1/3, whose 1 - f and products round too; 0.5, 0.7 and the largest float
// below one.
const float kFractions[] = {0.0f, 0x1p-30f, 0x1p-25f, 0x3p-26f, 0x1p-24f, 0x3p-25f, 0.1f,
                            1.0f / 3,  0.5f, 0.7f,     0x1.fffffep-1f, 1.0f};

TEST(ModelBlends, TapsAndLevelsOfOneValueComeBackAtEveryFraction) {
  for (const Texel &texel : kUniform) {
    const Texel taps[4] = {texel, texel, texel, texel};
    for (float a : kFractions) {
      EXPECT_EQ(Word(platform::BlendLevels(texel, texel, a)), Word(texel)) << "levels at " << a;
      for (float b : kFractions)
        EXPECT_EQ(Word(platform::BlendTaps(taps, a, b)), Word(texel)) << "a " << a << ", b " << b;
    }
  }
}

TEST(ModelBlends, NoBlendLeavesItsTapsOrLevels) {
  for (const TwoValues &v : kTwoValues)
    for (float a : kFractions) {
      EXPECT_EQ(Outside(Word(platform::BlendLevels(v.low, v.high, a)), v.low, v.high), "") << a;
      EXPECT_EQ(Outside(Word(platform::BlendLevels(v.high, v.low, a)), v.low, v.high), "") << a;
      for (float b : kFractions)
        for (int high = 0; high < 16; ++high) {  // bit k: tap k is the high value
          Texel taps[4];
          for (int k = 0; k < 4; ++k) taps[k] = high >> k & 1 ? v.high : v.low;
          EXPECT_EQ(Outside(Word(platform::BlendTaps(taps, a, b)), v.low, v.high), "")
              << "a " << a << ", b " << b << ", high taps " << high;
        }
    }
}

// ---- Through the log: every filter, many positions ---------------------------------

// A filter setting and the texels of level 0 a pixel steps along the
// swept axis: below 1 magnifies, above minifies.
struct FilterCase {
  const char *name;
  uint32_t filter;
  bool magnifyLinear;
  float scale;
};
const FilterCase kFilterCases[] = {
    {"linear magnification", 0, true, 0.75f},
    {"filter 1, nearest magnification", 1, false, 1.5f},
    {"filter 1, linear magnification", 1, true, 1.7f},
    {"filter 3 on level 1", 3, false, 2.5f},
    {"filter 4 between levels 0 and 1", 4, false, 1.3f},
    {"filter 5 between levels 0 and 1", 5, false, 1.3f},
    {"filter 5 between levels 2 and 3", 5, false, 5.7f},
};

// Level-0 positions along the held axis: fractions of u' = u - 0.5 of
// 2^-24, of 1 - 2^-25 (which single precision rounds to one) and of
// 1 - 2^-24, and others, wrapped too.
const float kHeld[] = {0.5f + 0x1p-24f, 0.5f - 0x1p-25f, 0.5f - 0x1p-24f, 5.3f, 15.75f, -3.2f, 9.5f};
constexpr int kHeldCount = int(sizeof kHeld / sizeof kHeld[0]);
constexpr int kSide = 16, kLevels = 5, kSweep = 32;

class Filtering : public modeltest::TextureModelTest {
 protected:
  // Draws a strip for each held position: a column of kSweep pixels whose s
  // is held while t sweeps by the case's scale, or with `across` a row whose
  // t is held while s sweeps. Returns the pixels, after checking that the
  // model drew every one and sampled at the held position.
  std::vector<uint32_t> DrawStrips(const FilterCase &c, std::vector<Level> &levels, bool across) {
    const modeltest::Target &target =
        across ? MakeTarget(kSweep, kHeldCount, 32) : MakeTarget(kHeldCount, kSweep, 32);
    TextureState state;
    state.filter = c.filter;
    state.magnifyLinear = c.magnifyLinear;
    state.highest = c.filter >= 2 ? kLevels - 1 : 0;
    state.widthLog2 = state.heightLog2 = 4;
    DrawInto(target, modeltest::kModeTexture);
    Texture(state, levels);
    const float sweep = c.scale * kSweep / kSide;
    const size_t drawnBefore = modeltest::Drawn().size();
    std::vector<uint32_t> first;
    for (int k = 0; k < kHeldCount; ++k) {
      const float held = kHeld[k] / kSide, from = 0.3f / kSide;
      first.push_back(Next() + 1);
      if (across)
        TexRect(0, float(k), kSweep, float(k + 1), from, held, from + sweep, held);
      else
        TexRect(float(k), 0, float(k + 1), kSweep, held, from, held, from + sweep);
    }
    Fire();
    for (int k = 0; k < kHeldCount; ++k) {
      const SiS6326TextureSample s = across ? Sample(first[size_t(k)], 5, k) : Sample(first[size_t(k)], k, 5);
      EXPECT_EQ(across ? s.t : s.s, kHeld[k] / kSide) << c.name << ": the held coordinate at strip " << k;
    }
    const std::vector<SiS6326Drawn> drawn = modeltest::Drawn();
    long covered = 0;
    for (size_t i = drawnBefore; i < drawn.size(); ++i) covered += long(drawn[i].covered);
    EXPECT_EQ(covered, long(kHeldCount) * kSweep) << c.name;
    return Read(target);
  }

  // Every filter case drawn both ways: `fault` says what is wrong with a
  // pixel, "" when nothing is.
  void ExpectEveryPixel(std::vector<Level> &levels, const std::function<std::string(uint32_t)> &fault) {
    for (const FilterCase &c : kFilterCases)
      for (bool across : {false, true}) {
        const std::vector<uint32_t> pixels = DrawStrips(c, levels, across);
        const char *strips = across ? ", rows" : ", columns";
        int wrong = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
          const std::string why = fault(pixels[i]);
          if (!why.empty() && wrong++ < 3) ADD_FAILURE() << c.name << strips << ": pixel " << i << " " << why;
        }
        EXPECT_EQ(wrong, 0) << c.name << strips;
      }
  }
};

TEST_F(Filtering, UniformTexturesGiveTheTexelUnderEveryFilter) {
  std::vector<Level> levels = MakeTexture(kSide, kLevels);
  for (const Texel &texel : kUniform) {
    const uint32_t word = Word(texel);
    SCOPED_TRACE(testing::Message() << "texel 0x" << std::hex << word);
    for (const Level &l : levels) Fill(l, [&](int, int) { return word; });
    ExpectEveryPixel(levels, [&](uint32_t pixel) {
      return pixel == word ? std::string() : (std::ostringstream() << "is 0x" << std::hex << pixel).str();
    });
  }
}

// A checkerboard of two values on every level, and levels of the two values
// in turn: every result lies between them.
TEST_F(Filtering, TwoValuedTexturesStayBetweenTheirValues) {
  std::vector<Level> levels = MakeTexture(kSide, kLevels);
  for (const TwoValues &v : kTwoValues)
    for (bool checkerboard : {true, false}) {
      SCOPED_TRACE(testing::Message() << "0x" << std::hex << Word(v.low) << " and 0x" << Word(v.high)
                                      << (checkerboard ? ", checkerboard" : ", levels in turn"));
      for (size_t k = 0; k < levels.size(); ++k)
        Fill(levels[k], [&](int col, int row) {
          return Word((checkerboard ? col + row : int(k)) % 2 ? v.high : v.low);
        });
      ExpectEveryPixel(levels, [&](uint32_t pixel) {
        const std::string outside = Outside(pixel, v.low, v.high);
        return outside.empty() ? outside : "has " + outside;
      });
    }
}

}  // namespace
