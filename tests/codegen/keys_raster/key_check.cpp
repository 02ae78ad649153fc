#include "tests/codegen/keys_raster/key_check.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <iterator>
#include <optional>

#include "codegen/raster/og_fill.h"
#include "codegen/raster/og_ras.h"
#include "core/gl_api.h"
#include "core/s_entry.h"
#include "fastraster/fr_pick.h"
#include "pixels/px_texture_cook.h"
#include "raster/s_shader.h"
#include "tests/codegen/keys_common.h"
#include "tests/fastraster/pick/pick_fixture.h"
#include "tests/fastraster/pick/pick_names.h"

namespace keys_test {
namespace {

using keys_common::Recheck;

constexpr size_t kReportsPerPart = 4;
// Near copies of a base state that differ from it in one choice: twice as
// many for a state the generated span code draws, half as many otherwise.
constexpr uint32_t kSingleChanges = 12;

// The triangle slots the picker may write, cleared before each pick so that
// what it leaves is what it chose.
GlTriangleProc GlProcs::*const kTriangleSlots[] = {
    &GlProcs::renderClippedTriangle, &GlProcs::renderTrianglePicked};
GlFillTriangleProc GlProcs::*const kFillSlots[] = {&GlProcs::fillTriangle,
                                                    &GlProcs::fillTriangleUnfogged};
constexpr size_t kBlockWords = 17;  // fillTriangleSpans to texMagFilter
static_assert(offsetof(GlProcs, texMagFilter) - offsetof(GlProcs, fillTriangleSpans) ==
              (kBlockWords - 1) * sizeof(void *));

const char *const kBlockNames[kBlockWords] = {
    "fillTriangleSpans", "fillTriangleSpan", "extractTexels",  "afterMask",
    "afterStipple",      "afterDepthTest",   "afterColors",    "afterAlphaTest",
    "afterIndexTest",    "afterStencilTest", "stencilOpSFail", "stencilOpZFail",
    "stencilOpZPass",    "afterStencilCleanup", "doubleStoreSpan", "texMinFilter",
    "texMagFilter"};

size_t FirstDifference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) i++;
  return i;
}

// FNV-1a over the cell, with whether it was refused.
uint64_t Digest(const Routine &r) {
  uint64_t h = 0xCBF29CE484222325ull ^ uint64_t(r.refused);
  for (uint8_t b : r.bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

std::string Hex(uint32_t v) {
  char text[16];
  snprintf(text, sizeof text, "0x%08x", v);
  return text;
}

}  // namespace

std::string Name(const ContextChoice &c) {
  return std::string(c.format) + ", " + std::to_string(c.depthBits) + "-bit depth" +
         (c.mmx ? ", MMX" : ", no MMX") + (c.yInverted ? ", rows top-down" : "");
}

const char *PartName(Part p) {
  switch (p) {
    case Part::kSetup: return "triangle set-up";
    case Part::kRasterX86: return "raster routine (x86/x87)";
    case Part::kRasterMmx: return "raster routine (MMX body)";
    case Part::kDepthTest: return "depth-test spanlet";
    case Part::kFill: return "memory fill";
    case Part::kPicker: return "fast-path picker";
    case Part::kCount: break;
  }
  return "?";
}

uint32_t EnvNumber(const char *name, uint32_t otherwise) {
  const char *text = getenv(name);
  return text && *text ? uint32_t(strtoul(text, nullptr, 10)) : otherwise;
}

uint64_t ChangingSeed() {
  if (const char *text = getenv("VLX_KEYS_SEED")) return strtoull(text, nullptr, 10);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (uint64_t(now.tv_sec) * 1000003u + uint64_t(now.tv_nsec / 1000) + uint64_t(getpid())) %
         1000000007u;
}

bool KeyCheck::Picked::operator==(const Picked &o) const {
  return flags == o.flags && memcmp(procs, o.procs, sizeof procs) == 0;
}

std::vector<Routine> KeyCheck::Generate(const RasterState &s, Picked *picked) {
  setter_.Apply(s, !format.rgba, scene_test::kWidth, scene_test::kHeight);
  // A refused entry would leave a choice as an earlier state set it.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    while (glGetError() != GL_NO_ERROR) {
    }
    if (findings_->refusedStates.size() < kReportsPerPart)
      findings_->refusedStates.push_back(Hex(error) + " setting " + Describe(s));
  }
  // Entries such as glBindTexture validate on the way, under half the
  // state: only the validation of the whole state counts.
  ownCapture_->Take();
  GlProcs &p = gc->procs;
  for (auto slot : kTriangleSlots) p.*slot = nullptr;
  for (auto slot : kFillSlots) p.*slot = nullptr;
  memset(&p.fillTriangleSpans, 0, kBlockWords * sizeof(void *));
  __glDelayValidate(gc, __GL_DIRTY_ALL);
  Validate();
  if (picked) {
    picked->flags = gc->polygon.shader.modeFlags;
    size_t n = 0;
    for (auto slot : kTriangleSlots) picked->procs[n++] = reinterpret_cast<const void *>(p.*slot);
    for (auto slot : kFillSlots) picked->procs[n++] = reinterpret_cast<const void *>(p.*slot);
    memcpy(&picked->procs[n], &p.fillTriangleSpans, kBlockWords * sizeof(void *));
  }
  std::vector<Routine> made = ownCapture_->Take();
  // The picker hands every textured state to the chain, but the generated
  // span code has texturing of its own, which tests and benchmarks install
  // by hand: it is made here too, for the states the chain draws, outside
  // spanlet mode.
  bool chained = false;
  for (const Routine &r : made) chained = chained || (r.cache == Cache::kRaster && (r.key2 & 1));
  // The MMX texel stage reads no GL_ALPHA texels (the picker keeps them in
  // the chain, and the generator refuses them).
  const GlTextureObject *tex = gc->texture.current;
  const bool alphaTexels = (gc->polygon.shader.modeFlags & __GL_SHADE_TEXTURE) && tex &&
                           tex->baseFormat == GL_ALPHA && __glFRSupportsMMX(gc);
  if (chained && !alphaTexels) {
    static const int copy = DimensionNamed("texel copy");
    if (tex && tex->levels && tex->levels[0]) {
      if (s.Value(size_t(copy)))
        __glCookTexture(gc);
      else
        __glFreeCookedTexture(gc, tex->levels[0]);
    }
    __glForceGeneratedTriangle(gc, 0);
    for (Routine &r : ownCapture_->Take()) made.push_back(std::move(r));
  }
  return made;
}

Part KeyCheck::PartOf(const Routine &r) const {
  switch (r.cache) {
    case Cache::kSetup: return Part::kSetup;
    case Cache::kDepthTest: return Part::kDepthTest;
    case Cache::kRaster: break;
  }
  const bool spanlet = r.key2 & 1;
  return !spanlet && __glFRSupportsMMX(gc) ? Part::kRasterMmx : Part::kRasterX86;
}

std::string KeyCheck::Where(size_t a, size_t b) const {
  return Name(choice_) + ", seed " + std::to_string(seed_) + ", states " + std::to_string(a) +
         " and " + std::to_string(b);
}

void KeyCheck::CheckRoutine(const Routine &r, const RasterState &s, size_t index) {
  const std::vector<uint32_t> key = {uint32_t(r.cache), r.key1, r.key2};
  auto found = routines_.find(key);
  if (found == routines_.end()) {
    routines_.emplace(key, Seen{s, index, Digest(r)});
    return;
  }
  Seen &seen = found->second;
  const Part part = PartOf(r);
  if (seen.index != index && seen.state != s) findings_->groupsCompared[int(part)]++;
  if (Digest(r) == seen.digest || seen.reported) return;
  // Both again, one right after the other: constants then lie where the
  // first of them put them. None when the state makes no routine under the key.
  const auto again = [&](const RasterState &state) -> std::optional<Routine> {
    for (Routine &made : Generate(state, nullptr))
      if (made.cache == r.cache && made.key1 == r.key1 && made.key2 == r.key2) return made;
    return std::nullopt;
  };
  const std::optional<Routine> a = again(seen.state);
  const std::optional<Routine> b = again(s);
  const bool same = a && b && a->bytes == b->bytes && a->refused == b->refused;
  const Recheck verdict = keys_common::Judge(a && b, same);
  if (verdict == Recheck::kHistory) {
    seen.digest = Digest(*a);
    return;
  }
  std::string what = keys_common::Says(verdict);
  if (verdict == Recheck::kTwoRoutines)
    what += " (first differing byte at cell offset " +
            std::to_string(FirstDifference(a->bytes, b->bytes)) +
            (a->refused != b->refused ? ", one refused" : "") + ")";
  seen.reported = true;
  std::vector<RasterFinding> &reports = findings_->found[int(part)];
  if (reports.size() >= kReportsPerPart) return;
  reports.push_back({std::string(CacheName(r.cache)) + " key " + Hex(r.key1) + " " + Hex(r.key2) +
                       ": " + what + "\n    " + Where(seen.index, index) +
                       "\n    they differ in: " + Differences(seen.state, s) +
                       "\n    first: " + Describe(seen.state),
                   seen.state, s});
}

void KeyCheck::CheckPick(const Picked &p, const RasterState &s, size_t index) {
  RasterState summary = ChoosingPart(s);
  if (weakening_.ignoredDimension >= 0) summary.v[size_t(weakening_.ignoredDimension)] = 0;
  auto found = picks_.find(summary.v);
  if (found == picks_.end()) {
    picks_.emplace(summary.v, SeenPick{s, index, p});
    return;
  }
  SeenPick &seen = found->second;
  if (seen.state != s) findings_->groupsCompared[int(Part::kPicker)]++;
  if (seen.picked == p || seen.reported) return;
  seen.reported = true;
  std::string slots;
  if (seen.picked.flags != p.flags)
    slots = "mode flags " + Hex(seen.picked.flags) + " / " + Hex(p.flags);
  static const char *const kFront[4] = {"renderClippedTriangle", "renderTrianglePicked",
                                        "fillTriangle", "fillTriangleUnfogged"};
  static_assert(std::size(kFront) + kBlockWords == Picked::kSlots);
  for (size_t i = 0; i < Picked::kSlots; i++) {
    if (seen.picked.procs[i] == p.procs[i]) continue;
    if (!slots.empty()) slots += ", ";
    slots += std::string(i < 4 ? kFront[i] : kBlockNames[i - 4]) + " " +
             pick_test::ProcName(seen.picked.procs[i]) + " / " + pick_test::ProcName(p.procs[i]);
  }
  Picked again;
  Generate(seen.state, &again);
  const bool repeats = !(again == p);
  std::vector<RasterFinding> &reports = findings_->found[int(Part::kPicker)];
  if (reports.size() >= kReportsPerPart) return;
  reports.push_back(
      {std::string("different procedures for states that differ only in values read while "
                   "drawing") +
           (repeats ? "" : " (not when set again: the pick depends on the state before)") +
           "\n    " + Where(seen.index, index) + "\n    slots: " + slots +
           "\n    they differ in: " + Differences(seen.state, s) +
           "\n    first: " + Describe(seen.state),
       seen.state, s});
}

void KeyCheck::CheckFill(const RasterState &s, size_t index) {
  // Both fills into one buffer, as the process places them.
  std::vector<uint8_t> code(OG_FILL_BUFFER_SIZE, 0);
  uint8_t *end = __glGenerateMMXFill(gc, code.data(), code.data() + code.size());
  if (end) __glGenerateMMXPatternFill(gc, code.data() + ((end - code.data() + 15) & ~15),
                                      code.data() + code.size());
  if (fill_.empty()) {
    fill_ = code;
    fillState_ = s;
    return;
  }
  findings_->groupsCompared[int(Part::kFill)]++;
  if (code == fill_) return;
  std::vector<RasterFinding> &reports = findings_->found[int(Part::kFill)];
  if (reports.size() >= kReportsPerPart) return;
  reports.push_back({"the fill differs (first differing byte " +
                       std::to_string(FirstDifference(code, fill_)) + ")\n    " + Name(choice_) +
                       ", seed " + std::to_string(seed_) + ", state " + std::to_string(index) +
                       "\n    they differ in: " + Differences(fillState_, s),
                   fillState_, s});
}

bool KeyCheck::Begin(const ContextChoice &choice, uint64_t seed, Findings *findings,
                     const Weakening &weakening) {
  if (!Open(pick_test::FormatNamed(choice.format), choice.depthBits, choice.yInverted)) return false;
  if (choice.mmx)
    gc->constants.cpuFlags |= __GL_CPU_MMX;
  else
    gc->constants.cpuFlags &= ~__GL_CPU_MMX;
  choice_ = choice;
  seed_ = seed;
  weakening_ = weakening;
  findings_ = findings;
  setter_ = StateSetter();
  routines_.clear();
  picks_.clear();
  fill_.clear();
  ownCapture_ = std::make_unique<CodeCapture>(gc);
  ownCapture_->DropKeyBits(weakening.cache, weakening.droppedKey1Bits, weakening.droppedKeyBits);
  return true;
}

void KeyCheck::End() {
  ownCapture_.reset();
  Close();
}

std::pair<bool, bool> KeyCheck::Check(const RasterState &s, size_t index) {
  Picked picked;
  const std::vector<Routine> made = Generate(s, &picked);
  static const bool verbose = EnvNumber("VLX_KEYS_VERBOSE", 0) != 0;
  if (verbose) {
    printf("state %u flags %08x:", unsigned(index), picked.flags);
    for (const Routine &r : made)
      printf(" %s %08x %08x%s", CacheName(r.cache), r.key1, r.key2, r.refused ? " refused" : "");
    printf("\n    %s\n", Describe(s).c_str());
  }
  bool spanCode = false, novel = false;
  for (const Routine &r : made) {
    if (r.cache == Cache::kRaster && !(r.key2 & 1)) {
      spanCode = true;
      novel = novel || !routines_.count({uint32_t(r.cache), r.key1, r.key2});
    }
    CheckRoutine(r, s, index);
  }
  CheckPick(picked, s, index);
  CheckFill(s, index);
  findings_->statesDrawn++;
  return {spanCode, novel};
}

bool KeyCheck::Run(const ContextChoice &choice, uint64_t seed, uint32_t states, Findings *findings,
                   const Weakening &weakening) {
  if (!Begin(choice, seed, findings, weakening)) return false;
  // Each context its own states.
  uint64_t salt = 0;
  for (char ch : Name(choice)) salt = salt * 131 + uint8_t(ch);
  Rng rng(seed ^ (salt << 20));
  const uint32_t first = findings->statesDrawn;
  const auto check = [&](const RasterState &s) { return Check(s, findings->statesDrawn - first); };
  const auto more = [&] {
    const Part stop = weakening.stopWhenCaught;
    if (stop != Part::kCount && !findings->found[int(stop)].empty()) return false;
    return findings->statesDrawn - first < states;
  };
  // Families: a base state, then near copies of it: one choice changed,
  // the values read while drawing changed, a few choices changed. A base
  // is drawn afresh (half of them with everything that leads away from the
  // generated span code off), or is a few choices away from an earlier
  // state that gave span code under a new key: that code has the most to
  // get wrong, and the walk reaches its rarer corners (textures, blending)
  // more often than fresh draws do. A base the span code draws gets more
  // near copies.
  const std::vector<Dimension> &dims = Dimensions();
  std::vector<RasterState> spanCodeStates;
  while (more()) {
    const bool walk = !spanCodeStates.empty() && rng.Below(3) != 0;
    const RasterState base =
        walk ? VaryState(spanCodeStates[rng.Below(uint32_t(spanCodeStates.size()))], rng)
             : DrawState(rng, rng.Below(2) == 0);
    const auto [spanCode, novel] = check(base);
    if (novel) spanCodeStates.push_back(base);
    const uint32_t changes = spanCode ? kSingleChanges * 2 : kSingleChanges / 2;
    for (uint32_t k = 0; k < changes && more(); k++) {
      size_t d = rng.Below(uint32_t(dims.size()));
      while (dims[d].readWhileDrawing) d = rng.Below(uint32_t(dims.size()));
      const RasterState near = VaryOne(base, d, rng);
      if (check(near).second) spanCodeStates.push_back(near);
    }
    if (more()) check(VaryValuesReadWhileDrawing(base, rng));
    if (more()) {
      const RasterState varied = VaryState(base, rng);
      if (check(varied).second) spanCodeStates.push_back(varied);
    }
  }
  End();
  return true;
}

bool KeyCheck::RunStates(const ContextChoice &choice, const std::vector<RasterState> &states,
                         Findings *findings, const Weakening &weakening) {
  if (!Begin(choice, 0, findings, weakening)) return false;
  for (size_t i = 0; i < states.size(); i++) Check(states[i], i);
  End();
  return true;
}

}  // namespace keys_test
