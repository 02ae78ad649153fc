// The SiS renderer string for each processor-feature word. The features are
// read once per process, so each word runs in a process of its own, with
// "__GL_FORCE_MMX" and "__GL_FORCE_K3D" set by the test registration.
#include <gtest/gtest.h>

#include "core/context.h"
#include "tests/core/context/renderer_names.h"
#include "tests/sis/context/sis_fixture.h"
#include "tests/support/counting_imports.h"

namespace sis_test {
namespace {

using life_test::TestWindow;

class SiSRenderer : public SiSLifeTest {};

TEST_F(SiSRenderer, NamesTheProcessorFeatures) {
  GlCpuFlags forced = 0;
  ASSERT_TRUE(renderer_test::ForcedCpuFlags(&forced)) << "run with both overrides set";
  const renderer_test::RendererNames *names = renderer_test::RendererNamesFor(forced);
  ASSERT_NE(names, nullptr) << "no row for processor word " << forced;
  TestWindow window(64, 64);
  UseWindow(&window);
  GlContext *gc = renderer_test::BoundOnce(CreateSiS(TestModes()));
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->constants.cpuFlags & renderer_test::kNamedCpuFlags, forced);
  EXPECT_STREQ(gc->constants.vendor, "SiS");
  EXPECT_STREQ(gc->constants.renderer, names->sis);
  EXPECT_STREQ(gc->constants.version, "1.0");
  Destroy(gc);
}

}  // namespace
}  // namespace sis_test
