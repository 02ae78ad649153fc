/*
 * Shrinks a failing step list: FuzzMinimise drops chunks of steps while the rest still fails,
 * halving the chunk each pass; FuzzMinimiseSequence feeds it the steps up to the failing one and
 * runs each trial in a child, keeping it only if it ends as the original failure did.
 */
#include "tests/fuzz/fuzz_minimise.h"

#include <algorithm>

std::vector<int> FuzzMinimise(std::vector<int> kept,
                              const std::function<bool(const std::vector<int> &)> &fails,
                              int budget) {
  int runs = 0;
  // 200 steps start with chunks of 100; a single step gives 1.
  size_t chunk = std::max<size_t>(kept.size() / 2, 1);
  while (runs < budget && !kept.empty()) {
    bool removed = false;
    for (size_t start = 0; start < kept.size() && runs < budget;) {
      std::vector<int> trial(kept.begin(), kept.begin() + long(start));
      trial.insert(trial.end(), kept.begin() + long(std::min(start + chunk, kept.size())),
                   kept.end());
      runs++;
      // On success `start` stays put, because the next chunk has moved into that place.
      if (fails(trial)) {
        kept = trial;
        removed = true;
      } else {
        start += chunk;
      }
    }
    // Stops once a pass of single steps removes nothing.
    if (chunk == 1 && !removed) break;
    if (chunk > 1) chunk /= 2;
  }
  return kept;
}

std::set<int> FuzzMinimiseSequence(const FuzzOptions &o, const FuzzChildResult &failure,
                                   const std::function<bool(const FuzzOptions &)> &run) {
  // A negative failStep is taken as a failure at the end.
  const int failStep = failure.failStep < 0 ? o.steps : failure.failStep;
  const bool atEnd = failStep >= o.steps;
  std::vector<int> steps;
  for (int s = 0; s <= std::min(failStep, o.steps - 1); s++) {
    if (o.only == nullptr || o.only->count(s)) steps.push_back(s);
  }
  FuzzOptions base = o;
  base.endCheck = atEnd;
  const std::vector<int> kept = FuzzMinimise(steps, [&](const std::vector<int> &trial) {
    const std::set<int> only(trial.begin(), trial.end());
    FuzzOptions t = base;
    t.only = &only;
    // Before the end, a trial runs only up to its last kept step.
    if (!atEnd) t.steps = trial.empty() ? 0 : trial.back() + 1;
    return FuzzSameEnd(FuzzRunInChild([&] { return run(t); }, true), failure);
  });
  return std::set<int>(kept.begin(), kept.end());
}
