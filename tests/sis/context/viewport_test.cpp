// The SiS context's viewport check, through the scenarios every back end
// runs: the SiS viewport procedures are the core's.
#include <gtest/gtest.h>

#include "tests/core/backend/viewport_scenarios.h"
#include "tests/sis/context/sis_back_end.h"

namespace viewport_scenarios {
INSTANTIATE_TYPED_TEST_SUITE_P(SiS, ViewportScenarios, sis_test::SiSBackEnd);
}  // namespace viewport_scenarios
