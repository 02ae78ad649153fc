// Equal keys, equal code: on every context choice the fast path serves,
// drawn states that share a cache key must get byte-identical routines from
// the set-up, raster (x86/x87 and MMX) and depth-test generators, states
// that differ only in values read while drawing must get the same
// procedures from the fast-path picker, and the memory fill must not change
// with the state. A fixed seed, and one that changes every run (printed
// first; VLX_KEYS_SEED replays it). VLX_KEYS_STATES sets the states drawn on
// each context, VLX_KEYS_SEEDS how many seeds from the changing one on.
#include <gtest/gtest.h>

#include <stdio.h>

#include "tests/codegen/keys_raster/key_check.h"

namespace keys_test {
namespace {

// Each pixel layout the fast path has kernels for, both depth widths it
// serves, and the MMX choice where it changes the code (spans of 8- and
// 16-bit RGB pixels, and the flat fill's stores); rows top-down once.
const ContextChoice kChoices[] = {
    {"5-6-5", 16, true},   {"5-6-5", 32, false},  {"3-3-2", 32, true},   {"3-3-2", 16, false},
    {"5-5-5", 16, true},   {"1-5-5-5", 32, true}, {"X-8-8-8", 16, true}, {"X-8-8-8", 32, false},
    {"8-8-8", 16, false},  {"8-8-8-8", 32, true}, {"index 8", 16, true}, {"index 8", 32, false},
    {"5-6-5", 16, true, true},
};

class RasterKeys : public KeyCheck {
 protected:
  void Check(uint64_t seed) {
    Findings findings;
    const uint32_t states = EnvNumber("VLX_KEYS_STATES", 100);
    for (const ContextChoice &c : kChoices) {
      SCOPED_TRACE(Name(c));
      ASSERT_TRUE(Run(c, seed, states, &findings));
    }
    printf("[ keys     ] seed %llu: %u states\n", static_cast<unsigned long long>(seed),
           findings.statesDrawn);
    for (const std::string &line : findings.refusedStates) ADD_FAILURE() << line;
    for (int p = 0; p < int(Part::kCount); p++) {
      printf("[ keys     ]   %s: %u compared with another state's\n", PartName(Part(p)),
             findings.groupsCompared[p]);
      // A part never compared would pass whatever it did.
      EXPECT_GT(findings.groupsCompared[p], 0u) << PartName(Part(p));
      for (const RasterFinding &f : findings.found[p]) ADD_FAILURE() << PartName(Part(p)) << ": " << f.text;
    }
  }
};

TEST_F(RasterKeys, FixedSeed) { Check(1); }

TEST_F(RasterKeys, ChangingSeed) {
  const uint64_t first = ChangingSeed();
  const uint32_t seeds = EnvNumber("VLX_KEYS_SEEDS", 1);
  for (uint64_t seed = first; seed < first + seeds; seed++) {
    printf("[ seed     ] %llu (VLX_KEYS_SEED=%llu replays it)\n",
           static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
    fflush(stdout);
    Check(seed);
  }
}

}  // namespace
}  // namespace keys_test
