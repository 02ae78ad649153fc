// The key check of the geometry generators: for each drawn state, every
// routine the state would use (the array compile, the vertex-cache compiles
// of sizes 2 to 4, the strip drawer) is generated afresh, with its cache
// bypassed, into the same cell of the same context, and filed under the key
// its cache would keep it by. Two states with one key must give the same
// bytes (or both no routine); anything else is a state the key leaves out.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "tests/codegen/keys_geometry/key_state.h"

struct GlContext;

namespace keys_test {

// One routine as made for the current state.
struct Made {
  std::string generator;
  std::vector<uint8_t> key;
  bool made = false;          // false: the generator gave up (the C path serves)
  std::vector<uint8_t> code;  // the whole cell, so that a longer routine shows
};

// The routines the current (validated) state would use, each made afresh.
std::vector<Made> MakeAll(GlContext *gc);
// One of them again, by its generator's name; made = false and an empty key
// when the state does not use that generator.
Made MakeOne(GlContext *gc, const std::string &generator);

struct Finding {
  std::string generator;
  KeyState first, second;
  std::string text;  // the key, the states' differences, where the code parts
};

// Which states to draw: `bases` random states from `seed`, starting at base
// `firstBase`, each followed by one variant per dimension (that dimension
// changed alone), so that states a key should tell apart meet often.
struct Sample {
  uint64_t seed = 1;
  int firstBase = 0;
  int bases = 1;
};

struct Tally {
  int states = 0;      // states applied
  int routines = 0;    // routines made (or refused)
  int keys = 0;        // distinct (generator, key) pairs
  int sharedKeys = 0;  // routines whose key an earlier state had made
};

// Runs the sample on the current context (PrepareContext already called):
// the missing key bits found, at most one per generator and key.
std::vector<Finding> CheckKeys(GlContext *gc, const Sample &sample, Tally *tally);

}  // namespace keys_test
