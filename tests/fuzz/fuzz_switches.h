// The driver's environment switches as the fuzzer sets them: drawn at the
// start of a sequence (from the seed alone, so that every subset of its
// steps runs under the same ones) and changed by steps during it. A switch
// the program was started with stays as it is: the short forms that run a
// path switch keep running it. The next sequence starts from the program's
// own environment again.
#pragma once

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_rng.h"

class FuzzSwitches {
 public:
  FuzzSwitches();
  ~FuzzSwitches();  // gives back the program's own environment
  void DrawAtStart(FuzzRng &rng);
  // One switch set, changed or removed; `what` says which.
  void Change(FuzzRng &rng, std::string *what);
  // "NAME=value ..." of the switches set now, for the reports.
  std::string Describe() const;
  // False once a switch that leaves triangles undrawn (the null render,
  // fill and spanlets) was on in this sequence: a driver loaded meanwhile
  // may draw some rasterizers' triangles and not others'.
  bool DrawsEveryTriangle() const { return !nulled_; }

 private:
  void Set(size_t i, const char *value);
  std::vector<bool> fixed_;  // set when the program started
  std::vector<bool> set_;
  bool nulled_ = false;
};
