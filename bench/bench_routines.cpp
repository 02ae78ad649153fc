/*
 * Names addresses for the profilers. dladdr finds the loaded file and the nearest symbol it
 * exports. When there is no symbol, files_ is asked with the file's path, load base and address.
 * Addresses inside no loaded file are looked up among the generated routines read from the dump
 * directory.
 */
#include "bench/bench_routines.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace bench {
namespace {

std::string Demangled(const char *name) {
  int status = 0;
  char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  // When demangling fails, as it does for a plain C name, the raw name is kept.
  std::string out = status == 0 && plain ? plain : name;
  free(plain);
  return out;
}

const char *BaseName(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

RoutineNames::RoutineNames(const char *generated) {
  // With a null or empty directory nothing is loaded, so every address outside a file is named
  // "generated code".
  if (generated && *generated) generated_.Load(generated);
}

RoutinePlace RoutineNames::At(uint32_t address) {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void *>(uintptr_t(address)), &info) || !info.dli_fname) {
    const std::string name = generated_.Find(address);
    return {name.empty() ? "generated code" : name + " (generated)", "generated"};
  }
  const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  const std::string file = BaseName(info.dli_fname);
  std::string name = info.dli_sname ? info.dli_sname : "";
  if (name.empty()) name = files_.Find(info.dli_fname, base, address);
  if (name.empty()) {
    char offset[32];
    // With no name, the address is shown as its file plus the offset from the load base, for
    // example libx.so+0x1a30.
    snprintf(offset, sizeof offset, "+0x%lx", static_cast<unsigned long>(address - base));
    return {file + offset, file};
  }
  return {Demangled(name.c_str()) + " (" + file + ")", file};
}

}  // namespace bench
