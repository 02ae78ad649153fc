/*
 * Turns GL entries into calls with drawn arguments and builds short structures of such calls. A
 * table made from the slot list pairs each slot with a typed caller and its exported function.
 * Function resolves a slot's address once, and uses wglGetProcAddress for entries with no export
 * while a context is current. Call draws every argument, lets an optional fix overwrite some of
 * them, places the pointer arguments in fuzzer memory, appends a text description to `what` and
 * then calls through the typed caller. Primitive, TextureDuel and Act build their structures only
 * through Call and CallNamed.
 */
#include "tests/fuzz/fuzz_calls.h"

#include <stdio.h>
#include <string.h>

#include "tests/fuzz/fuzz_extent.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_params.h"
#include "tests/fuzz/fuzz_values.h"
#include "platform/vlxdesktop.h"

namespace {

// Indexed by slot: the trampoline that unpacks FuzzArg values into the entry's real signature, and
// the entry's exported address.
struct SlotFunction {
  FuzzCaller caller;
  void *exported;  // null for the extension entries
};

const SlotFunction kSlotFunctions[] = {
#define FUZZ_FUNCTION(s, Name, words, kind, Ret, params) \
  {&FuzzInvoke<Ret params>::Call, reinterpret_cast<void *>(&gl##Name)},
    GL_SLOTS(FUZZ_FUNCTION)
#undef FUZZ_FUNCTION
};
// Every slot below GL_SLOT_COUNT has a row, so kSlotFunctions[slot] never reads past the table.
static_assert(sizeof kSlotFunctions / sizeof kSlotFunctions[0] == GL_SLOT_COUNT);

bool StartsWith(const char *s, const char *prefix) { return !strncmp(s, prefix, strlen(prefix)); }

// Appends " glName(a,b,...)": floats with %g, pointers with %p, enums and bitfields in hex, other
// integers in decimal. For example, glBegin with mode 4 gives " glBegin(0x4)".
void Describe(const FuzzEntry &e, const FuzzArg *args, std::string *what) {
  char text[64];
  *what += " gl";
  *what += e.name;
  *what += "(";
  for (size_t i = 0; i < e.params.size(); i++) {
    if (i > 0) *what += ",";
    switch (e.params[i].type) {
      case FuzzType::Float: snprintf(text, sizeof text, "%g", args[i].f); break;
      case FuzzType::Pointer: snprintf(text, sizeof text, "%p", args[i].p); break;
      case FuzzType::Enum:
      case FuzzType::Bitfield:
        snprintf(text, sizeof text, "0x%llx", (unsigned long long)args[i].i);
        break;
      default: snprintf(text, sizeof text, "%lld", (long long)args[i].i); break;
    }
    *what += text;
  }
  *what += ")";
}

// Bytes from p to the end of its page: every pointer the fuzzer hands out
// ends at a fence on a page boundary (a page-aligned one shows nothing).
size_t FencedBytesAfter(const void *p) { return (4096 - (uintptr_t(p) & 4095)) & 4095; }

// The first words an input pointer points at, for writing a regression
// test from a minimised run.
void PrintInputs(const FuzzEntry &e, const FuzzArg *args) {
  // Only input pointers that are set are dumped; output buffers hold nothing yet.
  for (size_t i = 0; i < e.params.size(); i++) {
    const FuzzParam &p = e.params[i];
    if (p.type != FuzzType::Pointer || p.output || args[i].p == nullptr) continue;
    const size_t available = FencedBytesAfter(args[i].p);
    const uint8_t *bytes = static_cast<const uint8_t *>(args[i].p);
    fprintf(stderr, "    %s:", p.name.c_str());
    // Prints at most 16 words, and only whole words before the fence. A pointer 8 bytes short of a
    // page boundary prints 2 words, each in hex and read as a float.
    for (size_t k = 0; k + 4 <= available && k < 64; k += 4) {
      uint32_t word;
      memcpy(&word, bytes + k, 4);
      float f;
      memcpy(&f, &word, 4);
      fprintf(stderr, " %08x(%g)", word, double(f));
    }
    fprintf(stderr, "\n");
  }
}

// GL_LIST_INDEX is nonzero only between glNewList and glEndList.
GLint ListBeingCompiled() {
  GLint list = 0;
  glGetIntegerv(GL_LIST_INDEX, &list);
  return list;
}

}  // namespace

// functions_ starts as GL_SLOT_COUNT nulls that Function fills lazily. The loop keeps the entries
// whose names start with a call allowed inside glBegin/glEnd, leaving out the array-pointer
// setters and CallLists.
FuzzCalls::FuzzCalls(FuzzMemory &memory) : memory_(memory), functions_(GL_SLOT_COUNT) {
  for (const FuzzEntry &e : FuzzEntries()) {
    static const char *const kInside[] = {"Vertex", "Color", "Normal", "TexCoord", "Index",
                                          "EdgeFlag", "Material", "EvalCoord", "EvalPoint",
                                          "ArrayElement", "CallList"};
    for (const char *prefix : kInside) {
      if (StartsWith(e.name, prefix) && !strstr(e.name, "Pointer") &&
          strcmp(e.name, "CallLists") != 0) {
        vertexSlots_.push_back(e.slot);
      }
    }
  }
}

// Only slots without an export are cleared, so the next Function call looks them up again.
// Exported addresses stay cached.
void FuzzCalls::ForgetExtensions() {
  for (size_t slot = 0; slot < functions_.size(); slot++) {
    if (kSlotFunctions[slot].exported == nullptr) functions_[slot] = nullptr;
  }
}

// The reference writes the result into the cache. Without a current context the lookup is skipped
// and null is returned, so the next call tries again.
void *FuzzCalls::Function(int slot) {
  void *&fn = functions_[size_t(slot)];
  if (fn == nullptr) fn = kSlotFunctions[slot].exported;
  if (fn == nullptr && wglGetCurrentContext() != nullptr) {
    const std::string name = std::string("gl") + FuzzEntries()[size_t(slot)].name;
    fn = reinterpret_cast<void *>(wglGetProcAddress(name.c_str()));
  }
  return fn;
}

void FuzzCalls::Call(FuzzRng &rng, int slot, std::string *what, const Fix &fix) {
  const FuzzEntry &e = FuzzEntries()[size_t(slot)];
  void *fn = Function(slot);
  // An entry that cannot be resolved is skipped, and nothing is appended to `what`.
  if (fn == nullptr) return;
  // Room for twelve arguments; no entry's parameter count may exceed it.
  FuzzArg args[12];
  for (size_t i = 0; i < e.params.size(); i++) FuzzDrawValue(rng, e, e.params[i], &args[i]);
  // The fix runs before pointer placement, so buffer sizes follow the counts and sizes it sets.
  if (fix) fix(args);
  // Placement can refuse a call, for example an image too large for scratch memory. The call is
  // then dropped before it is described.
  if (!FuzzPlacePointers(rng, e, args, memory_)) return;
  // glNewList replaces the list's contents, so its earlier nested call no longer counts.
  if (!strcmp(e.name, "NewList")) listsWithCalls_.erase(unsigned(args[0].i));
  if (!strcmp(e.name, "CallList") || !strcmp(e.name, "CallLists")) {
    const GLint compiling = ListBeingCompiled();
    // A list under compilation may hold one CallList or CallLists; any later one is dropped.
    // insert(...).second is false when the list already has one.
    if (compiling != 0 && !listsWithCalls_.insert(unsigned(compiling)).second) return;
    // Inside a list, CallLists is cut to one name, so nesting grows by at most one call per level.
    if (!strcmp(e.name, "CallLists") && compiling != 0 && args[0].i > 1) args[0].i = 1;
  }
  // `from` marks where this call's text begins; the +1 below skips its leading space.
  const size_t from = what->size();
  Describe(e, args, what);
  if (verbose) {
    fprintf(stderr, "  %s\n", what->c_str() + from + 1);
    PrintInputs(e, args);
  }
  // The description was printed first, so a crash in the driver leaves the call on stderr.
  kSlotFunctions[slot].caller(fn, args);
}

void FuzzCalls::CallNamed(FuzzRng &rng, const char *name, std::string *what, const Fix &fix) {
  Call(rng, FuzzSlotOf(name), what, fix);
}

void FuzzCalls::Primitive(FuzzRng &rng, std::string *what) {
  // 95% of primitives get a valid mode from GL_POINTS to GL_POLYGON; the rest keep the drawn
  // value.
  CallNamed(rng, "Begin", what, [&](FuzzArg *a) {
    if (rng.Percent(95)) a[0].i = rng.Range(GL_POINTS, GL_POLYGON);
  });
  const int n = rng.Range(0, 14);
  for (int i = 0; i < n; i++) {
    // 4% of inner calls may be any entry; the rest come from vertexSlots_.
    if (rng.Percent(4)) {
      Call(rng, int(rng.Below(GL_SLOT_COUNT)), what);  // mostly an error inside glBegin
    } else {
      Call(rng, vertexSlots_[rng.Below(uint32_t(vertexSlots_.size()))], what);
    }
  }
  // 3% leave the primitive open for the steps that follow.
  if (rng.Percent(97)) CallNamed(rng, "End", what);
}

void FuzzCalls::TextureDuel(FuzzRng &rng, unsigned name, std::string *what) {
  static const char *const kCalls[] = {
      "BindTexture",       "TexImage2D",    "TexSubImage2D", "CopyTexImage2D",
      "CopyTexSubImage2D", "ColorTableEXT", "TexParameteri", "DeleteTextures",
      "Enable",            "Begin",         "GetTexImage",   "ColorSubTableEXT",
      "PushAttrib",        "PopAttrib"};
  // Filters that read level 0 alone and filters that read the mipmaps: a
  // change between them makes the SiS device's surface again.
  static const GLint kMinFilters[] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST,
                                      GL_LINEAR_MIPMAP_LINEAR};
  // A power of two up to 64: a size every level takes.
  auto side = [&] { return int64_t(1) << rng.Range(0, 6); };
  // Between 1 and 6 steps, each one a call picked from kCalls.
  const int n = rng.Range(1, 6);
  for (int i = 0; i < n; i++) {
    const char *call = rng.Pick(kCalls);
    // "Begin" stands for a whole primitive, which draws with the bound texture.
    if (!strcmp(call, "Begin")) {
      Primitive(rng, what);
      continue;
    }
    // 85% of deletes target the duelled name directly. The rest go through CallNamed with drawn
    // arguments.
    if (!strcmp(call, "DeleteTextures") && rng.Percent(85)) {
      const GLuint names[1] = {name};
      *what += " glDeleteTextures(1,{" + std::to_string(name) + "})";
      if (verbose) fprintf(stderr, "  DeleteTextures(1,{%u})\n", name);
      // This call bypasses Call, so its description and verbose line are written by hand above.
      glDeleteTextures(1, names);
      continue;
    }
    CallNamed(rng, call, what, [&](FuzzArg *a) {
      // 15% of calls keep fully drawn arguments.
      if (!rng.Percent(85)) return;
      if (!strcmp(call, "BindTexture")) {
        a[0].i = GL_TEXTURE_2D;
        // 80% bind the shared name, and the rest bind 0, the default texture.
        a[1].i = rng.Percent(80) ? name : 0;
      } else if (!strcmp(call, "Enable")) {
        a[0].i = GL_TEXTURE_2D;
      } else if (!strcmp(call, "TexImage2D")) {
        // target, level, internalformat, width, height, border, format, type
        a[0].i = GL_TEXTURE_2D, a[1].i = 0, a[3].i = side(), a[4].i = side(), a[5].i = 0;
        // 70% get a matching format and type; otherwise these stay as drawn, which may be invalid.
        if (rng.Percent(70)) a[2].i = GL_RGBA, a[6].i = GL_RGBA, a[7].i = GL_UNSIGNED_BYTE;
      } else if (!strcmp(call, "TexSubImage2D")) {
        // target, level, xoffset, yoffset, width, height, format, type
        a[0].i = GL_TEXTURE_2D, a[1].i = 0, a[2].i = rng.Range(0, 8), a[3].i = rng.Range(0, 8);
        a[4].i = rng.Range(1, 8), a[5].i = rng.Range(1, 8);
        if (rng.Percent(70)) a[6].i = GL_RGBA, a[7].i = GL_UNSIGNED_BYTE;
      } else if (!strcmp(call, "CopyTexSubImage2D")) {
        a[0].i = GL_TEXTURE_2D, a[1].i = 0, a[2].i = rng.Range(0, 8), a[3].i = rng.Range(0, 8);
      } else if (!strcmp(call, "CopyTexImage2D")) {
        // target, level, internalformat, x, y, width, height, border
        a[0].i = GL_TEXTURE_2D, a[1].i = 0, a[5].i = side(), a[6].i = side(), a[7].i = 0;
      } else if (!strcmp(call, "ColorTableEXT")) {
        // The table width is side() * 4, from 4 to 256 entries.
        a[0].i = GL_TEXTURE_2D, a[2].i = side() * 4;
      } else if (!strcmp(call, "TexParameteri")) {
        a[0].i = GL_TEXTURE_2D;
        // Half of the TexParameteri calls switch the min filter between level-0 and mipmap
        // filters.
        if (rng.Percent(50)) a[1].i = GL_TEXTURE_MIN_FILTER, a[2].i = rng.Pick(kMinFilters);
      } else if (!strcmp(call, "PushAttrib")) {
        // The texture's parameters saved, to come back over the other
        // context's binding at the pop.
        a[0].i = GL_TEXTURE_BIT;
      } else {
        // The remaining calls (GetTexImage, ColorSubTableEXT, PopAttrib, DeleteTextures when not
        // taken above) only get GL_TEXTURE_2D as their first argument.
        a[0].i = GL_TEXTURE_2D;
      }
    });
  }
}

// r from 0 to 99 chooses the step: 55% a single call, 17% a primitive, 7% a list, 5% stack calls,
// 6% feedback or selection, 5% texture calls and 5% vertex arrays.
void FuzzCalls::Act(FuzzRng &rng, std::string *what) {
  const unsigned r = rng.Below(100);
  if (r < 55) {
    // Any entry; glBegin mostly through the primitives below.
    int slot = int(rng.Below(GL_SLOT_COUNT));
    // Most drawn glBegin calls become glEnd, so an unpaired Begin stays rare.
    if (slot == FuzzSlotOf("Begin") && rng.Percent(80)) slot = FuzzSlotOf("End");
    Call(rng, slot, what);
  } else if (r < 72) {
    Primitive(rng, what);
  } else if (r < 79) {
    // The list name is never 0, which is not a valid list name.
    const GLuint list = GLuint(rng.Range(1, kFuzzNames - 1));
    CallNamed(rng, "NewList", what, [&](FuzzArg *a) {
      if (rng.Percent(90)) a[0].i = list;
    });
    const int n = rng.Range(0, 8);
    for (int i = 0; i < n; i++) {
      if (rng.Percent(40)) {
        Primitive(rng, what);
      } else {
        Call(rng, int(rng.Below(GL_SLOT_COUNT)), what);
      }
    }
    // 5% leave the list open for the next steps.
    if (rng.Percent(95)) CallNamed(rng, "EndList", what);
  } else if (r < 84) {
    static const char *const kStacks[] = {"PushAttrib", "PopAttrib", "PushMatrix",
                                          "PopMatrix", "PushClientAttrib", "PopClientAttrib",
                                          "PushName", "PopName", "MatrixMode", "LoadName"};
    const int n = rng.Range(1, 40);
    // 70% repeat one stack call, so pushes or pops run past the stack depth.
    const char *one = rng.Pick(kStacks);
    for (int i = 0; i < n; i++) CallNamed(rng, rng.Percent(70) ? one : rng.Pick(kStacks), what);
  } else if (r < 90) {
    const bool feedback = rng.Percent(50);
    CallNamed(rng, feedback ? "FeedbackBuffer" : "SelectBuffer", what, [&](FuzzArg *a) {
      // 60% get a buffer of 0 to 40 entries, small enough to overflow.
      if (rng.Percent(60)) a[0].i = rng.Range(0, 40);
    });
    // Enters the mode whose buffer was just set; the glRenderMode(GL_RENDER) at the end leaves it.
    CallNamed(rng, "RenderMode", what,
              [&](FuzzArg *a) { a[0].i = feedback ? GL_FEEDBACK : GL_SELECT; });
    const int n = rng.Range(1, 6);
    for (int i = 0; i < n; i++) {
      if (rng.Percent(60)) {
        Primitive(rng, what);
      } else {
        static const char *const kDraws[] = {"PushName", "LoadName", "Rectf", "Bitmap",
                                             "DrawPixels", "CopyPixels", "PassThrough",
                                             "RasterPos2f", "DrawArrays", "CallList"};
        CallNamed(rng, rng.Pick(kDraws), what);
      }
    }
    CallNamed(rng, "RenderMode", what, [&](FuzzArg *a) { a[0].i = GL_RENDER; });
  } else if (r < 95) {
    static const char *const kTextures[] = {"GenTextures", "BindTexture", "TexImage2D",
                                            "TexImage1D", "TexSubImage2D", "TexParameteri",
                                            "DeleteTextures", "CopyTexImage2D", "Enable",
                                            "AreTexturesResident", "PrioritizeTextures",
                                            "TexEnvi", "ColorTableEXT", "GetTexImage"};
    const int n = rng.Range(1, 6);
    for (int i = 0; i < n; i++) {
      const char *name = rng.Pick(kTextures);
      CallNamed(rng, name, what, [&](FuzzArg *a) {
        if (!strcmp(name, "Enable") && rng.Percent(80)) a[0].i = GL_TEXTURE_2D;
        // The "Tex" prefix covers TexImage1D, TexImage2D, TexSubImage2D, TexParameteri and
        // TexEnvi.
        if (!strncmp(name, "Tex", 3) && rng.Percent(80)) a[0].i = GL_TEXTURE_2D;
      });
      if (rng.Percent(50)) Primitive(rng, what);
    }
  } else {
    static const char *const kArraysCalls[] = {
        "EnableClientState", "VertexPointer", "ColorPointer", "TexCoordPointer",
        "NormalPointer", "IndexPointer", "EdgeFlagPointer", "InterleavedArrays",
        "DisableClientState", "DrawArrays", "DrawElements", "ArrayElement",
        "VertexPointerEXT", "DrawArraysEXT", "LockArraysVLX", "UnlockArraysVLX"};
    const int n = rng.Range(1, 8);
    for (int i = 0; i < n; i++) {
      if (rng.Percent(10)) {
        // The memory behind the pointers changes while they stay set.
        FencedBytes &region = memory_.Kept(FuzzKeptRegion(rng.Below(kFuzzInterleavedArray + 1)));
        FuzzMemory::Fill(rng, region.Tail(region.capacity()), region.capacity());
        *what += " (array memory rewritten)";
      }
      CallNamed(rng, rng.Pick(kArraysCalls), what);
    }
  }
}
