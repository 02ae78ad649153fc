// The stand-in's event log in a program that never powers the chip on, as an
// application: it keeps no events unless VLX_SIS_DUMP asks, and a power-on
// (what tests do) turns it on. CTest runs this program with and without the
// switch; each run is a fresh process, as the switch is read at start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/dd326.h"
#include "platform/sis6326/sis6326.h"

namespace {

bool DumpAsked() {
  const char *v = std::getenv("VLX_SIS_DUMP");
  return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

TEST(LogAtStart, KeptOnlyWhenTheDumpOrAPowerOnAsks) {
  LPDD326DISPINFO info = ddGetDispInfo();
  ASSERT_NE(info, nullptr);
  uint8_t *mmio = reinterpret_cast<uint8_t *>(uintptr_t(info->registerWindow));
  SiS6326Store32(mmio + 0x8A00, 1);  // a mode register: one event
  EXPECT_EQ(PlatformSiS6326LogCount(), DumpAsked() ? 1u : 0u);
  PlatformSiS6326Reset();
  SiS6326Store32(mmio + 0x8A00, 2);
  EXPECT_EQ(PlatformSiS6326LogCount(), 1u);
  PlatformSiS6326SetLogging(FALSE);
  SiS6326Store32(mmio + 0x8A00, 3);
  EXPECT_EQ(PlatformSiS6326LogCount(), 1u);
  PlatformSiS6326Reset();
}

}  // namespace
