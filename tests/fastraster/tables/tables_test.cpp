// Every entry of the fast path's tables against its rule, the byte product
// against the nearest byte of every pair and its identities, the dither
// tables' promise that a pixel's dither depends on its window column alone,
// mask mirroring, and the pixel formats' unpack, pack and dither rules with
// their examples; the dither rule against the generic path's dither of the
// same colour.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "core/context.h"
#include "fastraster/fr_class.h"
#include "fastraster/fr_format.h"
#include "fastraster/fr_tables.h"
#include "raster/s_span_ops.h"

namespace {

TEST(FrTables, DitherTablesFollowTheMatrix) {
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < FR_DITHER_ROW; c++) {
      EXPECT_EQ(__glFRDitherTable[r * FR_DITHER_ROW + c], kFrDitherMatrix[r][c % 4] * 4096u);
      EXPECT_EQ(__glFRDitherTableRtoL[r * FR_DITHER_ROW + c],
                kFrDitherMatrix[r][(4 - c % 4) % 4] * 4096u);
    }
  }
  EXPECT_EQ(__glFRDitherTable[1], 0x8000u);
  EXPECT_EQ(__glFRDitherTableRtoL[1], 0xA000u);
  EXPECT_EQ(__glFRDitherTables[0], __glFRDitherTable.data());
  EXPECT_EQ(__glFRDitherTables[1], __glFRDitherTableRtoL.data());
}

// Walked either way in chunks from any start, every pixel reads the entry
// of its own window column and row.
TEST(FrTables, APixelsDitherDependsOnlyOnItsColumn) {
  for (int32_t y = 0; y < 4; y++) {
    for (int32_t start = 0; start < 70; start++) {
      for (int32_t direction : {1, -1}) {
        const int32_t x = direction > 0 ? start : -start;  // the chunk's x word
        const uint32_t *row = __glFRDitherTables[direction < 0] + (y & 3) * FR_DITHER_ROW + (x & 3);
        for (int32_t i = 0; i < 32; i++) {
          const int32_t column = start + direction * i;
          if (column < 0) break;
          EXPECT_EQ(row[i], kFrDitherMatrix[y][column & 3] * 4096u)
              << "y " << y << " start " << start << " direction " << direction << " pixel " << i;
        }
      }
    }
  }
  // Right to left from column 5 on row 2: M[2][1], M[2][0], M[2][3], M[2][2].
  const uint32_t *row = __glFRDitherTableRtoL.data() + 2 * FR_DITHER_ROW + (-5 & 3);
  EXPECT_EQ(row[0], 11u * 4096);
  EXPECT_EQ(row[1], 3u * 4096);
  EXPECT_EQ(row[2], 9u * 4096);
  EXPECT_EQ(row[3], 1u * 4096);
}

// The product is the byte nearest a * b / 255 for every pair: no pair lies
// on a half, so nearest is one value, and a product that truncates or
// errs either way shows at some pair.
TEST(FrTables, TheByteProductIsTheNearestByteOfEveryPair) {
  for (uint32_t a = 0; a < 256; a++) {
    for (uint32_t b = 0; b < 256; b++) {
      const double exact = double(a) * double(b) / 255.0;
      const uint32_t p = __glFRProduct(a, b);
      ASSERT_LT(fabs(double(p) - exact), 0.5) << a << " x " << b << " gave " << p;
      // The same nearest byte in whole numbers, apart from the floating check.
      ASSERT_EQ(p, (2 * a * b + 255) / 510) << a << " " << b;
      ASSERT_EQ(p, __glFRProduct(b, a));
      ASSERT_EQ(p, __glFRProductRow(b)[a]) << a << " " << b;
    }
    EXPECT_EQ(__glFRProduct(a, 255), a);
    EXPECT_EQ(__glFRProduct(a, 0), 0u);
  }
  EXPECT_EQ(__glFRProduct(128, 128), 64u);   // 64.25
  EXPECT_EQ(__glFRProduct(255, 128), 128u);  // 128
  EXPECT_EQ(__glFRProduct(3, 170), 2u);      // 2.0: floor-based products give 1
  EXPECT_EQ(__glFRProduct(200, 100), 78u);   // 78.43
}

// The signed product is the integer nearest k * a / 255 on either side of
// 0, and a step from x towards y by a lands on the integer nearest the
// blend (x (255 - a) + y a) / 255 of the two, for every byte triple: one
// rounding, where two rounded products end a step further off in about a
// quarter of them (x 7, y 11, a 12: 6.67 and 0.52 round to 7 and 1, where
// the blend is 7.19).
TEST(FrTables, TheSignedProductAndTheStepFromOneByteToAnother) {
  for (uint32_t a = 0; a < 256; a++) {
    const int16_t *row = __glFRLerpRow(a);
    for (int32_t k = -255; k <= 255; k++)
      ASSERT_LT(fabs(row[k] - k * double(a) / 255.0), 0.5) << k << " x " << a << " gave " << row[k];
    for (uint32_t x = 0; x < 256; x += 3)
      for (uint32_t y = 0; y < 256; y += 5) {
        const double exact = (x * (255.0 - a) + y * double(a)) / 255.0;
        ASSERT_LT(fabs(double(__glFRLerp(row, x, y)) - exact), 0.5) << x << " " << y << " " << a;
      }
    // Every triple in whole numbers: 2 (x (255 - a) + y a) is even and 255
    // odd, so no blend lies on a half and the nearest integer is one value.
    for (uint32_t x = 0; x < 256; x++)
      for (uint32_t y = 0; y < 256; y++) {
        const uint32_t nearest = (2 * (x * (255 - a) + y * a) + 255) / 510;
        if (__glFRLerp(row, x, y) != nearest)
          FAIL() << x << " " << y << " " << a << " gave " << __glFRLerp(row, x, y) << ", nearest "
                 << nearest;
      }
  }
  EXPECT_EQ(__glFRLerp(__glFRLerpRow(12), 7, 11), 7u);
  EXPECT_EQ(__glFRProduct(7, 243) + __glFRProduct(11, 12), 8u);
  EXPECT_EQ(__glFRLerp(__glFRLerpRow(0), 37, 220), 37u);
  EXPECT_EQ(__glFRLerp(__glFRLerpRow(255), 37, 220), 220u);
}

TEST(FrTables, MaskTablesAndMirroring) {
  EXPECT_EQ(__glFRMaskTable[0], 0u);
  for (int n = 1; n <= 32; n++) EXPECT_EQ(__glFRMaskTable[n], ~0u << (32 - n)) << n;
  EXPECT_EQ(__glFRMaskTable[5], 0xF8000000u);
  EXPECT_EQ(__glFRMaskTable[32], 0xFFFFFFFFu);
  for (int b = 0; b < 256; b++) {
    int mirrored = 0;
    for (int i = 0; i < 8; i++)
      if (b & (1 << i)) mirrored |= 0x80 >> i;
    EXPECT_EQ(__glMsbToLsbTable[b], mirrored) << b;
  }
  // The three leftmost pixels of a chunk outside the clip box: walked right
  // to left, the three lowest bits are clear.
  EXPECT_EQ(__glFRMirrorMask(0x1FFFFFFFu), 0xFFFFFFF8u);
  for (uint32_t m : {0x80000000u, 0x12345678u, 0xF0F00F0Fu, 0u, 0xFFFFFFFFu}) {
    uint32_t reversed = 0;
    for (int i = 0; i < 32; i++)
      if (m & (1u << i)) reversed |= 0x80000000u >> i;
    EXPECT_EQ(__glFRMirrorMask(m), reversed) << std::hex << m;
  }
}

TEST(FrFormats, UnpackPackAndCeilings) {
  const FrPixelFormat &rgb565 = kFrPixelFormats[FR_FB_RGB565];
  const FrRGBA white = FrUnpack(rgb565, 0xFFFF);
  EXPECT_EQ(white.r, 248u);
  EXPECT_EQ(white.g, 252u);
  EXPECT_EQ(white.b, 248u);
  EXPECT_EQ(FrPack(rgb565, {255, 255, 255, 0}), 0xFFFFu);
  EXPECT_EQ(FrPack(kFrPixelFormats[FR_FB_RGB332], {255, 128, 64, 0}), 0xE0u | 0x10u | 0x1u);
  // Unused bits come out 0.
  EXPECT_EQ(FrPack(kFrPixelFormats[FR_FB_RGB555], {255, 255, 255, 255}), 0x7FFFu);
  EXPECT_EQ(FrPack(kFrPixelFormats[FR_FB_XRGB8], {1, 2, 3, 255}), 0x010203u);
  // Half a unit and more rounds up: 5-bit red 3 and 4, 6-bit green 1 and 2.
  EXPECT_EQ(FrPack(rgb565, {3, 1, 0, 0}), 0x0000u);
  EXPECT_EQ(FrPack(rgb565, {4, 2, 0, 0}), 0x0820u);
  EXPECT_EQ(FrPackDithered(rgb565, {7, 3, 7, 0}), 0x0000u);
  EXPECT_EQ(FrPack(kFrPixelFormats[FR_FB_ARGB8], {1, 2, 3, 4}), 0x04010203u);
  EXPECT_EQ(FrFieldCeiling({0, 3}), 0xE0u);
  EXPECT_EQ(FrFieldCeiling({0, 2}), 0xC0u);
  EXPECT_EQ(FrFieldCeiling({0, 5}), 0xF8u);
  EXPECT_EQ(FrFieldCeiling({0, 6}), 0xFCu);
  EXPECT_EQ(FrFieldCeiling({0, 8}), 0xFFu);

  // Every value of every field: packing gives the field value nearest the
  // component (a field unit is 2^(8 - bits) of it), held at the field's
  // top; dithered packing takes the top bits; pack of unpack gives the
  // pixel back.
  for (uint8_t type : {FR_FB_RGB332, FR_FB_RGB555, FR_FB_RGB565, FR_FB_A1RGB5, FR_FB_XRGB8,
                       FR_FB_ARGB8}) {
    const FrPixelFormat &f = kFrPixelFormats[type];
    const uint32_t fields = FrPack(f, {255, 255, 255, 255});
    for (uint32_t c = 0; c < 256; c++) {
      for (const FrField &field : {f.red, f.green, f.blue}) {
        const double unit = double(1 << (8 - field.bits)), top = double((1 << field.bits) - 1);
        const double nearest = std::min(floor(c / unit + 0.5), top);
        EXPECT_EQ(FrPackField(c, field) >> field.shift, uint32_t(nearest))
            << int(type) << " byte " << c << " in " << int(field.bits) << " bits";
        EXPECT_EQ(FrPackDitheredField(c, field) >> field.shift, uint32_t(c / unit)) << int(type);
      }
    }
    for (uint32_t p = 0; p < 65536; p += 7) {
      const uint32_t pixel = (p * 0x9E3779B1u) & fields;
      EXPECT_EQ(FrPack(f, FrUnpack(f, pixel)), pixel) << int(type);
    }
  }
}

// The span colours and blends hold a field's units in the top bits of a
// byte: dithering adds M / 16 of a unit and keeps the ends where they are.
TEST(FrFormats, DitheringKeepsTheEndsAndTheField) {
  struct Width {
    const char *where;
    uint32_t bits, largest;  // the largest dithered byte of an in-range colour
  };
  const Width kWidths[] = {{"RGB332 blue", 2, 252},
                           {"RGB332 red, green", 3, 254},
                           {"RGB555, RGB565 red, blue", 5, 255},
                           {"RGB565 green", 6, 255}};
  for (const Width &w : kWidths) {
    SCOPED_TRACE(w.where);
    const FrField f = {0, uint8_t(w.bits)};
    const uint32_t ceiling = FrFieldCeiling(f), top = (1u << w.bits) - 1;
    uint32_t largest = 0;
    for (uint32_t m = 0; m < 16; m++) {
      const uint32_t d = m * 4096;
      EXPECT_EQ(FrPackDitheredField(FrDitherComponent(ceiling, w.bits, d), f), top)
          << "white, entry " << m;
      EXPECT_EQ(FrPackDitheredField(FrDitherComponent(0, w.bits, d), f), 0u)
          << "black, entry " << m;
      // Above the ceiling (a blend may give up to 255) the field stays at
      // its top instead of carrying into the next one.
      EXPECT_EQ(FrPackDitheredField(FrDitherComponent(255, w.bits, d), f), top) << "entry " << m;
      for (uint32_t c = 0; c <= ceiling; c++)
        largest = std::max(largest, FrDitherComponent(c, w.bits, d));
    }
    EXPECT_EQ(largest, w.largest);
  }
  // RGB332 red 224 with the largest dither entry: 224 + 30 = 254, field 7.
  EXPECT_EQ(FrDitherComponent(224, 3, 15 * 4096), 254u);
  // Half a unit of RGB565 red (byte 4) reaches the next unit at the
  // entries of 8 and above, as a half does on the generic path.
  EXPECT_EQ(FrDitherComponent(4, 5, 7 * 4096) >> 3, 0u);
  EXPECT_EQ(FrDitherComponent(4, 5, 8 * 4096) >> 3, 1u);
  EXPECT_EQ(FrDitherIndex(5u << 16, 15 * 4096), 5u);
  EXPECT_EQ(FrDitherIndex((5u << 16) + 0x1000, 15 * 4096), 6u);
}

// The generic path's dither of one colour v (buffer units) in a field of
// `bits` at the four columns of row y: the span procedure generic
// triangles run.
class GenericDither {
 public:
  GenericDither() : gc_(static_cast<GlContext *>(calloc(1, sizeof(GlContext)))) {
    GlShader &sh = gc_->polygon.shader;
    sh.spanColors = colors_;
    sh.stipplePat = stipple_;
    sh.cfb = &cfb_;
    sh.x = 0;
    sh.length = 4;
  }
  ~GenericDither() { free(gc_); }

  void Run(GLfloat v, uint32_t bits, int32_t y, uint32_t out[4]) {
    cfb_.redMax = cfb_.greenMax = cfb_.blueMax = cfb_.alphaMax = (1u << bits) - 1;
    gc_->polygon.shader.y = y;
    for (GlColor &c : colors_) c = {v, v, v, v};
    __glDitherRGBASpan(gc_);
    for (int i = 0; i < 4; i++) out[i] = uint32_t(colors_[i].r);
  }

 private:
  GlContext *gc_;
  GlColorBuffer cfb_{};
  GlColor colors_[4];
  uint32_t stipple_[1] = {~0u};
};

// A colour's road through the fast path under dither: the set-up's 16.16
// value with the dither bias of 1/32, the colour kernels' byte, the dither
// rule. The generic path dithers the colour itself. Where the byte holds
// every bit the dither can reach (4 bits of fraction or more: the 2- and
// 3-bit fields, and every colour on the byte's own grid) the two agree
// exactly; elsewhere the byte's truncation may give the unit below.
TEST(FrFormats, DitherAgreesWithTheGenericPath) {
  GenericDither generic;
  for (uint32_t bits : {2u, 3u, 5u, 6u}) {
    const uint32_t top = (1u << bits) - 1, fraction = 8 - bits;
    int exact = 0, below = 0;
    for (uint32_t step = 0; step <= top * 256; step++) {
      const double v = step / 256.0;
      const uint32_t iterator = uint32_t(llround((v + 1.0 / 32) * 65536));
      const uint32_t byte = FrIteratorByte(iterator, 8 + bits);
      const bool onGrid = (iterator & ((1u << (8 + bits)) - 1)) == 0;
      for (int32_t y = 0; y < 4; y++) {
        uint32_t want[4];
        generic.Run(GLfloat(v), bits, y, want);
        for (int32_t x = 0; x < 4; x++) {
          const uint32_t d = __glFRDitherTable[y * FR_DITHER_ROW + x];
          const uint32_t got = FrDitherComponent(byte, bits, d) >> fraction;
          if (got == want[x]) {
            exact++;
            continue;
          }
          below++;
          ASSERT_TRUE(bits > 4 && !onGrid && got + 1 == want[x])
              << bits << " bits, colour " << v << ", pixel " << x << ", " << y << ": " << got
              << ", generic " << want[x];
        }
      }
      // The ends of the range: white and black at every dither entry.
      if (step != 0 && step != top * 256) continue;
      for (int32_t y = 0; y < 4; y++) {
        for (int32_t x = 0; x < 4; x++) {
          const uint32_t d = __glFRDitherTable[y * FR_DITHER_ROW + x];
          EXPECT_EQ(FrDitherComponent(byte, bits, d) >> fraction, step ? top : 0u) << bits << " bits";
        }
      }
    }
    EXPECT_GT(exact, 0);
  }
}

}  // namespace
