// The fast path's constant tables: ordered dither, the byte product and
// its signed form, chunk masks and bit mirroring. Each is built at
// compile time from its rule (fr_tables.cpp); kernels, store spans, filters
// and generated code (through data()) read them.
#pragma once

#include <stdint.h>

#include <array>

// The 4 x 4 ordered-dither matrix, values 0..15; [y & 3][x & 3].
inline constexpr uint8_t kFrDitherMatrix[4][4] = {
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Dither rows are 35 entries wide: a chunk starts at column x & 3 and reads
// 32 entries, so no row wraps inside a chunk.
#define FR_DITHER_ROW 35

// Left to right: entry [r][c] = M[r][c & 3] * 4096.
extern const std::array<uint32_t, 4 * FR_DITHER_ROW> __glFRDitherTable;
// Right to left (x negated): entry [r][c] = M[r][-c & 3] * 4096, so a pixel
// gets its own column's value whichever way it is walked.
extern const std::array<uint32_t, 4 * FR_DITHER_ROW> __glFRDitherTableRtoL;
// Both, indexed by the sign bit of FrSpan.direction.
extern const uint32_t *const __glFRDitherTables[2];

// [b * 256 + a] = the byte product P(a, b) below: a kernel whose one factor
// stays fixed along a span reads that factor's row.
extern const std::array<uint8_t, 65536> __glFRProductTable;
// [a * 512 + 256 + k] = round(k * a / 255) for k = -255..255 (entry 0 of a
// row is not used): the signed byte product behind __glFRLerp.
extern const std::array<int16_t, 131072> __glFRLerpTable;

// [n] has the top n bits set (n = 0..32): the mask of a chunk of n pixels.
extern const std::array<uint32_t, 33> __glFRMaskTable;
// [b] = b with its bit order reversed.
extern const std::array<uint8_t, 256> __glMsbToLsbTable;

// The byte product's rule, round(a * b / 255) for a, b in 0..255: with
// t = a * b + 128, (t + (t >> 8)) >> 8 is exact for every pair (no pair
// falls on a half, as 2 a b is never an odd multiple of 255).
constexpr uint32_t FrProductOf(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// The byte product P(a, b) for a, b in 0..255, a byte of the table. Every
// kernel, store span and texel filter of the fast path multiplies two
// bytes through it, so their results agree bit for bit. P(x, 255) = x,
// P(x, 0) = 0 and P(a, b) = P(b, a).
inline uint32_t __glFRProduct(uint32_t a, uint32_t b) { return __glFRProductTable[b * 256 + a]; }
// The products P(x, b) of every byte x, at [x].
inline const uint8_t *__glFRProductRow(uint32_t b) { return __glFRProductTable.data() + b * 256; }

// round(k * a / 255) for k = -255..255 and a = 0..255; rounding is the same
// on either side of 0, as no k a / 255 falls on a half.
constexpr int32_t FrSignedProductOf(int32_t k, uint32_t a) {
  return k < 0 ? -int32_t(FrProductOf(uint32_t(-k), a)) : int32_t(FrProductOf(uint32_t(k), a));
}
// The row of alpha a: [k] = round(k * a / 255) for k = -255..255.
inline const int16_t *__glFRLerpRow(uint32_t a) { return __glFRLerpTable.data() + a * 512 + 256; }
// x + (y - x) a / 255 rounded, for bytes x, y and a: (x (255 - a) + y a) /
// 255 with one rounding, where P(x, 255 - a) + P(y, a) rounds twice and may
// end a step further off. It lies between x and y.
inline uint32_t __glFRLerp(const int16_t *row, uint32_t x, uint32_t y) {
  return uint32_t(int32_t(x) + row[int32_t(y) - int32_t(x)]);
}

// A mask computed in screen order (bit 31 = leftmost pixel) turned into the
// walk order of a right-to-left span: the whole word mirrored.
inline uint32_t __glFRMirrorMask(uint32_t mask) {
  return uint32_t(__glMsbToLsbTable[mask >> 24]) |
         uint32_t(__glMsbToLsbTable[(mask >> 16) & 0xFF]) << 8 |
         uint32_t(__glMsbToLsbTable[(mask >> 8) & 0xFF]) << 16 |
         uint32_t(__glMsbToLsbTable[mask & 0xFF]) << 24;
}
