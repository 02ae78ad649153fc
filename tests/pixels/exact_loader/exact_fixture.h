// Pixel rectangles whose values must come back exactly, through the loader
// on the device a case names: a context on a 16-bit window with depth and
// stencil, drawing in pixel coordinates, and the client element helpers the
// integer-type tables share.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/loader_windows.h"

namespace exact_test {

struct Device {
  const char *name;
  const char *driver;  // null: the SiS device's library
};
const Device kDevices[] = {{"SiS", nullptr}, {"Soft", VLX_SOFT_DRIVER_PATH}};

inline void PrintTo(const Device &d, std::ostream *os) { *os << d.name; }
inline std::string DeviceName(const testing::TestParamInfo<Device> &info) {
  return info.param.name;
}

// One client integer type: element bytes and signedness.
struct IntType {
  GLenum type;
  const char *name;
  int bytes;
  bool isSigned;
};
const IntType kIntTypes[] = {
    {GL_UNSIGNED_BYTE, "ubyte", 1, false}, {GL_BYTE, "byte", 1, true},
    {GL_UNSIGNED_SHORT, "ushort", 2, false}, {GL_SHORT, "short", 2, true},
    {GL_UNSIGNED_INT, "uint", 4, false},   {GL_INT, "int", 4, true},
};

// Writes the low bytes of v as one element of the type.
inline void PutElement(const IntType &t, uint32_t v, std::vector<uint8_t> *out) {
  const size_t at = out->size();
  out->resize(at + size_t(t.bytes));
  memcpy(out->data() + at, &v, size_t(t.bytes));  // little-endian: the low bytes
}
inline uint32_t GetElement(const IntType &t, const uint8_t *p) {
  uint32_t v = 0;
  memcpy(&v, p, size_t(t.bytes));
  return v;
}
// What an index becomes in an element of the type: its low bits, masked
// non-negative for the signed types.
inline uint32_t IndexElement(const IntType &t, uint32_t v) {
  const int bits = 8 * t.bytes - (t.isSigned ? 1 : 0);
  return bits >= 32 ? v : v & ((1u << bits) - 1);
}
// The integer an element of the type stands for (sign-extended).
inline uint32_t ElementValue(const IntType &t, uint32_t raw) {
  if (!t.isSigned || t.bytes == 4) return raw;
  const int shift = 32 - 8 * t.bytes;
  return uint32_t(int32_t(raw << shift) >> shift);
}

// A context current on the first of two 16-bit windows with a 16-bit depth
// buffer and 8 stencil bits, on the device of the parameter.
class DeviceContext : public LoaderWindows, public testing::WithParamInterface<Device> {
 protected:
  void Open(int width, int height, int depthBits = 16) {
    if (GetParam().driver != nullptr) setenv("VLX_GL_DRIVER", GetParam().driver, 1);
    OpenWindows(width, height, depthBits, 8);
    rc_ = wglCreateContext(hdc_[0]);
    ASSERT_NE(rc_, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc_[0], rc_));
    UsePixelCoordinates(width, height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc_ != nullptr) wglDeleteContext(rc_);
    LoaderWindows::TearDown();
    unsetenv("VLX_GL_DRIVER");
  }
  HGLRC rc_ = nullptr;
};

}  // namespace exact_test
