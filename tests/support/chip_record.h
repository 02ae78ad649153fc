// What the SiS chip model drew, read from its record: the kinds of
// primitive and fill it executed since a given entry.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "platform/sis6326/sis6326.h"

enum ChipKind : uint32_t {
  kChipTriangles = 0x1,
  kChipLines = 0x2,
  kChipPoints = 0x4,
  kChipFills = 0x8,  // 2D-engine fills
};

// The kinds drawn from record entry `from` on: entries refused or covering
// no pixel do not count.
inline uint32_t ChipKindsDrawn(size_t from) {
  std::vector<SiS6326Drawn> drawn(PlatformSiS6326Drawn(nullptr, 0));
  drawn.resize(PlatformSiS6326Drawn(drawn.data(), drawn.size()));
  uint32_t kinds = 0;
  for (size_t i = from; i < drawn.size(); i++) {
    const SiS6326Drawn &d = drawn[i];
    if (d.refused || d.covered == 0) continue;
    if (d.kind == SIS6326_EVENT_FILL_2D) kinds |= kChipFills;
    else if (d.command & 0x6000) kinds |= kChipTriangles;
    else if (d.command == 0x100 || d.command == 0x200) kinds |= kChipPoints;
    else kinds |= kChipLines;
  }
  return kinds;
}
