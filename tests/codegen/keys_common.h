// What both key checks share: setting an enable through the GL entries,
// the splitmix64 finaliser their states are drawn with, and the verdict on
// two states whose routines differ under one key.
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

// Two states filed under one key gave different routines; both have made
// theirs again, one right after the other. Constants live in pools whose
// place depends on what was made before, so a difference only the history
// made goes away (nothing to report). A state that no longer makes the key
// it was filed under has a key that depends on more than the state; a
// difference that stays under the same key is a state the key leaves out.
enum class Recheck { kHistory, kKeyChanged, kTwoRoutines };

// `keysKept`: both states made the key again; `sameRoutines`: what they
// made is now the same.
inline Recheck Judge(bool keysKept, bool sameRoutines) {
  if (!keysKept) return Recheck::kKeyChanged;
  return sameRoutines ? Recheck::kHistory : Recheck::kTwoRoutines;
}

// The finding's headline.
inline const char *Says(Recheck r) {
  switch (r) {
    case Recheck::kKeyChanged: return "the key changed when a state was set again";
    case Recheck::kTwoRoutines: return "one key, two routines";
    case Recheck::kHistory: break;
  }
  return "the same routine once made again";
}

}  // namespace keys_common
