/*
 * Maps spanlet procedure pointers read from a GL context back to readable names for the picker's
 * tests. kNamed lists named spanlets, each with the GlProcs slot that holds its successor, if it
 * has one. KernelName scans the per-type colour, pixel and combine kernel tables, plain and SSE2,
 * and names a hit by table kind, type and slot. ChainNames and KernelSet both start at
 * fillTriangleSpan and follow successor slots through gc->procs. They stop at a null successor, a
 * null procedure or after 16 steps, and treat an unknown procedure as the generated depth test
 * that continues through afterDepthTest.
 */
#include "tests/fastraster/pick/pick_names.h"

#include <stdio.h>

#include <map>

#include "core/s_pick.h"
#include "fastraster/fr_chain.h"
#include "fastraster/fr_combine.h"
#include "fastraster/fr_genclr.h"
#include "fastraster/fr_genclr_sse2.h"
#include "fastraster/fr_combine_sse2.h"
#include "fastraster/fr_genpix.h"
#include "fastraster/fr_genpix_sse2.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_spanlets.h"
#include "fastraster/fr_stencil.h"
#include "fastraster/fr_store.h"
#include "fastraster/fr_tex.h"
#include "fastraster/fr_tex_sse2.h"
#include "geometry/s_pgclip.h"
#include "raster/s_triangle.h"

namespace pick_test {
namespace {

// A pointer to a spanlet member of GlProcs; `gc->procs.*next` reads the spanlet installed in that
// slot.
typedef FrSpanletProc GlProcs::*Slot;

// Entries are matched by address only. sse2 marks the SSE2 extraction entries, which carry their
// plain twins' names, so that KernelSet can count them apart.
struct Named {
  const void *proc;
  const char *name;
  Slot next;  // null: ends the chain
  bool sse2 = false;
};

#define P(f) reinterpret_cast<const void *>(f)
// The SSE2 extraction spanlets have their plain twins' names (the kernel
// set tells them apart).
#define FR_NAME_SSE2_EXTRACT(family, variant) \
  {P(__glSSE2##family##_##variant), "__glGeneric" #family "_" #variant, nullptr, true},
// Searched linearly. If a procedure were listed twice, ProcName would take the first match and
// ChainNames the last.
const Named kNamed[] = {
    {P(__glGenMask), "__glGenMask", &GlProcs::afterMask},
    {P(__glGenStipple), "__glGenStipple", &GlProcs::afterStipple},
    {P(__glFRAlphaTest), "__glFRAlphaTest", &GlProcs::afterAlphaTest},
    {P(__glFRIndexTest), "__glFRIndexTest", &GlProcs::afterIndexTest},
    {P(__glFRStencilTest), "__glFRStencilTest", &GlProcs::afterStencilTest},
    {P(__glFRStencilPostDepthCleanup), "__glFRStencilPostDepthCleanup",
     &GlProcs::afterStencilCleanup},
    {P(__glNullSpanlet), "__glNullSpanlet", nullptr},
    {P(__glFRDoubleStore), "__glFRDoubleStore", nullptr},
    {P(__glStoreSpanCINDEX), "__glStoreSpanCINDEX", nullptr},
    {P(__glStoreSpanRGB332), "__glStoreSpanRGB332", nullptr},
    {P(__glStoreSpanRGB5), "__glStoreSpanRGB5", nullptr},
    {P(__glStoreSpanRGB565), "__glStoreSpanRGB565", nullptr},
    {P(__glStoreSpanRGB8), "__glStoreSpanRGB8", nullptr},
    {P(__glStoreSpanXRGB8), "__glStoreSpanXRGB8", nullptr},
    {P(__glFRStencilKeep), "__glFRStencilKeep", nullptr},
    {P(__glFRStencilReplace), "__glFRStencilReplace", nullptr},
    {P(__glFRStencilIncrement), "__glFRStencilIncrement", nullptr},
    {P(__glFRRenderTriangle), "__glFRRenderTriangle", nullptr},
    {P(__glFillFlatFogTriangle), "__glFillFlatFogTriangle", nullptr},
    {P(__glNopFillTriangle), "__glNopFillTriangle", nullptr},
    {P(__glDontRenderTriangle), "__glDontRenderTriangle", nullptr},
    {P(__glRenderTriangle), "__glRenderTriangle", nullptr},
    {P(__glRenderSmoothTriangle), "__glRenderSmoothTriangle", nullptr},
    {P(__glRenderFlatTriangle), "__glRenderFlatTriangle", nullptr},
    {P(__glClipAndRenderTriangle), "__glClipAndRenderTriangle", nullptr},
    {P(__glFRNearestFilter), "__glFRNearestFilter", nullptr},
    {P(__glFRLinearFilter), "__glFRLinearFilter", nullptr},
    {P(__glFR_NMNFilter), "__glFR_NMNFilter", nullptr},
    {P(__glFR_LMNFilter), "__glFR_LMNFilter", nullptr},
    {P(__glFR_NMLFilter), "__glFR_NMLFilter", nullptr},
    {P(__glFR_LMLFilter), "__glFR_LMLFilter", nullptr},
#define FR_NAME_EXTRACT(family, variant) \
  {P(family##_##variant), #family "_" #variant, nullptr},
    FR_EXTRACT_FAMILIES(FR_NAME_EXTRACT)
#undef FR_NAME_EXTRACT
    FR_EXTRACT_VARIANTS(FR_NAME_SSE2_EXTRACT, ExtractTexels)
    FR_EXTRACT_VARIANTS(FR_NAME_SSE2_EXTRACT, ExtractTexelsPC)
    FR_EXTRACT_VARIANTS(FR_NAME_SSE2_EXTRACT, ExtractTexelsPCRho)
    FR_EXTRACT_VARIANTS(FR_NAME_SSE2_EXTRACT, ExtractTexelsPCMipmap)
#undef FR_NAME_SSE2_EXTRACT
};
#undef P

// Type-index suffixes for kernel names. An index with an empty suffix yields names such as "pix_
// 0x03".
const char *const kTypeNames[16] = {"",  "ci", "2", "", "4", "5", "", "a",
                                    "", "",   "a", "", "", "", "", ""};

// Kernel sets: the colour-index kernels have no SSE2 twins.
enum class Set { kNone, kPlain, kSse2 };

// A kernel of any table: its table and slot, where it hands on, and its set
// (a plain table's kernel is plain even where an SSE2 table shares it).
bool KernelName(const void *proc, std::string *name, Slot *next, Set *set = nullptr) {
  // Room for the longest name, for example "combine_ci 0x1F" at 15 characters; snprintf truncates
  // anything longer.
  char text[48];
  // Type 0 is never searched. Type 1 is colour index, whose tables are a quarter the size: 16 or
  // 32 slots instead of 64 or 128.
  for (int type = 1; type < 16; type++) {
    const bool ci = type == 1;
    const struct {
      const FrSpanletProc *table;
      int slots;
      const char *kind;
      Slot next;
      bool sse2;
    } tables[] = {{__glGenColorTab[type], ci ? 16 : 64, "genclr", &GlProcs::afterColors, false},
                  {__glGenPixTab[type], ci ? 16 : 64, "pix", nullptr, false},
                  {__glCombineTab[type], ci ? 32 : 128, "combine", nullptr, false},
                  {__glGenColorTabSSE2[type], ci ? 16 : 64, "genclr", &GlProcs::afterColors, true},
                  {__glGenPixTabSSE2[type], ci ? 16 : 64, "pix", nullptr, true},
                  {__glCombineTabSSE2[type], ci ? 32 : 128, "combine", nullptr, true}};
    // Plain tables come before SSE2 ones, so a kernel shared by both is found in the plain table
    // first.
    for (const auto &t : tables) {
      // A type with no table of this kind has a null entry and is skipped.
      if (t.table == nullptr) continue;
      for (int s = 0; s < t.slots; s++)
        if (reinterpret_cast<const void *>(t.table[s]) == proc) {
          // Example: slot 10 of the combine table for type 4 gives "combine_4 0x0A".
          snprintf(text, sizeof text, "%s_%s 0x%02X", t.kind, kTypeNames[type], s);
          *name = text;
          *next = t.next;
          // Colour-index kernels report kNone whichever table holds them, so KernelSet leaves them
          // out of both counts.
          if (set) *set = ci ? Set::kNone : t.sse2 ? Set::kSse2 : Set::kPlain;
          return true;
        }
    }
  }
  return false;
}

}  // namespace

std::string ProcName(const void *proc) {
  if (proc == nullptr) return "null";
  for (const Named &n : kNamed)
    if (n.proc == proc) return n.name;
  std::string name;
  // Only filled to satisfy KernelName; ProcName needs just the name.
  Slot next;
  if (KernelName(proc, &name, &next)) return name;
  return "?";
}

// Counts the extraction slot plus every spanlet on the chain, each counting towards plain or SSE2
// at most once per visit.
std::string KernelSet(GlContext *gc) {
  int plain = 0, sse2 = 0;
  const auto count = [&](const void *p) {
    for (const Named &n : kNamed)
      if (n.proc == p) {
        if (n.sse2) sse2++;
        else if (std::string(n.name).find("ExtractTexels") != std::string::npos) plain++;
        return;
      }
    std::string name;
    Slot next;
    Set set = Set::kNone;
    if (KernelName(p, &name, &next, &set) && set != Set::kNone) (set == Set::kSse2 ? sse2 : plain)++;
  };
  count(reinterpret_cast<const void *>(gc->procs.extractTexels));
  FrSpanletProc proc = gc->procs.fillTriangleSpan;
  // The guard bounds the walk if successor slots ever form a cycle.
  for (int guard = 0; proc != nullptr && guard < 16; guard++) {
    const void *p = reinterpret_cast<const void *>(proc);
    count(p);
    Slot next = nullptr;
    std::string name;
    bool known = false;
    for (const Named &n : kNamed)
      if (n.proc == p) next = n.next, known = true;
    // The same fallback as ChainNames, so both walks visit the same spanlets.
    if (!known && !KernelName(p, &name, &next)) next = &GlProcs::afterDepthTest;
    if (next == nullptr) break;
    proc = gc->procs.*next;
  }
  // Example: a plain colour kernel together with an SSE2 extraction spanlet gives "mixed".
  if (plain && sse2) return "mixed";
  return sse2 ? "sse2" : plain ? "plain" : "none";
}

std::vector<std::string> ChainNames(GlContext *gc) {
  std::vector<std::string> names;
  FrSpanletProc proc = gc->procs.fillTriangleSpan;
  for (int guard = 0; proc != nullptr && guard < 16; guard++) {
    const void *p = reinterpret_cast<const void *>(proc);
    Slot next = nullptr;
    std::string name;
    bool known = false;
    for (const Named &n : kNamed)
      if (n.proc == p) {
        name = n.name;
        next = n.next;
        known = true;
      }
    // A procedure found neither in kNamed nor in any kernel table is taken as the generated depth
    // test.
    if (!known && !KernelName(p, &name, &next)) {
      name = "depth";  // generated
      next = &GlProcs::afterDepthTest;
    }
    names.push_back(name);
    // Pixel and combine kernels, like the store and triangle entries, have no successor and end
    // the list. Colour kernels go on through afterColors.
    if (next == nullptr) break;
    proc = gc->procs.*next;
  }
  return names;
}

}  // namespace pick_test
