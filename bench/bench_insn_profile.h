// Where counted instructions went: the counter's blocks summed by routine
// and by file, each block under the routine that holds its first
// instruction (bench_routines.h names it).
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "bench/bench_insn.h"
#include "bench/bench_routines.h"

namespace bench {

struct InsnShare {
  std::string name;  // a routine as RoutineNames gives it, or a file
  InsnCounts counts;
  std::string file;  // a routine's file
};

// Routines and files, most instructions first.
struct InsnProfile {
  InsnCounts total;
  std::vector<InsnShare> routines, files;
};
InsnProfile ProfileInsns(const std::vector<InsnBlock> &blocks, RoutineNames *names);

// The files, each holding at least 0.01 % of the instructions followed by
// its `top` routines that hold at least 0.5 % of the file's: each one's
// share of all the instructions, its instructions per `unit` ("tri", "px")
// over `units` of them, and the x87, MMX and SSE shares of its own
// instructions; every line starts with `prefix`. By file first, so that the
// driver's routines show beside a platform stand-in that runs far more.
void PrintInsnProfile(FILE *out, const char *prefix, int top, const InsnProfile &profile,
                      double units, const char *unit);

}  // namespace bench
