// Names for the code addresses of the benchmark's own process, for both
// profilers: the routine and the file that hold an address.
#pragma once

#include <stdint.h>

#include <string>

#include "bench/bench_generated.h"
#include "bench/bench_symbols.h"

namespace bench {

struct RoutinePlace {
  std::string routine;  // "routine (file)", "file+0xoffset", "routine (generated)", "generated code"
  std::string file;     // the loaded file's base name, or "generated"
};

class RoutineNames {
 public:
  // Addresses inside no loaded file are the code generator's routines,
  // named from the directory `generated` the generator dumped them into
  // (bench_generated.h); null or empty names none of them.
  explicit RoutineNames(const char *generated);
  // A place in a file with no routine known there is "file+0xoffset"; a
  // place in generated code the dump does not hold is "generated code".
  RoutinePlace At(uint32_t address);

 private:
  SymbolFiles files_;
  GeneratedRoutines generated_;
};

}  // namespace bench
