// The key check can fail: this program's compile key is made as if user
// clip plane 0 were off, while the routine still tests the plane. States
// that differ only in that plane then share a key and not their code, and
// the check must say so.
#include <gtest/gtest.h>

#include "core/context.h"
#include "tests/codegen/keys_geometry/key_check.h"
#include "tests/core/context/life_fixture.h"

// The linker sends the compile generator's calls of make_key here.
extern "C" uint32_t __real__Z8make_keyPjP9GlContextjj(uint32_t *key, GlContext *gc,
                                                       uint32_t flags, uint32_t n);
extern "C" uint32_t __wrap__Z8make_keyPjP9GlContextjj(uint32_t *key, GlContext *gc,
                                                       uint32_t flags, uint32_t n) {
  uint32_t &planes = gc->state.enables.clipPlanes;
  const uint32_t kept = planes;
  planes &= ~1u;
  const uint32_t length = __real__Z8make_keyPjP9GlContextjj(key, gc, flags, n);
  planes = kept;
  return length;
}

namespace keys_test {
namespace {

class DroppedKeyBit : public life_test::BoundContextTest {};

TEST_F(DroppedKeyBit, IsFoundByTheCheck) {
  PrepareContext();
  Tally tally;
  // The sample of the short form's fixed seed.
  const std::vector<Finding> findings = CheckKeys(gc, {1, 0, 16}, &tally);
  ASSERT_FALSE(findings.empty()) << "a key without plane 0 went unnoticed";
  for (const Finding &f : findings) {
    SCOPED_TRACE(f.text);
    EXPECT_NE(f.generator, kStripDrawer);
    // Whatever else the two states differ in, plane 0 is one of them.
    const int a = f.first.v[kClipPlanes], b = f.second.v[kClipPlanes];
    EXPECT_NE(a & 1, b & 1) << "the states differ in plane 0";
  }
  printf("[ dropped  ] found: %s\n", findings.front().text.c_str());
}

}  // namespace
}  // namespace keys_test
