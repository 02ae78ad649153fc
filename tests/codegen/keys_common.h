// Small helpers both key checks use: setting an enable through the GL
// entries, and the splitmix64 finaliser their states are drawn with.
#pragma once

#include <stdint.h>

#include "core/gl_api.h"

namespace keys_common {

inline void Enable(GLenum cap, bool on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}

inline uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace keys_common
