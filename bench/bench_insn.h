// The instruction counter from the measured program's side. The counter is
// a plugin of qemu-i386 (bench/insn_counter/): it counts the instructions
// the program executes between its markers, exactly, in total and the x87,
// MMX and SSE ones apart, and by block on request. A program runs under it
// by the command InsnCounterCommand gives, whether its processor runs 32-bit
// code natively or every 32-bit program already runs under the emulator.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "bench/insn_counter/insn_markers.h"

namespace bench {

struct InsnCounts {
  uint64_t all = 0, x87 = 0, mmx = 0, sse = 0;  // x87, MMX and SSE are among all
  InsnCounts &operator+=(const InsnCounts &o) {
    all += o.all, x87 += o.x87, mmx += o.mmx, sse += o.sse;
    return *this;
  }
};

// The instructions a block of code starting at `address` ran.
struct InsnBlock {
  uint32_t address = 0;
  InsnCounts counts;
};

// Counting resumes after InsnStart and pauses before InsnStop. Neither is
// counted; outside the counter both cost one no-op.
inline void InsnStart() { __asm__ __volatile__(VLX_INSN_MARK_ASM(VLX_INSN_MARK_START) ::: "memory"); }
inline void InsnStop() { __asm__ __volatile__(VLX_INSN_MARK_ASM(VLX_INSN_MARK_STOP) ::: "memory"); }

// True when the program was started by InsnCounterCommand.
bool InsnCounted();

// What was counted since the last read (the blocks only when the command
// asked for them), and clears it; false when the program does not run under
// the counter or its report cannot be read.
bool InsnRead(InsnCounts *total, std::vector<InsnBlock> *blocks);

// Why the counter cannot run here (no emulator or plugin was found when the
// project was built, or they have gone since), or empty.
std::string InsnCounterMissing();

// The shell words that run a 32-bit program under the counter, to be
// followed by the program and its arguments: its reports go to a file in
// `directory`, which must exist.
std::string InsnCounterCommand(const std::string &directory, bool blocks);

// The --insn side of a benchmark program that counts its cases instead of
// timing them: --insn-probe runs the probe; --insn outside the counter runs
// the program again, with the same arguments, under it; --insn under the
// counter is taken out of the arguments and sets *counting. Returns the
// exit status when the program is done, or -1 to go on.
int InsnMain(int *argc, char **argv, bool *counting);

// Runs `program --insn-probe` under the counter and checks the count it
// prints against InsnProbe's; false with the reason when it does not agree.
bool InsnCounterWorks(const char *program, const std::string &directory, std::string *why);
// The probe's side, for a program given --insn-probe: counts a loop of known
// length and prints what the counter found. Returns the exit status.
int InsnProbe();

}  // namespace bench
