// What the hostile-use cases share: the end-to-end fixture run once on each
// device, and the checks that a window's buffers still hold what was drawn.
#pragma once

#include <GL/gl.h>

#include <string>

#include "tests/wgl/e2e/e2e_fixture.h"

class HostileTest : public E2eTest, public ::testing::WithParamInterface<E2eDriver> {
 protected:
  void SetUp() override;
  bool Soft() const { return GetParam() == E2eDriver::kSoft; }
};

std::string HostileDeviceName(const ::testing::TestParamInfo<E2eDriver> &info);

#define VLX_ON_BOTH_DEVICES(suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(Devices, suite,                                           \
                           ::testing::Values(E2eDriver::kSoft, E2eDriver::kSiS),     \
                           HostileDeviceName)
