// Shrinking a failing sequence: chunks of steps are dropped, halving the
// chunk size, as long as what is left still fails.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "tests/fuzz/fuzz_child.h"
#include "tests/fuzz/fuzz_run.h"

// The steps left from `steps`; `fails` runs a candidate set. At most
// `budget` runs.
std::vector<int> FuzzMinimise(std::vector<int> steps,
                              const std::function<bool(const std::vector<int> &)> &fails,
                              int budget = 300);

// The steps of sequence `o` shrunk to those it needs to end as `failure`
// did (the same signal, or the same exit code): each candidate runs through
// `run` in a child process. A failure at or after the last step keeps the
// end-of-sequence check; one before it drops the steps after it.
std::set<int> FuzzMinimiseSequence(const FuzzOptions &o, const FuzzChildResult &failure,
                                   const std::function<bool(const FuzzOptions &)> &run);
