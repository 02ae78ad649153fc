// The key check can fail, and says why. This program's compile key is made
// with user clip plane 0 as a fault would have it, while the routine still
// tests the plane as it is: left out, states that differ only in that plane
// share a key and not their code; taken from the key made before, a state
// set again makes another key than the one its routine was filed under. The
// check must report each, with its own verdict, naming the plane.
#include <gtest/gtest.h>

#include "core/context.h"
#include "tests/codegen/keys_geometry/key_check.h"
#include "tests/core/context/life_fixture.h"

namespace {

enum class Plane0Fault { kNone, kLeftOut, kFromTheKeyBefore };
Plane0Fault gFault = Plane0Fault::kNone;
uint32_t gPlanesBefore = 0;  // the planes the previous key was made under

}  // namespace

// The linker sends the compile generator's calls of make_key here.
extern "C" uint32_t __real__Z8make_keyPjP9GlContextjj(uint32_t *key, GlContext *gc,
                                                       uint32_t flags, uint32_t n);
extern "C" uint32_t __wrap__Z8make_keyPjP9GlContextjj(uint32_t *key, GlContext *gc,
                                                       uint32_t flags, uint32_t n) {
  uint32_t &planes = gc->state.enables.clipPlanes;
  const uint32_t kept = planes;
  if (gFault == Plane0Fault::kLeftOut) planes &= ~1u;
  if (gFault == Plane0Fault::kFromTheKeyBefore) planes = (planes & ~1u) | (gPlanesBefore & 1u);
  const uint32_t length = __real__Z8make_keyPjP9GlContextjj(key, gc, flags, n);
  planes = kept;
  gPlanesBefore = kept;
  return length;
}

namespace keys_test {
namespace {

using keys_common::Recheck;

class DroppedKeyBit : public life_test::BoundContextTest {};

TEST_F(DroppedKeyBit, IsFoundByTheCheck) {
  struct Fault {
    const char *name;
    Plane0Fault fault;
    Recheck verdict;  // what at least one finding must say
  };
  const Fault faults[] = {
      {"plane 0 left out of the key", Plane0Fault::kLeftOut, Recheck::kTwoRoutines},
      {"plane 0 as the key before had it", Plane0Fault::kFromTheKeyBefore, Recheck::kKeyChanged},
  };
  PrepareContext();
  for (const Fault &fault : faults) {
    SCOPED_TRACE(fault.name);
    gFault = fault.fault;
    Tally tally;
    // The sample of the short form's fixed seed.
    const std::vector<Finding> findings = CheckKeys(gc, {1, 0, 16}, &tally);
    gFault = Plane0Fault::kNone;
    const Finding *said = nullptr;
    for (const Finding &f : findings) {
      SCOPED_TRACE(f.text);
      EXPECT_NE(f.generator, kStripDrawer);
      // Whatever else the two states differ in, plane 0 is one of them.
      const int a = f.first.v[kClipPlanes], b = f.second.v[kClipPlanes];
      EXPECT_NE(a & 1, b & 1) << "the states differ in plane 0";
      if (f.verdict == fault.verdict && !said) said = &f;
    }
    ASSERT_TRUE(said) << "no finding says: " << keys_common::Says(fault.verdict) << " ("
                      << findings.size() << " findings)";
    printf("[ dropped  ] %s, found: %s\n", fault.name, said->text.c_str());
  }
}

}  // namespace
}  // namespace keys_test
