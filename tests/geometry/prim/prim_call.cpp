/*
 * Turns recorded PrimCall hand-offs into one-line text for failure messages. SameDescriptions
 * compares two lists field by field, matching what the full text shows, without building any
 * strings.
 */
#include "tests/geometry/prim/prim_call.h"

#include <stdio.h>

std::string Describe(const PrimCall &call, bool full) {
  std::string s;
  if (full) s += "@" + std::to_string(call.during) + " ";
  s += call.kind + "(";
  // For example, ids {3,4,5} give "(3,4,5)".
  for (size_t i = 0; i < call.ids.size(); ++i) s += (i ? "," : "") + std::to_string(call.ids[i]);
  s += ")";
  char hex[32];
  if (call.hasOr) {
    // The %#x format prints 0x24 as " or=0x24".
    snprintf(hex, sizeof hex, " or=%#x", call.orCodes);
    s += hex;
  }
  // A zero needs mask is left out, and SameDescriptions still compares it, so the two agree.
  if (call.needs) {
    snprintf(hex, sizeof hex, " needs=%#x", call.needs);
    s += hex;
  }
  if (!call.edges.empty()) s += " e" + call.edges;
  // The short form stops here, before provoking, stipple and lock.
  if (!full) return s;
  if (call.provoking >= 0) s += " prov" + std::to_string(call.provoking);
  if (call.stipple >= 0) s += " stip" + std::to_string(call.stipple);
  // For example, depth 1 after 2 lock calls prints " lock1#2".
  s += " lock" + std::to_string(call.lockDepth) + "#" + std::to_string(call.lockCalls);
  return s;
}

std::vector<std::string> Describe(const std::vector<PrimCall> &calls, bool full) {
  std::vector<std::string> out;
  for (const PrimCall &c : calls) out.push_back(Describe(c, full));
  return out;
}

bool SameDescriptions(const std::vector<PrimCall> &a, const std::vector<PrimCall> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const PrimCall &x = a[i], &y = b[i];
    // orCodes matters only when hasOr is set, and any two negative provoking or stipple values
    // count as equal, because Describe prints neither in those cases.
    const bool same =
        x.during == y.during && x.kind == y.kind && x.ids == y.ids && x.hasOr == y.hasOr &&
        (!x.hasOr || x.orCodes == y.orCodes) && x.needs == y.needs && x.edges == y.edges &&
        (x.provoking == y.provoking || (x.provoking < 0 && y.provoking < 0)) &&
        (x.stipple == y.stipple || (x.stipple < 0 && y.stipple < 0)) &&
        x.lockDepth == y.lockDepth && x.lockCalls == y.lockCalls;
    if (!same) return false;
  }
  return true;
}
