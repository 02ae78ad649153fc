/*
 * Regenerates every geometry routine the validated context would use and checks that one cache key
 * always gives one routine. Before each generation the cache is emptied and the target cell
 * prefilled, so equal routines are equal bytes; each result is stored in a Made as key words plus
 * a hash of the whole cell. CheckKeys applies each drawn base and its variants, then groups
 * results by generator and key. When a later result disagrees with its group's first, both states
 * are applied and made again back to back through MakeOne, and keys_common::Judge decides whether
 * the difference is reported. Each generator and key is reported at most once.
 */
#include "tests/codegen/keys_geometry/key_check.h"

#include <string.h>

#include <iomanip>
#include <map>
#include <set>
#include <sstream>

#include "codegen/geometry/og_geom.h"
#include "codegen/og_cache.h"
#include "core/context.h"
#include "geometry/s_varray_og.h"

namespace keys_test {

namespace {

using keys_common::Recheck;

// Indexed by the Generator enum, so the names must stay in its order.
const char *const kNames[kGeneratorCount] = {
    "array compile", "vertex-cache compile, size 2", "vertex-cache compile, size 3",
    "vertex-cache compile, size 4", "strip drawer"};
// Indexed by vertex-cache size minus 2, matching kCacheCompile2 + i.
const GlCompileProc kCacheWrappers[3] = {CompileElementsVcache2Wrapper,
                                         CompileElementsVcache3Wrapper,
                                         CompileElementsVcache4Wrapper};

// Eight bytes at a time, which the checking build makes worth its while.
uint64_t Hash(const uint8_t *bytes, size_t size) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < size; i += 8) {
    uint64_t w = 0;
    memcpy(&w, bytes + i, size - i < 8 ? size - i : 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  return h;
}

// The hash is always kept; the bytes are copied only when asked, as MakeOne does, so that Contrast
// has code to show.
void Keep(Made &m, const void *code, size_t size, bool keepCode) {
  const uint8_t *bytes = static_cast<const uint8_t *>(code);
  m.codeHash = Hash(bytes, size);
  if (keepCode) m.code.assign(bytes, bytes + size);
}

// The cache emptied and its victim draw restarted, so that every routine
// lands in the same cell: its calls and constants then sit at the same
// distances, and equal routines are equal bytes. The cell is filled first,
// so that what a shorter routine leaves is the same too.
constexpr uint32_t kVictimSeed = 0x5EED;

void Compile(GlContext *gc, Made &m, uint32_t n, uint32_t flags, bool keepCode) {
  for (int i = 0; i < GL_WORK_RECORD_COUNT; i++) gc->workRecords[i].keyLength = 0;
  // The seed is set again after the draw, so the generator's own draw repeats it and picks the
  // cell just filled.
  gc->geomCache.seed = kVictimSeed;
  GlWorkRecord *cell = &gc->workRecords[__glGeomCacheDraw(gc)];
  gc->geomCache.seed = kVictimSeed;
  memset(cell->buffer, 0xCC, cell->size);
  m.made = __glGenerateCompileVcache(gc, n, flags) != nullptr;
  // If the generator landed elsewhere, every cell is emptied and filled, so whichever cell it
  // takes is in a known state.
  if (gc->geomCache.last != cell) {
    // The draw passed over a cell in use: every cell filled, then again.
    for (int i = 0; i < GL_WORK_RECORD_COUNT; i++) {
      gc->workRecords[i].keyLength = 0;
      memset(gc->workRecords[i].buffer, 0xCC, gc->workRecords[i].size);
    }
    gc->geomCache.seed = kVictimSeed;
    m.made = __glGenerateCompileVcache(gc, n, flags) != nullptr;
    cell = gc->geomCache.last;
  }
  // A routine that could not be made leaves its key words in the cell.
  uint32_t scratch[GEOM_OG_MAX_KEY_SIZE];
  // Key lengths are in bytes. For a refused routine, make_key gives only the length; the words are
  // still read from the cell.
  m.keyWords = (m.made ? cell->keyLength : make_key(scratch, gc, flags, n)) / 4;
  memcpy(m.key, cell->key, m.keyWords * 4);
  if (m.made) Keep(m, cell->buffer, cell->size, keepCode);
}

// The strip key is two words taken before generation. The hash covers the full cache size, so a
// longer routine changes it too.
void Strip(GlContext *gc, Made &m, bool keepCode) {
  OgCodeCache *cache = &gc->drawVertexesCache;
  __glDoInvalidateCodeCache(gc, cache);
  const uint32_t size = gc->constants.drawVertexesCacheSize;
  memset(cache->codeList->code, 0xCC, size);
  m.keyWords = 2;
  m.key[0] = __glDrawVerticesKey1(gc);
  m.key[1] = __glDrawVerticesKey2(gc);
  void *code = __glGenerateDrawVerticesVcache(gc, GL_TRIANGLE_STRIP, 0);
  m.made = code != nullptr;
  if (m.made) Keep(m, code, size, keepCode);
}

// What a draw does before it compiles.
void Validate(GlContext *gc) {
  if (gc->beginMode != __GL_VALIDATE_PENDING) return;
  gc->procs.validate(gc);
  gc->beginMode = __GL_NOT_IN_BEGIN;
}

// The generator and its key, hashed: a map of small entries.
uint64_t Id(const Made &m) {
  uint64_t h = 0xCBF29CE484222325ull ^ uint64_t(m.generator);
  for (uint32_t i = 0; i < m.keyWords; i++) h = (h ^ m.key[i]) * 0x100000001B3ull;
  // The generator is folded into the start and the word count into the top byte.
  return h ^ (uint64_t(m.keyWords) << 56);
}

bool SameKey(const Made &a, const Made &b) {
  return a.keyWords == b.keyWords && memcmp(a.key, b.key, 4 * a.keyWords) == 0;
}

// If the current state no longer installs that generator, the result is unmade with zero key
// words, so SameKey against a real key fails and the verdict is kKeyChanged.
Made MakeOne(GlContext *gc, int generator) {
  Made all[kGeneratorCount];
  const int count = MakeAll(gc, all, true);
  for (int i = 0; i < count; i++)
    if (all[i].generator == generator) return all[i];
  Made none;
  none.generator = generator;
  return none;
}

std::string Hex(const std::vector<uint8_t> &bytes, size_t from, size_t count) {
  std::ostringstream out;
  out << std::hex << std::setfill('0');
  for (size_t i = from; i < bytes.size() && i < from + count; i++)
    out << (i > from ? " " : "") << std::setw(2) << unsigned(bytes[i]);
  return out.str();
}

std::string KeyText(const Made &m) {
  std::ostringstream out;
  out << std::hex;
  for (uint32_t i = 0; i < m.keyWords; i++) out << (i ? " " : "") << m.key[i];
  return out.str();
}

// Where two results part, as text.
std::string Contrast(const Made &a, const Made &b) {
  std::ostringstream out;
  if (a.made != b.made) {
    out << "the first state " << (a.made ? "got a routine" : "got none") << ", the second "
        << (b.made ? "got one" : "got none");
    return out.str();
  }
  size_t at = 0;
  while (at < a.code.size() && at < b.code.size() && a.code[at] == b.code[at]) at++;
  // Shows 24 bytes starting 8 before the first difference: a difference at 100 shows bytes 92 to
  // 115 of each.
  const size_t from = at > 8 ? at - 8 : 0;
  out << "code differs from byte " << at << ": " << Hex(a.code, from, 24) << " / "
      << Hex(b.code, from, 24);
  return out.str();
}

struct Group {
  // An index into CheckKeys' states vector, which only grows, so it stays valid.
  uint32_t first;  // the state that made the key first
  bool made;
  uint64_t codeHash;
};

}  // namespace

const char *GeneratorName(int g) { return kNames[g]; }

// Each generator is made only when its wrapper is installed, in a fixed order, so out holds 0 to 5
// entries.
int MakeAll(GlContext *gc, Made out[kGeneratorCount], bool keepCode) {
  int count = 0;
  const GlVertexArrayMachine &va = gc->vertexArray;
  auto next = [&](int generator) -> Made & {
    Made &m = out[count++];
    m = Made();
    m.generator = generator;
    return m;
  };
  if (va.compileProc == CompileElementsVarrayWrapper)
    Compile(gc, next(kArrayCompile), uint32_t(va.arrays[__GL_VARRAY_VERTEX].size),
            uint32_t(va.compileIndex) & 0x6u, keepCode);
  for (int i = 0; i < 3; i++)
    if (gc->vcache.compile[i] == kCacheWrappers[i])
      Compile(gc, next(kCacheCompile2 + i), uint32_t(i + 2), 0x8000u, keepCode);
  if (va.drawVertexes[GL_TRIANGLE_STRIP] == __glDrawVertexes_TstripWrapper)
    Strip(gc, next(kStripDrawer), keepCode);
  return count;
}

std::vector<Finding> CheckKeys(GlContext *gc, const Sample &sample, Tally *tally) {
  std::vector<Finding> findings;
  std::vector<KeyState> states;
  std::map<uint64_t, Group> groups;
  std::set<uint64_t> reported;
  auto apply = [&](const KeyState &s) {
    ApplyState(s);
    Validate(gc);
  };
  Made made[kGeneratorCount];
  for (int b = sample.firstBase; b < sample.firstBase + sample.bases; b++) {
    const KeyState base = DrawState(sample.seed, b);
    // d = −1 is the base itself, then one variant per dimension.
    for (int d = -1; d < kDimensionCount; d++) {
      states.push_back(d < 0 ? base : Varied(base, d, sample.seed, b));
      const KeyState s = states.back();
      apply(s);
      tally->states++;
      const int count = MakeAll(gc, made);
      for (int i = 0; i < count; i++) {
        const Made &m = made[i];
        tally->routines++;
        const uint64_t id = Id(m);
        const auto [it, fresh] =
            groups.try_emplace(id, Group{uint32_t(states.size() - 1), m.made, m.codeHash});
        if (fresh) {
          tally->keys++;
          continue;
        }
        tally->sharedKeys++;
        const Group &g = it->second;
        // The first routine under an id sets the group; a match on both made and hash needs no
        // recheck.
        if ((g.made == m.made && g.codeHash == m.codeHash) || reported.count(id)) continue;
        // Both states again, each made afresh: a difference that one
        // context's history made (a constant moved to a new pool block)
        // goes away, a missing key bit stays.
        const KeyState first = states[g.first];
        apply(first);
        const Made before = MakeOne(gc, m.generator);
        // Applying s last leaves the context on the state the loop is at.
        apply(s);
        const Made after = MakeOne(gc, m.generator);
        const Recheck verdict =
            keys_common::Judge(SameKey(before, m) && SameKey(after, m),
                               before.made == after.made && before.code == after.code);
        if (verdict == Recheck::kHistory) continue;
        reported.insert(id);
        std::ostringstream text;
        text << kNames[m.generator] << ": " << keys_common::Says(verdict) << " (seed "
             << sample.seed << ", base " << b << ")\n  key: " << KeyText(m);
        if (verdict == Recheck::kKeyChanged)
          text << "\n  made again: " << KeyText(before) << " / " << KeyText(after);
        text << "\n  the states differ in: " << Differences(first, s);
        if (verdict == Recheck::kTwoRoutines) text << "\n  " << Contrast(before, after);
        text << "\n  first state: " << Describe(first);
        findings.push_back(Finding{m.generator, first, s, verdict, text.str()});
      }
    }
  }
  return findings;
}

}  // namespace keys_test
