#include "tests/fuzz/fuzz_switches.h"

#include <stdlib.h>
#include <string.h>

#include "platform/kernel.h"

namespace {

struct Switch {
  const char *name;
  const char *values[16];  // null ends the list
};

// Every switch the driver reads that changes a path (read once per load of
// the driver, at a context's reset or when a drawable is made). Left out:
// 3DNow! (no processor here runs it) and the switches that write files or
// abort on an error.
const Switch kSwitches[] = {
    {"__GL_DISABLE_FASTPATH", {"1", "0"}},
    {"__GL_DISABLE_OG", {"1", "0"}},
    {"__GL_GENERIC_STORE", {"1", "0"}},
    {"__GL_GENERIC_SETUP", {"1", "0"}},
    {"__GL_NULL_SPANLETS", {"1"}},
    {"__GL_NULL_TRIANGLE_RENDER", {"1"}},
    {"__GL_NULL_TRIANGLE_FILL", {"1"}},
    {"__GL_DISABLE_OG_CACHE", {"1", "0"}},
    {"__GL_VCACHE", {"0", "1"}},
    {"__GL_DISABLE_OG_DRAWVERTEXES", {"1", "0"}},
    {"__GL_DISABLE_OG_VARRAY", {"1", "0"}},
    {"__GL_DISABLE_OG_VCACHE", {"1", "0"}},
    {"__GL_FORCE_MMX", {"0", "1"}},
    {"__GL_FORCE_SSE2", {"0", "1"}},
    {"GLFORCEZBITS", {"0", "1", "8", "12", "15", "16", "17", "24", "31", "32", "33", "-1",
                      "deep", ""}},
    {"VLX_SOFT_BUFFER_SET", {"dci", "ddraw"}},
};
constexpr size_t kCount = sizeof kSwitches / sizeof kSwitches[0];

const char *PickValue(FuzzRng &rng, const Switch &s) {
  size_t n = 0;
  while (n < 16 && s.values[n] != nullptr) n++;
  return s.values[rng.Below(uint32_t(n))];
}

}  // namespace

namespace {

bool LeavesTrianglesUndrawn(size_t i) { return strncmp(kSwitches[i].name, "__GL_NULL_", 10) == 0; }

}  // namespace

FuzzSwitches::FuzzSwitches() : fixed_(kCount), set_(kCount) {
  for (size_t i = 0; i < kCount; i++) {
    fixed_[i] = getenv(kSwitches[i].name) != nullptr;
    if (fixed_[i] && LeavesTrianglesUndrawn(i)) nulled_ = true;
  }
}

FuzzSwitches::~FuzzSwitches() {
  for (size_t i = 0; i < kCount; i++) {
    if (set_[i]) Set(i, nullptr);
  }
}

void FuzzSwitches::Set(size_t i, const char *value) {
  // As an application sets them; refused when a fault is armed for it.
  if (SetEnvironmentVariableA(kSwitches[i].name, value)) set_[i] = value != nullptr;
  if (value != nullptr && LeavesTrianglesUndrawn(i)) nulled_ = true;
}

void FuzzSwitches::DrawAtStart(FuzzRng &rng) {
  for (size_t i = 0; i < kCount; i++) {
    const bool on = rng.Percent(12);
    const char *value = PickValue(rng, kSwitches[i]);
    if (on && !fixed_[i]) Set(i, value);
  }
}

void FuzzSwitches::Change(FuzzRng &rng, std::string *what) {
  const size_t i = rng.Below(kCount);
  if (fixed_[i]) return;
  const char *value = rng.Percent(30) ? nullptr : PickValue(rng, kSwitches[i]);
  *what = std::string("switch ") + kSwitches[i].name + (value ? std::string("=") + value : " removed");
  Set(i, value);
}

std::string FuzzSwitches::Describe() const {
  std::string text;
  for (size_t i = 0; i < kCount; i++) {
    const char *value = set_[i] ? getenv(kSwitches[i].name) : nullptr;
    if (value) text += std::string(text.empty() ? "" : " ") + kSwitches[i].name + "=" + value;
  }
  return text;
}
