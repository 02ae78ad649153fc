// The key check of the raster side: on contexts of several formats, depth
// widths and processor choices, many drawn states are set through the GL
// entries and validated with every code-cache look-up missing. Routines
// generated under one key (set-up, raster routine and its MMX body,
// depth-test spanlet) must be the same bytes, whatever else differed
// between their states; states that differ only in values the procedures
// read while drawing must get the same procedures from the fast-path
// picker; the memory fill is the same under every state. A difference is
// generated once more for both states, one right after the other, before
// it counts: constants live in pools whose addresses depend on what was
// generated before.
#pragma once

#include <stdint.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/codegen/keys_raster/code_capture.h"
#include "tests/codegen/keys_raster/raster_state.h"
#include "tests/raster/scene/scene_fixture.h"

namespace keys_test {

struct ContextChoice {
  const char *format;
  uint32_t depthBits;
  bool mmx;
  bool yInverted = false;  // rows run top-down
};
std::string Name(const ContextChoice &c);

// The generators and the picker, as findings name them.
enum class Part { kSetup, kRasterX86, kRasterMmx, kDepthTest, kFill, kPicker, kCount };
const char *PartName(Part p);

// One finding: its text (what differed, where, and the states' differences)
// and the two states it names. The fill's compares each state with the
// first one drawn.
struct RasterFinding {
  std::string text;
  RasterState first, second;
};

struct Findings {
  std::vector<RasterFinding> found[int(Part::kCount)];
  // Routines (or picks, or fills) compared with another state's under the
  // same key (summary, or none).
  uint32_t groupsCompared[int(Part::kCount)] = {};
  uint32_t statesDrawn = 0;
  std::vector<std::string> refusedStates;  // states an entry refused to set
};

// What the check leaves out on purpose, for the test that shows it fails.
struct Weakening {
  Cache cache = Cache::kSetup;
  uint32_t droppedKey1Bits = 0;  // from that cache's first key word
  uint32_t droppedKeyBits = 0;   // from its second
  int ignoredDimension = -1;     // left out of the picker's summary
  Part stopWhenCaught = Part::kCount;  // ends the run at this part's first finding
};

class KeyCheck : public scene_test::SceneTest {
 protected:
  // Draws `states` states from `seed` on a context of `choice` and checks
  // them; false when the context could not be made.
  bool Run(const ContextChoice &choice, uint64_t seed, uint32_t states, Findings *findings,
           const Weakening &weakening = {});
  // The same for the states given, in order.
  bool RunStates(const ContextChoice &choice, const std::vector<RasterState> &states,
                 Findings *findings, const Weakening &weakening = {});

 private:
  // The mode flags and the slots a pick leaves: the two triangle and two
  // fill slots, then the fast rasterizer's block.
  struct Picked {
    static constexpr size_t kSlots = 21;
    uint32_t flags;
    const void *procs[kSlots];
    bool operator==(const Picked &o) const;
  };
  // The first state seen under a key, and a digest of its routine.
  struct Seen {
    RasterState state;
    size_t index;
    uint64_t digest;
    bool reported = false;
  };
  struct SeenPick {
    RasterState state;
    size_t index;
    Picked picked;
    bool reported = false;
  };

  bool Begin(const ContextChoice &choice, uint64_t seed, Findings *findings,
             const Weakening &weakening);
  void End();
  // Sets and validates the state and checks what it was given; whether
  // the generated span code draws it, and under a key not seen before.
  std::pair<bool, bool> Check(const RasterState &s, size_t index);
  std::vector<Routine> Generate(const RasterState &s, Picked *picked);
  void CheckRoutine(const Routine &r, const RasterState &s, size_t index);
  void CheckPick(const Picked &p, const RasterState &s, size_t index);
  void CheckFill(const RasterState &s, size_t index);
  Part PartOf(const Routine &r) const;
  std::string Where(size_t a, size_t b) const;

  ContextChoice choice_{};
  uint64_t seed_ = 0;
  Weakening weakening_;
  Findings *findings_ = nullptr;
  std::unique_ptr<CodeCapture> ownCapture_;
  StateSetter setter_;
  std::map<std::vector<uint32_t>, Seen> routines_;
  std::map<std::vector<uint8_t>, SeenPick> picks_;
  std::vector<uint8_t> fill_;
  RasterState fillState_;
};

// The seed of a run that changes every time: VLX_KEYS_SEED when set.
uint64_t ChangingSeed();
// A number from the environment, or `otherwise`.
uint32_t EnvNumber(const char *name, uint32_t otherwise);

}  // namespace keys_test
