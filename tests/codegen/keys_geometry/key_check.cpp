#include "tests/codegen/keys_geometry/key_check.h"

#include <string.h>

#include <iomanip>
#include <set>
#include <sstream>

#include "codegen/geometry/og_geom.h"
#include "codegen/og_cache.h"
#include "core/context.h"
#include "geometry/s_varray_og.h"

namespace keys_test {

namespace {

// Every cell empties and the victim draw restarts, so that each routine
// lands in the same cell: its calls and constants then sit at the same
// distances, and equal routines are equal bytes.
constexpr uint32_t kVictimSeed = 0x5EED;

Made Compile(GlContext *gc, const std::string &generator, uint32_t n, uint32_t flags) {
  for (int i = 0; i < GL_WORK_RECORD_COUNT; i++) {
    GlWorkRecord &cell = gc->workRecords[i];
    cell.keyLength = 0;
    memset(cell.buffer, 0xCC, cell.size);
  }
  gc->geomCache.seed = kVictimSeed;
  Made m;
  m.generator = generator;
  m.made = __glGenerateCompileVcache(gc, n, flags) != nullptr;
  const GlWorkRecord *cell = gc->geomCache.last;
  // A routine that could not be made leaves its key words in the cell.
  uint32_t scratch[GEOM_OG_MAX_KEY_SIZE];
  const uint32_t length = m.made ? cell->keyLength : make_key(scratch, gc, flags, n);
  const uint8_t *key = reinterpret_cast<const uint8_t *>(cell->key);
  m.key.assign(key, key + length);
  if (m.made) m.code.assign(cell->buffer, cell->buffer + cell->size);
  return m;
}

Made Strip(GlContext *gc) {
  OgCodeCache *cache = &gc->drawVertexesCache;
  __glDoInvalidateCodeCache(gc, cache);
  const uint32_t size = gc->constants.drawVertexesCacheSize;
  memset(cache->codeList->code, 0xCC, size);
  Made m;
  m.generator = "strip drawer";
  const uint32_t words[2] = {__glDrawVerticesKey1(gc), __glDrawVerticesKey2(gc)};
  const uint8_t *key = reinterpret_cast<const uint8_t *>(words);
  m.key.assign(key, key + sizeof words);
  void *code = __glGenerateDrawVerticesVcache(gc, GL_TRIANGLE_STRIP, 0);
  m.made = code != nullptr;
  if (m.made) {
    const uint8_t *bytes = static_cast<const uint8_t *>(code);
    m.code.assign(bytes, bytes + size);
  }
  return m;
}

const char *const kCacheNames[3] = {"vertex-cache compile, size 2", "vertex-cache compile, size 3",
                                    "vertex-cache compile, size 4"};
const GlCompileProc kCacheWrappers[3] = {CompileElementsVcache2Wrapper,
                                         CompileElementsVcache3Wrapper,
                                         CompileElementsVcache4Wrapper};

// What a draw does before it compiles.
void Validate(GlContext *gc) {
  if (gc->beginMode != __GL_VALIDATE_PENDING) return;
  gc->procs.validate(gc);
  gc->beginMode = __GL_NOT_IN_BEGIN;
}

uint64_t Hash(const std::vector<uint8_t> &bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

std::string Hex(const std::vector<uint8_t> &bytes, size_t from, size_t count) {
  std::ostringstream out;
  out << std::hex << std::setfill('0');
  for (size_t i = from; i < bytes.size() && i < from + count; i++)
    out << (i > from ? " " : "") << std::setw(2) << unsigned(bytes[i]);
  return out.str();
}

std::string KeyWords(const std::vector<uint8_t> &key) {
  std::ostringstream out;
  out << std::hex;
  for (size_t i = 0; i + 4 <= key.size(); i += 4) {
    uint32_t w;
    memcpy(&w, &key[i], 4);
    out << (i ? " " : "") << w;
  }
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
  const size_t from = at > 8 ? at - 8 : 0;
  out << "code differs from byte " << at << ": " << Hex(a.code, from, 24) << " / "
      << Hex(b.code, from, 24);
  return out.str();
}

struct Group {
  KeyState first;
  bool made;
  uint64_t hash;
};

}  // namespace

std::vector<Made> MakeAll(GlContext *gc) {
  std::vector<Made> all;
  const GlVertexArrayMachine &va = gc->vertexArray;
  if (va.compileProc == CompileElementsVarrayWrapper)
    all.push_back(Compile(gc, "array compile", uint32_t(va.arrays[__GL_VARRAY_VERTEX].size),
                          uint32_t(va.compileIndex) & 0x6u));
  for (int i = 0; i < 3; i++)
    if (gc->vcache.compile[i] == kCacheWrappers[i])
      all.push_back(Compile(gc, kCacheNames[i], uint32_t(i + 2), 0x8000u));
  if (va.drawVertexes[GL_TRIANGLE_STRIP] == __glDrawVertexes_TstripWrapper) all.push_back(Strip(gc));
  return all;
}

Made MakeOne(GlContext *gc, const std::string &generator) {
  for (Made &m : MakeAll(gc))
    if (m.generator == generator) return m;
  Made none;
  none.generator = generator;
  return none;
}

std::vector<Finding> CheckKeys(GlContext *gc, const Sample &sample, Tally *tally) {
  std::vector<Finding> findings;
  typedef std::pair<std::string, std::vector<uint8_t>> Id;  // generator and key
  std::map<Id, Group> groups;
  std::set<Id> reported;
  auto apply = [&](const KeyState &s) {
    ApplyState(s);
    Validate(gc);
  };
  for (int b = sample.firstBase; b < sample.firstBase + sample.bases; b++) {
    const KeyState base = DrawState(sample.seed, b);
    std::vector<KeyState> states{base};
    for (int d = 0; d < kDimensionCount; d++) states.push_back(Varied(base, d, sample.seed, b));
    for (const KeyState &s : states) {
      apply(s);
      tally->states++;
      for (const Made &m : MakeAll(gc)) {
        tally->routines++;
        const Id id(m.generator, m.key);
        const uint64_t hash = Hash(m.code);
        auto [it, fresh] = groups.try_emplace(id, Group{s, m.made, hash});
        if (fresh) {
          tally->keys++;
          continue;
        }
        tally->sharedKeys++;
        const Group &g = it->second;
        if (g.made == m.made && g.hash == hash) continue;
        if (reported.count(id)) continue;
        // Both states again, each made afresh: a difference that one
        // context's history made (a constant moved to a new pool block)
        // goes away, a missing key bit stays.
        apply(g.first);
        const Made before = MakeOne(gc, m.generator);
        apply(s);
        const Made after = MakeOne(gc, m.generator);
        if (before.key != after.key || (before.made == after.made && before.code == after.code))
          continue;
        reported.insert(id);
        Finding f;
        f.generator = m.generator;
        f.first = g.first;
        f.second = s;
        std::ostringstream text;
        text << m.generator << ": one key, two routines (seed " << sample.seed << ", base " << b
             << ")\n  key: " << KeyWords(m.key) << "\n  the states differ in: "
             << Differences(g.first, s) << "\n  " << Contrast(before, after)
             << "\n  first state: " << Describe(g.first);
        f.text = text.str();
        findings.push_back(f);
      }
    }
  }
  return findings;
}

}  // namespace keys_test
