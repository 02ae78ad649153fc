// Internal: the SiS 6326 stand-in's decoder state and its store entry, in a
// header so that the chip's store path decodes a vertex word, most of what
// the driver stores, without a call. ChipLock() held throughout.
#pragma once

#include <vector>

#include "platform/sis6326/sis6326_internal.h"
#include "platform/sis6326/sis6326_model.h"

namespace platform {

struct Decoder {
  std::vector<SiS6326Event> log;
  size_t dropped = 0;
  bool primitiveOpen = false;
  SiS6326Event primitive;  // the primitive taking vertex words
  // Its words stored and all its words, one bit each, eight a block (the
  // event's written[] once it is handed on); none for an unknown command.
  uint32_t written = 0, complete = 0;
  bool known = false;  // the command is one the driver sends: `complete` holds its words
  bool modelHolds = false; // the model was handed it complete (ModelOpenPrimitive)
  uint32_t packetFlags = 0;  // flags of the 2D packet stores since the last 2D command
  // A program that never powers the chip on (a test does) keeps no events
  // unless the dump asks: a long run would hold a full log for nobody.
  bool logging = DumpSwitch();
};

inline Decoder &TheDecoder() {
  static Decoder *decoder = new Decoder;  // never destroyed, like the chip
  return *decoder;
}

// Opens the primitive of `command`, taking the 3D state in force.
__attribute__((noinline)) void OpenPrimitive(const uint8_t *registers, uint32_t command, uint32_t flags);
// Every store but a vertex word of the primitive being sent.
__attribute__((noinline)) void DecodeOther(const uint8_t *registers, uint32_t offset, uint32_t bytes,
                                           uint32_t value, uint32_t flags, const SiS6326Register *r,
                                           bool accepted);

// The event's written[] from the decoder's bits.
inline void ShowWritten(const Decoder &d, SiS6326Event &p) {
  for (uint32_t b = 0; b < 3; ++b) p.written[b] = (d.written >> (8 * b)) & 0xFF;
}

__attribute__((always_inline)) inline void VertexWord(const uint8_t *registers, uint32_t offset, uint32_t value, uint32_t flags) {
  Decoder &d = TheDecoder();
  if (!d.primitiveOpen) OpenPrimitive(registers, 0, SIS6326_FLAG_MALFORMED);  // no command
  const uint32_t index = (offset - SIS6326_VERTEX_BLOCKS) / 4;  // block × 8 + word
  SiS6326Event &p = d.primitive;
  const uint32_t bit = 1u << index;
  if (d.written & bit) p.flags |= SIS6326_FLAG_MALFORMED;  // stored twice
  d.written |= bit;
  p.vertex[index / 8][index % 8] = value;
  p.flags |= flags;
  if (d.written == d.complete && !(p.flags & SIS6326_FLAG_MALFORMED)) {
    ShowWritten(d, p);
    ModelOpenPrimitive(&p);
    d.modelHolds = true;
  } else if (d.modelHolds) {
    ModelOpenPrimitive(nullptr);
    d.modelHolds = false;
  }
}

// The three vertex blocks, whose words the map takes as 4-byte stores.
constexpr uint32_t kVertexBytes = 3 * SIS6326_VERTEX_BLOCK_SIZE;
// Read through the index, not the look-up's pointer: the sanitizers' checks
// of a pointer against null are not constant expressions.
constexpr bool VertexBlocksAreWords() {
  for (uint32_t o = SIS6326_VERTEX_BLOCKS; o < SIS6326_VERTEX_BLOCKS + kVertexBytes; ++o) {
    if (o < SIS6326_MAP_FIRST || o >= SIS6326_MAP_END) return false;
    const unsigned n = kSiS6326RegisterIndex.entry[o - SIS6326_MAP_FIRST];
    if (n == 0) return false;
    const SiS6326Register &r = kSiS6326Registers[n - 1];
    if (r.group != SIS6326_GROUP_VERTEX || r.element != 4 || (r.offset & 3) != 0) return false;
  }
  return true;
}
static_assert(VertexBlocksAreWords(), "the vertex blocks are one run of 4-byte registers");

// A store the chip took. `registers` is the window as the chip's stores
// have left it.
__attribute__((always_inline)) inline void DecodeStore(const uint8_t *registers, uint32_t offset, uint32_t bytes, uint32_t value,
                        uint32_t flags) {
  // A vertex word needs no look-up in the map.
  if (bytes == 4 && offset - SIS6326_VERTEX_BLOCKS < kVertexBytes && (offset & 3) == 0 &&
      !(flags & (SIS6326_FLAG_OUTSIDE | SIS6326_FLAG_DIRECT))) {
    VertexWord(registers, offset, value, flags);
    return;
  }
  const SiS6326Register *r = SiS6326FindRegister(offset);
  bool accepted = !(flags & SIS6326_FLAG_OUTSIDE) && r != nullptr && r->element == bytes &&
                  ((offset - r->offset) & (bytes - 1)) == 0 && r->group != SIS6326_GROUP_QUEUE;
  if (accepted && r->group == SIS6326_GROUP_VERTEX && !(flags & SIS6326_FLAG_DIRECT))
    VertexWord(registers, offset, value, flags);
  else
    DecodeOther(registers, offset, bytes, value, flags, r, accepted);
}

}  // namespace platform
