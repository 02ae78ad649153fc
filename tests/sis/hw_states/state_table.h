// The table of states the SiS device puts on the chip, each a small scene
// drawn with plain GL calls. The same table is drawn through the SiS device
// and through the software-only device, so a row draws only what both take.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/chip_record.h"

namespace hwstates {

// What a row must put on the chip (the model's record holds it).
enum StateKinds : uint32_t {
  kTriangles = kChipTriangles,
  kLines = kChipLines,
  kPoints = kChipPoints,
  kFills = kChipFills,  // the clears
};

// Window size of every row: small, since each is drawn twice under emulation.
constexpr int32_t kWidth = 40, kHeight = 32;

struct StateRow {
  std::string name;
  uint32_t kinds;
  bool depth;  // uses the depth buffer: also drawn with a 32-bit one
  void (*draw)(const StateRow &row, int32_t width, int32_t height);
  // Arguments of the draw procedure (GL enums and the like).
  uint32_t a, b, c;
  // Drawn into the front buffer, with another window over part of it.
  bool front;
};

// Every row, generated once from the lists of functions, pairs and formats.
const std::vector<StateRow> &StateTable();
const StateRow *FindState(const std::string &name);

// Rows whose texture levels must lie in non-local video memory.
bool IsNonLocal(const StateRow &row);

// Rows whose state the fast triangle path draws by its own approximations,
// which the chip's tolerances (set against the generic path) do not cover:
// blending in 8-bit integer steps, perspective correction by sub-spans and
// the level of detail of mipmaps.
bool FastPathApproximates(const StateRow &row);

// Whether the pixel at `column` and `line` (from the top) lies where an
// alpha row's two devices may decide the alpha test differently. Both round
// the reference and a fragment's alpha to the nearest step, but the chip
// interpolates the vertex alphas the driver rounded to 8 bits, up to half a
// unit from the software's plane of the exact ones: such a pixel is one
// where a triangle's two alphas compare differently with the reference, or
// lie within 2^-6 unit of a half step where the comparison changes.
// Elsewhere both decide alike.
bool AlphaDecisionMayDiffer(const StateRow &row, int32_t column, int32_t line);

// Where the texture rows find room for their levels: video memory as it
// is, or none (local memory filled, no non-local pool).
enum class TextureRoom { kAll, kNone };
void SetTextureRoom(TextureRoom room);

// Takes every byte of local video memory left with surfaces of its own, as
// another program would; the release gives them back.
void FillLocalVideoMemory();
void ReleaseVideoMemoryFiller();

}  // namespace hwstates
