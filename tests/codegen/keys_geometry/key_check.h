// The key check of the geometry generators: for each drawn state, every
// routine the state would use (the array compile, the vertex-cache compiles
// of sizes 2 to 4, the strip drawer) is generated afresh, with its cache
// bypassed, into the same cell of the same context, and filed under the key
// its cache would keep it by. Two states with one key must give the same
// bytes (or both no routine); anything else, once both are made again, is a
// state the key leaves out, or a key that changed when its state was set
// again (it depends on more than the state).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "codegen/geometry/og_work.h"
#include "tests/codegen/keys_common.h"
#include "tests/codegen/keys_geometry/key_state.h"

struct GlContext;

namespace keys_test {

enum Generator {
  kArrayCompile, kCacheCompile2, kCacheCompile3, kCacheCompile4, kStripDrawer, kGeneratorCount
};
const char *GeneratorName(int g);

// One routine as made for the current state.
struct Made {
  int generator = kArrayCompile;
  uint32_t keyWords = 0;
  uint32_t key[GEOM_OG_MAX_KEY_SIZE] = {};
  bool made = false;          // false: the generator gave up (the C path serves)
  uint64_t codeHash = 0;      // of the whole cell, so that a longer routine shows
  std::vector<uint8_t> code;  // the cell's bytes, when asked for
};

// The routines the current (validated) state would use, each made afresh;
// returns how many went into `out`.
int MakeAll(GlContext *gc, Made out[kGeneratorCount], bool keepCode = false);

struct Finding {
  int generator;
  KeyState first, second;
  keys_common::Recheck verdict;  // one key, two routines, or a key that changed
  // The key (and the keys made again), the states' differences, where the code parts.
  std::string text;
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
// the findings, at most one per generator and key.
std::vector<Finding> CheckKeys(GlContext *gc, const Sample &sample, Tally *tally);

}  // namespace keys_test
