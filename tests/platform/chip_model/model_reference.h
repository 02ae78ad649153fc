// The SiS 6326 drawing model as it stood before its walks were made fast,
// kept as the slow reference the agreement test compares the model with
// (model_reference.cpp). It executes one primitive event into memory the
// test describes, with the chip's vertex order the test gives, and reports
// what the model reports about it.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/sis6326/sis6326.h"

namespace modelref {

// The live surfaces: byte ranges [begin, end) of the local (0) and
// non-local (1) pools, whose offset 0 lies at base.
struct Memory {
  uint8_t *base[2];
  std::vector<std::pair<uint64_t, uint64_t>> live[2];
};

struct Violation {
  std::string rule, what;
};

struct Outcome {
  long written = -1;  // -1: refused
  uint32_t covered = 0;
  std::vector<Violation> violations;
  std::vector<std::pair<int, int>> ties;  // pixels whose depth test was a tie, in order
};

// The primitive at `position` of the log executed as a fire executes it.
Outcome Execute(const SiS6326Event &e, uint32_t position, Memory &memory, bool orderedVertices);

// The answer of PlatformSiS6326TextureSample.
bool TextureSample(const SiS6326Event &e, int column, int row, SiS6326TextureSample *sample);

}  // namespace modelref
