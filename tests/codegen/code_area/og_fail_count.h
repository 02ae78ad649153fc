// The emitter's failures, counted as they reach og_fail (the test programs
// link with --wrap for it), and the routines a generation wrote, by kind,
// read back from the dump directory.
#pragma once

#include <stdint.h>

#include <map>
#include <string>

// og_fail calls so far, and the text of the latest.
uint32_t OgFailures();
const char *OgLastFailure();

// Dumps every routine generated while it lives into a directory of its own.
class RoutineSizes {
 public:
  RoutineSizes();
  ~RoutineSizes();
  // The largest routine of each kind written since the last call.
  std::map<std::string, uint32_t> Take();

 private:
  std::string dir_;
};
