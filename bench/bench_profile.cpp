/*
 * Samples the interrupted instruction address on each SIGPROF tick into a fixed buffer, and ranks
 * routines by their share of the samples. StartProfile resets the counts, installs the handler and
 * arms ITIMER_PROF. StopProfile disarms the timer. PrintProfile copies the samples counted so far,
 * groups equal addresses, names each address with RoutineNames, and prints the top routines.
 */
#include "bench/bench_profile.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <ucontext.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_routines.h"

namespace bench {
namespace {

constexpr int kMaxSamples = 1 << 20;
// The buffer has 1 << 20 = 1,048,576 slots. Once they are full, each further tick only increments
// gDropped.
uint32_t gSamples[kMaxSamples];
volatile sig_atomic_t gCount = 0;
volatile sig_atomic_t gDropped = 0;

void OnProfileSignal(int, siginfo_t *, void *context) {
  const ucontext_t *uc = static_cast<const ucontext_t *>(context);
  // REG_EIP is the 32-bit x86 instruction pointer in the saved machine context.
  const uint32_t eip = uint32_t(uc->uc_mcontext.gregs[REG_EIP]);
  if (gCount < kMaxSamples) {
    gSamples[gCount] = eip;
    gCount = gCount + 1;
  } else {
    gDropped = gDropped + 1;
  }
}

}  // namespace

bool StartProfile(int microseconds) {
  // The timer is stopped first so no tick lands while the counts are being reset.
  StopProfile();
  gCount = 0;
  gDropped = 0;
  struct sigaction action = {};
  action.sa_sigaction = OnProfileSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGPROF, &action, nullptr) != 0) return false;
  itimerval timer = {};
  // The first tick and every later tick come after the same amount of processor time.
  timer.it_interval.tv_usec = microseconds, timer.it_value.tv_usec = microseconds;
  return setitimer(ITIMER_PROF, &timer, nullptr) == 0;
}

void StopProfile() {
  const itimerval off = {};
  setitimer(ITIMER_PROF, &off, nullptr);
}

void PrintProfile(FILE *out, const char *prefix, int top, const char *routines) {
  const int count = gCount;
  std::vector<uint32_t> samples(gSamples, gSamples + count);
  std::sort(samples.begin(), samples.end());
  RoutineNames names(routines);
  std::map<std::string, int> byRoutine;
  // Sorting puts equal addresses next to each other, so At runs once for each distinct address.
  for (size_t i = 0; i < samples.size();) {
    size_t j = i;
    while (j < samples.size() && samples[j] == samples[i]) j++;
    // Addresses that resolve to the same routine name are added together.
    byRoutine[names.At(samples[i]).routine] += int(j - i);
    i = j;
  }
  std::vector<std::pair<int, std::string>> ranked;
  for (const auto &r : byRoutine) ranked.push_back({r.second, r.first});
  std::sort(ranked.begin(), ranked.end(),
            [](const auto &a, const auto &b) { return a.first > b.first; });
  fprintf(out, "%s%d samples%s\n", prefix, count, gDropped ? " (some dropped: buffer full)" : "");
  for (int i = 0; i < top && i < int(ranked.size()); i++)
    fprintf(out, "%s%6.1f%%  %s\n", prefix, 100.0 * ranked[size_t(i)].first / count,
            ranked[size_t(i)].second.c_str());
}

}  // namespace bench
