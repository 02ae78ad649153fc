// The scene programs' two ways of running: once with the drawing's
// arguments on the command line, or with --serve, one drawing after another
// for as long as the standard input gives a line of arguments. Each answer
// is the exit status a single run would have had (a 32-bit word) followed,
// when it is 0, by what a single run writes. Starting a program under the
// emulator costs more than most drawings, so a test keeps one serving.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

// Draws what argv asks for into `out`; returns the exit status.
using SceneDrawing = int (*)(int argc, char **argv, std::vector<char> *out);

inline int SceneRunOnceOrServe(int argc, char **argv, SceneDrawing draw) {
  if (argc != 2 || strcmp(argv[1], "--serve") != 0) {
    std::vector<char> out;
    const int status = draw(argc, argv, &out);
    if (status != 0) return status;
    return fwrite(out.data(), 1, out.size(), stdout) == out.size() && fflush(stdout) == 0 ? 0 : 4;
  }
  char line[512];
  while (fgets(line, sizeof line, stdin) != nullptr) {
    std::istringstream words(line);
    std::vector<std::string> args = {argv[0]};
    for (std::string w; words >> w;) args.push_back(w);
    std::vector<char *> pointers;
    for (std::string &a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    std::vector<char> out;
    const int32_t status = draw(int(args.size()), pointers.data(), &out);
    const bool written = fwrite(&status, sizeof status, 1, stdout) == 1 &&
                         (status != 0 || fwrite(out.data(), 1, out.size(), stdout) == out.size());
    if (!written || fflush(stdout) != 0) return 4;
  }
  return 0;
}

// Appends the bytes of n objects to `out`.
template <typename T>
void SceneAppend(std::vector<char> *out, const T *objects, size_t n) {
  const char *bytes = reinterpret_cast<const char *>(objects);
  out->insert(out->end(), bytes, bytes + n * sizeof(T));
}
