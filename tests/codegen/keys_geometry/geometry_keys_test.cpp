// Key completeness of the geometry generators: random states set through
// the GL entries, each routine made afresh and filed under its cache key;
// one key must give one routine. The short form runs fixed seeds and one
// that changes every run (printed, to replay with VLX_KEYS_SEED); the long
// form takes VLX_KEYS_BASES random states (each with a variant per
// dimension) from that seed, in RGBA and half as many in colour index.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "tests/codegen/keys_geometry/key_check.h"
#include "tests/core/context/life_fixture.h"
#include "tests/support/counting_imports.h"

namespace keys_test {
namespace {

uint64_t EnvNumber(const char *name, uint64_t otherwise) {
  const char *v = getenv(name);
  return v && *v ? strtoull(v, nullptr, 10) : otherwise;
}

class GeometryKeys : public life_test::BoundContextTest {
 protected:
  void Check(const Sample &sample, bool rgba) {
    SCOPED_TRACE(rgba ? "RGBA" : "colour index");
    Use(TestModes(rgba));
    PrepareContext();
    Tally tally;
    const std::vector<Finding> findings = CheckKeys(gc, sample, &tally);
    printf("[ keys     ] %s, seed %llu, bases %d .. %d: %d states, %d routines under %d keys, "
           "%d made again under a key met before\n",
           rgba ? "RGBA" : "colour index", static_cast<unsigned long long>(sample.seed),
           sample.firstBase, sample.firstBase + sample.bases - 1, tally.states, tally.routines,
           tally.keys, tally.sharedKeys);
    // A key that changed with every state (an address that moves, say)
    // would leave nothing to compare.
    EXPECT_GT(tally.sharedKeys, tally.routines / 4) << "states meet under shared keys";
    for (const Finding &f : findings) ADD_FAILURE() << f.text;
  }
};

TEST_F(GeometryKeys, OneKeyGivesOneRoutineForFixedSeeds) {
  Check({1, 0, 16}, true);
  Check({2, 0, 6}, false);
}

TEST_F(GeometryKeys, OneKeyGivesOneRoutineForASeedOfThisRun) {
  const uint64_t seed =
      EnvNumber("VLX_KEYS_SEED", uint64_t(time(nullptr)) ^ (uint64_t(getpid()) << 20));
  const int bases = int(EnvNumber("VLX_KEYS_BASES", 8));
  printf("[ keys     ] seed %llu (replay: VLX_KEYS_SEED=%llu VLX_KEYS_BASES=%d)\n",
         static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed), bases);
  Check({seed, 0, bases}, true);
  Check({seed, 0, (bases + 1) / 2}, false);
}

// The bases that found a missing key bit, each with its variants.
struct Kept {
  const char *found;
  uint64_t seed;
  int base;
  bool rgba;
};

const Kept kKept[] = {
    {"the normal for a sphere map under a texture without an image", 1, 16, true},
    {"the same in colour index", 7, 60, false},
};

TEST_F(GeometryKeys, BasesThatFoundAMissingKeyBit) {
  for (const Kept &k : kKept) {
    SCOPED_TRACE(k.found);
    Check({k.seed, k.base, 1}, k.rgba);
  }
}

}  // namespace
}  // namespace keys_test
