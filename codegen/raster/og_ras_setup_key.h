// The set-up cache's second key word: the facts of the state the set-up is
// made for beyond the mode flags (the first word), and above them the hash
// of the raster routine's layout, whose span words the set-up writes. The
// cache compares the word as it stands, so each field keeps its bits.
#pragma once

#include <bit>
#include <stdint.h>

namespace og_setup {

// Least significant bit first.
struct SetupKey2 {
  uint32_t spanlet : 1 = 0;         // the raster routine hands chunks to the chain
  uint32_t auxImage : 1 = 0;        // texels come from level 0's copy in the frame buffer's format
  uint32_t replacingTexture : 1 = 0;  // the texture replaces the colour: no colour planes
  uint32_t effectiveDepth : 1 = 0;  // depth is tested or written: its plane and buffer
  uint32_t doubleStore : 1 = 0;     // front and back buffers both drawn
  uint32_t levelOfDetail : 1 = 0;   // minification and magnification filters differ
  uint32_t layoutHash : 26 = 0;     // the raster routine's layout, its low bits

  uint32_t Word() const { return std::bit_cast<uint32_t>(*this); }
  static SetupKey2 Of(uint32_t word) { return std::bit_cast<SetupKey2>(word); }
  friend bool operator==(const SetupKey2 &a, const SetupKey2 &b) { return a.Word() == b.Word(); }
};
static_assert(sizeof(SetupKey2) == sizeof(uint32_t), "the key is one word");

}  // namespace og_setup
