/*
 * Puts each parameterized hostile test on its own device and names its instance Soft or SiS.
 */
#include "tests/wgl/hostile/hostile_fixture.h"

void HostileTest::SetUp() {
  E2eTest::SetUp();
  UseDriver(GetParam());
}

std::string HostileDeviceName(const ::testing::TestParamInfo<E2eDriver> &info) {
  return info.param == E2eDriver::kSoft ? "Soft" : "SiS";
}
