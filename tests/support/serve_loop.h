// The serving side of a helper program (tests/support/served_program.h).
// Run once, the program takes a drawing's arguments on its command line and
// writes the drawing to its standard output. With --serve it reads one such
// line of arguments after another from its standard input and answers each
// with the exit status a single run would have had and the answer's size in
// bytes (two 32-bit words), then the bytes a single run writes.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/guard_heap/guard_heap.h"

// Draws what argv asks for into `out`; returns the exit status.
using ServedDrawing = int (*)(int argc, char **argv, std::vector<char> *out);

inline int ServeOrRunOnce(int argc, char **argv, ServedDrawing draw) {
  if (argc != 2 || strcmp(argv[1], "--serve") != 0) {
    std::vector<char> out;
    const int status = draw(argc, argv, &out);
    if (status != 0) return status;
    return fwrite(out.data(), 1, out.size(), stdout) == out.size() && fflush(stdout) == 0 ? 0 : 4;
  }
  char *line = nullptr;
  size_t room = 0;
  while (getline(&line, &room, stdin) >= 0) {
    std::istringstream words(line);
    std::vector<std::string> args = {argv[0]};
    for (std::string w; words >> w;) args.push_back(w);
    std::vector<char *> pointers;
    for (std::string &a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    std::vector<char> out;
    int32_t header[2] = {draw(int(args.size()), pointers.data(), &out), 0};
    if (header[0] != 0) out.clear();
    header[1] = int32_t(out.size());
    // A block the drawing damaged ends the program here, in the request
    // that damaged it, rather than when the test is long done.
    if (GuardHeapLinked()) GuardHeapCheck();
    const bool written = fwrite(header, sizeof header, 1, stdout) == 1 &&
                         fwrite(out.data(), 1, out.size(), stdout) == out.size();
    if (!written || fflush(stdout) != 0) break;
  }
  free(line);
  return 0;
}

// Appends the bytes of n objects to `out`.
template <typename T>
void ServedAppend(std::vector<char> *out, const T *objects, size_t n) {
  const char *bytes = reinterpret_cast<const char *>(objects);
  out->insert(out->end(), bytes, bytes + n * sizeof(T));
}
