// The check catches a missing key bit, and names it. With one bit that a
// generator reads dropped from its cache's key (the cache and the check then
// both see the key without it), a run of the fixed seed finds different
// routines under one key; with a dimension the picker chooses by left out of
// its summary, it finds states given different procedures. Each run ends at
// its first finding, whose two states must differ in the field dropped: a
// finding that blames another field would send whoever reads it astray.
#include <gtest/gtest.h>

#include <stdio.h>

#include "codegen/raster/og_fr.h"
#include "codegen/raster/og_ras_key.h"
#include "raster/s_shader.h"
#include "tests/codegen/keys_raster/key_check.h"

namespace keys_test {
namespace {

using og_raster::RasterKey2;

struct Case {
  const char *name;
  ContextChoice choice;
  const char *field;  // the dimension the dropped bit stands for
  Weakening weakening;
};

class DroppedKeyBit : public KeyCheck {
 protected:
  // The part's findings, at least one, each naming `field` among the
  // differences of its two states.
  static void ExpectNamed(const Findings &findings, Part part, const char *field) {
    const std::vector<RasterFinding> &caught = findings.found[int(part)];
    EXPECT_FALSE(caught.empty()) << "not caught in " << findings.statesDrawn << " states";
    const int d = DimensionNamed(field);
    ASSERT_GE(d, 0) << field;
    for (const RasterFinding &f : caught) {
      EXPECT_NE(f.first.v[size_t(d)], f.second.v[size_t(d)])
          << "the finding does not name " << field << ":\n" << f.text;
    }
    if (!caught.empty()) printf("[ caught   ] %s\n", caught[0].text.c_str());
  }
};

TEST_F(DroppedKeyBit, IsCaught) {
  const ContextChoice k565{"5-6-5", 16, false}, k565Mmx{"5-6-5", 16, true};
  const Case cases[] = {
      {"set-up without the dither flag", k565, "dither",
       {.cache = Cache::kSetup, .droppedKey1Bits = __GL_SHADE_DITHER,
        .stopWhenCaught = Part::kSetup}},
      {"raster routine without the depth function", k565, "depth func",
       {.cache = Cache::kRaster, .droppedKeyBits = RasterKey2{.depthFunc = 7}.Word(),
        .stopWhenCaught = Part::kRasterX86}},
      {"MMX body without the dither flag", k565Mmx, "dither",
       {.cache = Cache::kRaster, .droppedKey1Bits = __GL_SHADE_DITHER,
        .stopWhenCaught = Part::kRasterMmx}},
      {"depth-test spanlet without the depth function", k565, "depth func",
       {.cache = Cache::kDepthTest, .droppedKeyBits = OG_ZT_FUNC,
        .stopWhenCaught = Part::kDepthTest}},
      {"picker without the shade model", k565, "shade",
       {.ignoredDimension = DimensionNamed("shade"), .stopWhenCaught = Part::kPicker}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Findings findings;
    ASSERT_TRUE(Run(c.choice, 1, EnvNumber("VLX_KEYS_STATES", 800), &findings, c.weakening));
    ExpectNamed(findings, c.weakening.stopWhenCaught, c.field);
  }
}

// Two faults of an earlier round, each as the pair of states that shows it,
// with the key bits that now tell the states apart dropped again.
TEST_F(DroppedKeyBit, EarlierFaultsAreCaught) {
  struct Fault {
    const char *name;
    ContextChoice choice;
    std::vector<RasterState> states;
    const char *field;    // the dimension the two states differ in
    Weakening weakening;  // stopWhenCaught: the part that must catch it
  };
  const auto textured = [](const char *format, const char *env, const char *widthLog2) {
    return StateOf({{"texture", "2D"},
                    {"texture format", format},
                    {"texture env", env},
                    {"shade", "GL_SMOOTH"},
                    {"texture width log2", widthLog2},
                    {"texture height log2", "2"}});
  };
  const Fault faults[] = {
      {"a spanlet routine made for GL_REPLACE reused under GL_MODULATE",
       {"5-6-5", 16, false},
       {textured("GL_RGB", "GL_REPLACE", "2"), textured("GL_RGB", "GL_MODULATE", "2")},
       "texture env",
       {.cache = Cache::kRaster, .droppedKeyBits = RasterKey2{.env = 7}.Word(),
        .stopWhenCaught = Part::kRasterX86}},
      {"GL_ADD's code spilling into the texture width",
       {"index 8", 16, false},
       {textured("GL_COLOR_INDEX8_EXT", "GL_ADD", "0"),
        textured("GL_COLOR_INDEX8_EXT", "GL_ADD", "1")},
       "texture width log2",
       {.cache = Cache::kRaster, .droppedKeyBits = RasterKey2{.pairLow = 1}.Word(),
        .stopWhenCaught = Part::kRasterX86}},
  };
  for (const Fault &f : faults) {
    SCOPED_TRACE(f.name);
    Findings findings;
    ASSERT_TRUE(RunStates(f.choice, f.states, &findings, f.weakening));
    const Part caught = f.weakening.stopWhenCaught;
    ExpectNamed(findings, caught, f.field);
    // With the key whole, the pair gets its routines under keys of their own.
    Findings whole;
    ASSERT_TRUE(RunStates(f.choice, f.states, &whole));
    EXPECT_TRUE(whole.found[int(caught)].empty());
  }
}

}  // namespace
}  // namespace keys_test
