// A sequence run in a child process, so that a crash or a hang comes back
// as a result with the step it happened in. The sequence tells the parent,
// through a pipe, each step as it starts and the step that failed; a child
// that dies by a signal failed in the last step it started.
#pragma once

#include <functional>

struct FuzzChildResult {
  bool ok = true;
  int failStep = -1;  // -1 when no step was started
  int signal = 0;     // the signal that ended the child, 0 when it exited
  int exitCode = 0;
};

FuzzChildResult FuzzRunInChild(const std::function<bool()> &body, bool quiet);
// Both children ended the same way: by the same signal, or with the same
// exit code (a failed check, a hang).
bool FuzzSameEnd(const FuzzChildResult &a, const FuzzChildResult &b);

// Called in the child by the sequence (from a signal handler too).
void FuzzStepStarted(int step);
void FuzzStepFailed(int step);
