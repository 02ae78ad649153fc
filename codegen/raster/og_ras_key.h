// The raster cache's key: the mode flags a routine depends on, and the
// second word, which holds every other fact of the state the routine was
// made for. The cache compares the two words as they stand, so the second
// word's bits are fixed: recorded keys and routines stay valid.
#pragma once

#include <bit>
#include <stdint.h>

namespace og_raster {

// The mode flags the first key word keeps.
constexpr uint32_t kKey1Mask = 0xFFFEFBEFu;

// The second key word, least significant bit first.
struct RasterKey2 {
  uint32_t spanlet : 1 = 0;
  uint32_t env : 3 = 0;         // the effective texture environment: 0-4, GL_MODULATE 0
  // Bits 4-11 hold one of two pairs by mode; read and write them through the
  // named accessors below, never these two fields.
  uint32_t pairLow : 4 = 0;
  uint32_t pairHigh : 4 = 0;
  uint32_t colorIndexTexture : 1 = 0;
  uint32_t baseFormat : 3 = 0;  // the texture's base format, 0-5
  uint32_t auxImage : 1 = 0;    // the routine copies level 0's frame-buffer copy
  uint32_t unused : 7 = 0;
  uint32_t depthFunc : 3 = 0;   // the depth test function less GL_NEVER
  uint32_t deepDepth : 1 = 0;   // more than 16 depth bits
  uint32_t depthWrite : 1 = 0;
  uint32_t doubleStore : 1 = 0;
  uint32_t levelOfDetail : 1 = 0;
  uint32_t effectiveDepth : 1 = 0;  // in every mode: the depth fields are walked

  // Without MMX, a textured routine's level 0 size.
  uint32_t widthLog2() const { return pairLow; }
  uint32_t heightLog2() const { return pairHigh; }
  void SetTextureSize(uint32_t widthLog2, uint32_t heightLog2) {
    pairLow = widthLog2;
    pairHigh = heightLog2;
  }
  // With MMX, a blending routine's factor indices (bf_to_index).
  uint32_t blendSrc() const { return pairLow; }
  uint32_t blendDst() const { return pairHigh; }
  void SetBlend(uint32_t src, uint32_t dst) {
    pairLow = src;
    pairHigh = dst;
  }

  // The word the cache compares; two keys are equal when their words are.
  uint32_t Word() const { return std::bit_cast<uint32_t>(*this); }
  static RasterKey2 Of(uint32_t word) { return std::bit_cast<RasterKey2>(word); }
  friend bool operator==(const RasterKey2 &a, const RasterKey2 &b) {
    return a.Word() == b.Word();
  }
};
static_assert(sizeof(RasterKey2) == sizeof(uint32_t), "the key is one word");

}  // namespace og_raster
