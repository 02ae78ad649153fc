/*
 * Counts every og_fail call through a linker wrapper and keeps the latest text. While a
 * RoutineSizes lives, the emitter dumps routines into a fresh temporary directory; Take reads each
 * dumped file's size by the kind in its name, then deletes the file.
 */
#include "tests/codegen/code_area/og_fail_count.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codegen/emitter/og_dump.h"

struct OgState;

namespace {
uint32_t gFailures = 0;
const char *gLastFailure = "";
}  // namespace

extern "C" void __real__ZN2og7og_failEP7OgStatePKc(OgState *ogs, const char *text);
extern "C" void __wrap__ZN2og7og_failEP7OgStatePKc(OgState *ogs, const char *text) {
  gFailures++;
  // Keeps the caller's pointer, not a copy of the text.
  gLastFailure = text;
  __real__ZN2og7og_failEP7OgStatePKc(ogs, text);
}

uint32_t OgFailures() { return gFailures; }
const char *OgLastFailure() { return gLastFailure; }

RoutineSizes::RoutineSizes() {
  char pattern[] = "/tmp/vlx-code-area-XXXXXX";
  // mkdtemp fills in the X's in place; on failure dir_ stays empty and dumping is turned off with
  // null.
  if (mkdtemp(pattern)) dir_ = pattern;
  og_dump_directory(dir_.empty() ? nullptr : dir_.c_str());
}

RoutineSizes::~RoutineSizes() {
  // Emptying the directory first lets rmdir remove it.
  Take();
  og_dump_directory(nullptr);
  if (!dir_.empty()) rmdir(dir_.c_str());
}

std::map<std::string, uint32_t> RoutineSizes::Take() {
  std::map<std::string, uint32_t> largest;
  DIR *d = dir_.empty() ? nullptr : opendir(dir_.c_str());
  if (d == nullptr) return largest;
  while (dirent *e = readdir(d)) {
    // og-SEQUENCE-NAME-ADDRESS.bin
    const std::string name = e->d_name;
    if (name.rfind("og-", 0) != 0) continue;
    // For "og-7-depth_test-ABC.bin" the first '-' after "og-" and the last '-' enclose the kind
    // "depth_test"; other names are skipped and not deleted.
    const size_t first = name.find('-', 3), last = name.rfind('-');
    if (first == std::string::npos || last <= first) continue;
    const std::string kind = name.substr(first + 1, last - first - 1);
    const std::string path = dir_ + "/" + name;
    struct stat st;
    // operator[] enters the kind at 0 even for an empty file.
    if (stat(path.c_str(), &st) == 0 && uint32_t(st.st_size) > largest[kind])
      largest[kind] = uint32_t(st.st_size);
    unlink(path.c_str());
  }
  closedir(d);
  return largest;
}
