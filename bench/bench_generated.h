// Names for addresses inside the code generator's routines. The generator
// writes every routine it makes into the directory "VLX_OG_DUMP" names, as
// og-SEQUENCE-NAME-ADDRESS.bin; the files' names and sizes are a map of the
// generated code.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace bench {

class GeneratedRoutines {
 public:
  // Reads the routines dumped into `directory` so far.
  void Load(const char *directory);
  // The name of the newest routine that holds `address` ("setup", "raster",
  // "compileVertexes", ...), empty when none does. A cell the cache freed
  // and filled again holds the newer routine.
  std::string Find(uint32_t address) const;

 private:
  struct Routine {
    uint32_t start, size, sequence;
    std::string name;
  };
  std::vector<Routine> routines_;  // by sequence, newest last
};

// Makes a fresh directory for the generator's routines and names it in
// "VLX_OG_DUMP"; empty when none could be made.
std::string StartDumpingRoutines();
// Removes the directory and the routines in it.
void StopDumpingRoutines(const std::string &directory);

}  // namespace bench
