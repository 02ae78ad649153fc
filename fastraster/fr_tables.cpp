// The fast path's constant tables, each generated at compile time from the
// rule its declaration states.
#include "fastraster/fr_tables.h"

#include <stddef.h>

namespace {

// Applies the rule to each index 0..N-1 and converts its result to T; being constexpr, it lets
// every table below be filled at compile time.
template <typename T, size_t N, typename Rule>
constexpr std::array<T, N> Build(Rule rule) {
  std::array<T, N> out{};
  for (size_t i = 0; i < N; i++) out[i] = T(rule(int32_t(i)));
  return out;
}

// The index splits into row index / 35 and column index % 35; the column, negated for right to
// left, picks a matrix column by its low two bits. For index 36 this gives row 1, column 1: 4 x
// 4096 left to right, and M[1][3] = 6, so 24576, right to left.
constexpr uint32_t DitherEntry(int32_t index, bool rightToLeft) {
  const int32_t column = index % FR_DITHER_ROW;
  return uint32_t(kFrDitherMatrix[index / FR_DITHER_ROW][(rightToLeft ? -column : column) & 3]) *
         4096u;
}

// Bit i moves to bit 7 - i: 0x01 becomes 0x80 and 0x06 becomes 0x60.
constexpr uint8_t Mirror(int32_t b) {
  uint8_t out = 0;
  for (int i = 0; i < 8; i++)
    if (b & (1 << i)) out |= uint8_t(0x80 >> i);
  return out;
}

// The byte product equals (t x 257) >> 16 for every pair of bytes, the
// form one high product of 16-bit words takes (the SSE2 kernels').
constexpr bool ProductIsHighProduct() {
  // Checks all 65536 pairs while compiling; a single mismatch makes the static_assert below fail
  // the build.
  for (uint32_t a = 0; a < 256; a++)
    for (uint32_t b = 0; b < 256; b++)
      if (FrProductOf(a, b) != ((a * b + 128) * 257) >> 16) return false;
  return true;
}
static_assert(ProductIsHighProduct(), "the byte product is a high product by 257");

}  // namespace

extern const std::array<uint32_t, 4 * FR_DITHER_ROW> __glFRDitherTable =
    Build<uint32_t, 4 * FR_DITHER_ROW>([](int32_t i) { return DitherEntry(i, false); });
extern const std::array<uint32_t, 4 * FR_DITHER_ROW> __glFRDitherTableRtoL =
    Build<uint32_t, 4 * FR_DITHER_ROW>([](int32_t i) { return DitherEntry(i, true); });
extern const uint32_t *const __glFRDitherTables[2] = {__glFRDitherTable.data(),
                                                      __glFRDitherTableRtoL.data()};

extern const std::array<uint8_t, 65536> __glFRProductTable = Build<uint8_t, 65536>(
    [](int32_t i) { return FrProductOf(uint32_t(i & 0xFF), uint32_t(i >> 8)); });
extern const std::array<int16_t, 131072> __glFRLerpTable = Build<int16_t, 131072>([](int32_t i) {
  // The low nine bits less 256 give k = -256..255, and the bits above them give a; k = -256 is a
  // row's unused entry 0, stored as 0.
  const int32_t k = (i & 511) - 256;
  return k < -255 ? 0 : FrSignedProductOf(k, uint32_t(i >> 9));
});

// n = 0 is handled apart because shifting a 32-bit value by 32 is undefined; n = 3 gives
// 0xE0000000.
extern const std::array<uint32_t, 33> __glFRMaskTable =
    Build<uint32_t, 33>([](int32_t n) { return n == 0 ? 0u : ~0u << (32 - n); });
extern const std::array<uint8_t, 256> __glMsbToLsbTable = Build<uint8_t, 256>(Mirror);
