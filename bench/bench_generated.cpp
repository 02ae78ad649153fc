/*
 * Builds a map from addresses to the names of the code generator's routines, using the files the
 * generator dumped, and manages the dump directory from start to removal. Load reads each file
 * name for its sequence number, routine name and hex start address, takes the routine's size from
 * the file size, and sorts the routines by sequence. Find then searches newest first, so an
 * address that was used again names the later routine. StartDumpingRoutines must run before the
 * generator makes any routines, or no files exist for Load to read.
 */
#include "bench/bench_generated.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace bench {

void GeneratedRoutines::Load(const char *directory) {
  routines_.clear();
  DIR *dir = opendir(directory);
  if (!dir) return;
  while (const dirent *entry = readdir(dir)) {
    // og-SEQUENCE-NAME-ADDRESS.bin; the name itself may hold '-'.
    const char *file = entry->d_name;
    const size_t length = strlen(file);
    // Names under 20 characters are skipped, and so are names that do not begin with "og-" and end
    // with ".bin".
    if (length < 20 || strncmp(file, "og-", 3) != 0 || strcmp(file + length - 4, ".bin") != 0)
      continue;
    // The sequence ends at the first dash after "og-" and the address begins after the last dash,
    // so dashes inside the name stay part of it. A name with only one dash here is skipped.
    const char *firstDash = strchr(file + 3, '-');
    const char *lastDash = strrchr(file, '-');
    if (!firstDash || lastDash <= firstDash) continue;
    const std::string path = std::string(directory) + "/" + file;
    struct stat info;
    // Files that cannot be stat'ed, or that are empty, are skipped.
    if (stat(path.c_str(), &info) != 0 || info.st_size <= 0) continue;
    Routine r;
    // strtoul stops at the next dash. For example, og-12-raster-0804a000.bin gives sequence 12 and
    // start 0x804a000.
    r.sequence = uint32_t(strtoul(file + 3, nullptr, 10));
    r.start = uint32_t(strtoul(lastDash + 1, nullptr, 16));
    r.size = uint32_t(info.st_size);
    r.name.assign(firstDash + 1, lastDash);
    routines_.push_back(r);
  }
  closedir(dir);
  std::sort(routines_.begin(), routines_.end(),
            [](const Routine &a, const Routine &b) { return a.sequence < b.sequence; });
}

std::string GeneratedRoutines::Find(uint32_t address) const {
  for (auto r = routines_.rbegin(); r != routines_.rend(); ++r)
    if (address - r->start < r->size) return r->name;
  return std::string();
}

std::string StartDumpingRoutines() {
  char directory[] = "/tmp/vlx-routines-XXXXXX";
  if (!mkdtemp(directory)) return std::string();
  setenv("VLX_OG_DUMP", directory, 1);
  return directory;
}

void StopDumpingRoutines(const std::string &directory) {
  if (directory.empty()) return;
  unsetenv("VLX_OG_DUMP");
  if (DIR *dir = opendir(directory.c_str())) {
    while (const dirent *entry = readdir(dir))
      if (strncmp(entry->d_name, "og-", 3) == 0)
        unlink((directory + "/" + entry->d_name).c_str());
    closedir(dir);
  }
  rmdir(directory.c_str());
}

}  // namespace bench
