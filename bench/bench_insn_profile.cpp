/*
 * Adds up the counter's blocks by the routine and the file that hold each block's start address,
 * and prints the files ranked by instructions with their biggest routines under each. ProfileInsns
 * asks RoutineNames for each distinct address once, and accumulates into two maps keyed by name.
 * Ranked turns each map into a vector sorted by descending total. PrintInsnProfile relies on that
 * order to stop its routine scan early.
 */
#include "bench/bench_insn_profile.h"

#include <algorithm>
#include <map>

namespace bench {
namespace {

// `by` maps a name to its counts and its file.
std::vector<InsnShare> Ranked(const std::map<std::string, InsnShare> &by) {
  std::vector<InsnShare> out;
  for (const auto &entry : by) out.push_back(entry.second);
  // stable_sort keeps ties in the map's order, which is by name.
  std::stable_sort(out.begin(), out.end(), [](const InsnShare &a, const InsnShare &b) {
    return a.counts.all > b.counts.all;
  });
  return out;
}

// A zero whole gives 0 rather than dividing by zero.
double Percent(uint64_t part, uint64_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0; }

void PrintShare(FILE *out, const char *prefix, const InsnShare &s, uint64_t total, double units,
                const char *indent) {
  fprintf(out, "%s%6.1f%% %12.4f %6.1f %6.1f %6.1f  %s%s\n", prefix, Percent(s.counts.all, total),
          units > 0 ? double(s.counts.all) / units : 0, Percent(s.counts.x87, s.counts.all),
          Percent(s.counts.mmx, s.counts.all), Percent(s.counts.sse, s.counts.all), indent,
          s.name.c_str());
}

}  // namespace

InsnProfile ProfileInsns(const std::vector<InsnBlock> &blocks, RoutineNames *names) {
  std::map<std::string, InsnShare> byRoutine, byFile;
  std::map<uint32_t, RoutinePlace> places;  // blocks translated again share a start
  InsnProfile profile;
  for (const InsnBlock &b : blocks) {
    auto place = places.find(b.address);
    // Only the first block at an address calls At; later blocks at the same start reuse the place
    // it returned.
    if (place == places.end()) place = places.emplace(b.address, names->At(b.address)).first;
    const RoutinePlace &p = place->second;
    InsnShare &routine = byRoutine[p.routine], &file = byFile[p.file];
    routine.name = p.routine, routine.file = p.file, routine.counts += b.counts;
    // A file's entry leaves its own file field empty.
    file.name = p.file, file.counts += b.counts;
    profile.total += b.counts;
  }
  profile.routines = Ranked(byRoutine);
  profile.files = Ranked(byFile);
  return profile;
}

void PrintInsnProfile(FILE *out, const char *prefix, int top, const InsnProfile &profile,
                      double units, const char *unit) {
  const uint64_t total = profile.total.all;
  fprintf(out, "%s%llu instructions, %.4f per %s\n", prefix, static_cast<unsigned long long>(total),
          units > 0 ? double(total) / units : 0, unit);
  fprintf(out, "%s share     insn/%-3s   x87%%   mmx%%   sse%%  file, and its routines\n", prefix,
          unit);
  for (const InsnShare &file : profile.files) {
    PrintShare(out, prefix, file, total, units, "");
    if (Percent(file.counts.all, total) < 0.01) continue;
    int shown = 0;
    for (const InsnShare &r : profile.routines) {
      // Routines are sorted by descending count across all files. So the first routine under 0.5 %
      // of this file's count means no later routine reaches it either, and the scan can stop. For
      // a file of 1000 instructions, it stops at the first routine with fewer than 5.
      if (shown == top || Percent(r.counts.all, file.counts.all) < 0.5) break;
      // Routines of other files are passed over without counting towards top.
      if (r.file != file.name) continue;
      PrintShare(out, prefix, r, total, units, "  ");
      shown++;
    }
  }
}

}  // namespace bench
