#include "bench/bench_insn_profile.h"

#include <algorithm>
#include <map>

namespace bench {
namespace {

std::vector<InsnShare> Ranked(const std::map<std::string, InsnCounts> &by) {
  std::vector<InsnShare> out;
  for (const auto &entry : by) out.push_back({entry.first, entry.second});
  std::stable_sort(out.begin(), out.end(), [](const InsnShare &a, const InsnShare &b) {
    return a.counts.all > b.counts.all;
  });
  return out;
}

double Percent(uint64_t part, uint64_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0; }

void PrintShare(FILE *out, const char *prefix, const InsnShare &s, uint64_t total, double units) {
  fprintf(out, "%s%6.1f%% %12.4f %6.1f %6.1f %6.1f  %s\n", prefix, Percent(s.counts.all, total),
          units > 0 ? double(s.counts.all) / units : 0, Percent(s.counts.x87, s.counts.all),
          Percent(s.counts.mmx, s.counts.all), Percent(s.counts.sse, s.counts.all),
          s.name.c_str());
}

}  // namespace

InsnProfile ProfileInsns(const std::vector<InsnBlock> &blocks, RoutineNames *names) {
  std::map<std::string, InsnCounts> byRoutine, byFile;
  std::map<uint32_t, RoutinePlace> places;  // blocks translated again share a start
  InsnProfile profile;
  for (const InsnBlock &b : blocks) {
    auto place = places.find(b.address);
    if (place == places.end()) place = places.emplace(b.address, names->At(b.address)).first;
    byRoutine[place->second.routine] += b.counts;
    byFile[place->second.file] += b.counts;
    profile.total += b.counts;
  }
  profile.routines = Ranked(byRoutine);
  profile.files = Ranked(byFile);
  return profile;
}

void PrintInsnProfile(FILE *out, const char *prefix, int top, const InsnProfile &profile,
                      double units, const char *unit) {
  fprintf(out, "%s%llu instructions, %.4f per %s\n", prefix,
          static_cast<unsigned long long>(profile.total.all),
          units > 0 ? double(profile.total.all) / units : 0, unit);
  fprintf(out, "%s share     insn/%-3s   x87%%   mmx%%   sse%%  file\n", prefix, unit);
  for (const InsnShare &s : profile.files) PrintShare(out, prefix, s, profile.total.all, units);
  fprintf(out, "%s share     insn/%-3s   x87%%   mmx%%   sse%%  routine\n", prefix, unit);
  for (int i = 0; i < top && i < int(profile.routines.size()); i++)
    PrintShare(out, prefix, profile.routines[size_t(i)], profile.total.all, units);
}

}  // namespace bench
