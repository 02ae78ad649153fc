// Pixel rectangles whose values must come back exactly, through the loader
// on the device a case names: the client element helpers the integer-type
// tables share.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/loader_windows.h"

namespace exact_test {

// The size of the test windows.
constexpr int kW = 40, kH = 24;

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

}  // namespace exact_test
