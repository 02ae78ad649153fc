// glutInitDisplayString: words naming what a window's format should have,
// each with an optional comparison ("depth>=24", "rgba", "double"). They
// become the display mode bits and the least sizes of the buffers asked for;
// comparisons that bound a size from above always hold here, since the
// formats are chosen with the smallest buffers that serve.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "glut/glut_error.h"
#include "glut/glut_state.h"

namespace {

// The least value a word's comparison asks for: "=N", ">=N" and "~N" ask
// for N, ">N" for N + 1; no comparison or an upper bound asks for `fallback`.
int Least(const std::string &comparison, int fallback) {
  const size_t digits = comparison.find_first_of("0123456789");
  if (digits == std::string::npos) return fallback;
  const int value = atoi(comparison.c_str() + digits);
  const std::string op = comparison.substr(0, digits);
  if (op == "=" || op == ">=" || op == "~") return value;
  if (op == ">") return value + 1;
  return fallback;
}

}  // namespace

extern "C" void glutInitDisplayString(const char *string) {
  GlutState &g = Glut();
  unsigned int mode = 0;
  int depth = 0, stencil = 0, alpha = 0, accum = 0;
  const std::string text = string != nullptr ? string : "";
  size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
    const size_t end = text.find_first_of(" \t", at);
    const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end;
    const size_t opAt = word.find_first_of("=!<>~");
    const std::string name = word.substr(0, opAt);
    const std::string comparison = opAt == std::string::npos ? "" : word.substr(opAt);
    if (name == "rgba" || name == "rgb" || name == "single") {
      // The defaults: RGBA, single-buffered.
    } else if (name == "index") {
      mode |= GLUT_INDEX;
    } else if (name == "luminance") {
      mode |= GLUT_LUMINANCE;
    } else if (name == "double") {
      mode |= GLUT_DOUBLE;
    } else if (name == "depth") {
      mode |= GLUT_DEPTH, depth = Least(comparison, 12);
    } else if (name == "stencil") {
      mode |= GLUT_STENCIL, stencil = Least(comparison, 1);
    } else if (name == "alpha") {
      mode |= GLUT_ALPHA, alpha = Least(comparison, 1);
    } else if (name == "acc" || name == "acca") {
      mode |= GLUT_ACCUM, accum = Least(comparison, 1) * (name == "acc" ? 3 : 4);
    } else if (name == "stereo") {
      mode |= GLUT_STEREO;
    } else if (name == "samples") {
      if (Least(comparison, 0) > 0) mode |= GLUT_MULTISAMPLE;
    } else if (name == "red" || name == "green" || name == "blue" || name == "buffer" ||
               name == "conformant" || name == "num" || name == "slow" || name == "win32pdf" ||
               name.rfind("x", 0) == 0) {
      // Nothing here to choose between.
    } else {
      GlutWarning("Unrecognized display string word: %s (ignoring)", name.c_str());
    }
  }
  g.initMode = mode;
  g.minDepthBits = depth, g.minStencilBits = stencil, g.minAlphaBits = alpha, g.minAccumBits = accum;
}
