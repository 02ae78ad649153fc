/*
 * Wraps the code-cache look-up so that each look-up in a context's set-up, raster or depth-test
 * cache misses, and records the routine the generator then writes. The wrapper calls Looked before
 * the real look-up: it completes the previous pending cell of that cache, masks the dropped key
 * bits and empties the cache. After the look-up, Handed zeroes the cell handed out and queues it
 * with its record's key words. A cell's bytes are copied only at the next look-up in the same
 * cache or at Take. Only the capture constructed last receives the calls.
 */
#include "tests/codegen/keys_raster/code_capture.h"

#include <string.h>

#include "codegen/og_cache.h"

namespace keys_test {
namespace {

// The capture the wrapper reports to; null when none is open.
CodeCapture *gOpen = nullptr;

// Linear walk of the cache's cell list for the cell holding `code`; null if the cell is no longer
// listed.
OgCacheCell *CellOf(OgCodeCache *cache, const uint8_t *code) {
  for (OgCacheCell *cell = cache->codeList; cell; cell = cell->next)
    if (cell->code == code) return cell;
  return nullptr;
}

}  // namespace

const char *CacheName(Cache c) {
  switch (c) {
    case Cache::kSetup: return "triangle set-up";
    case Cache::kRaster: return "raster routine";
    case Cache::kDepthTest: return "depth-test spanlet";
  }
  // Reached only for a value outside the enum.
  return "?";
}

CodeCapture::CodeCapture(GlContext *gc) : gc_(gc) { gOpen = this; }

CodeCapture::~CodeCapture() {
  // Cleared only if no newer capture has replaced this one.
  if (gOpen == this) gOpen = nullptr;
}

bool CodeCapture::Which(const OgCodeCache *cache, Cache *which, uint32_t *size) const {
  const GlConstants &c = gc_->constants;
  if (cache == &gc_->triSetupCache) {
    *which = Cache::kSetup, *size = c.triSetupCacheSize;
  } else if (cache == &gc_->triRasterCache) {
    *which = Cache::kRaster, *size = c.triRasterCacheSize;
  } else if (cache == &gc_->depthTestCache) {
    *which = Cache::kDepthTest, *size = c.depthTestCacheSize;
  } else {
    // Any other cache is ignored, so its look-ups behave as without a capture.
    return false;
  }
  return true;
}

// Completes the oldest pending cell of `cache`, and only that one, then returns.
void CodeCapture::Finish(Cache cache) {
  for (size_t i = 0; i < pending_.size(); i++) {
    const Pending &p = pending_[i];
    if (p.cache != cache) continue;
    const OgCacheCell *cell = CellOf(p.owner, p.cell);
    Routine r;
    r.cache = p.cache;
    r.key1 = p.key1;
    r.key2 = p.key2;
    // A cell missing from the list, or listed under other key words, was given back by the
    // generator.
    r.refused = cell == nullptr || cell->key1 != p.key1 || cell->key2 != p.key2;
    r.bytes.assign(p.cell, p.cell + p.size);
    done_.push_back(std::move(r));
    pending_.erase(pending_.begin() + long(i));
    return;
  }
}

void CodeCapture::Looked(OgCodeCache *cache, uint32_t *key1, uint32_t *key2) {
  Cache which;
  uint32_t size;
  if (!Which(cache, &which, &size)) return;
  // The cell is about to be written again: what the last look-up's
  // generator left there is complete.
  Finish(which);
  *key1 &= ~drop1_[int(which)];
  *key2 &= ~drop2_[int(which)];
  // Emptying the cache is what makes the coming look-up miss.
  __glDoInvalidateCodeCache(gc_, cache);
}

void CodeCapture::Handed(OgCodeCache *cache, void *code) {
  Cache which;
  uint32_t size;
  if (!Which(cache, &which, &size)) return;
  uint8_t *cell = static_cast<uint8_t *>(code);
  memset(cell, 0, size);
  const OgCacheCell *record = CellOf(cache, cell);
  // The key words come from the record, so they are the masked ones the cache actually stored.
  pending_.push_back({which, cache, record->key1, record->key2, cell, size});
}

std::vector<Routine> CodeCapture::Take() {
  // Each cache gives up at most one pending cell per call.
  for (Cache c : {Cache::kSetup, Cache::kRaster, Cache::kDepthTest}) Finish(c);
  std::vector<Routine> out;
  out.swap(done_);
  return out;
}

}  // namespace keys_test

// The look-up, wrapped (the program links with --wrap).
extern "C" GLbool8 __real__Z18__glAllocCodeSpaceP11OgCodeCachejjPP11OgNameSpacePPv(
    OgCodeCache *cache, uint32_t key1, uint32_t key2, OgNameSpace **info, void **code);

extern "C" GLbool8 __wrap__Z18__glAllocCodeSpaceP11OgCodeCachejjPP11OgNameSpacePPv(
    OgCodeCache *cache, uint32_t key1, uint32_t key2, OgNameSpace **info, void **code) {
  keys_test::CodeCapture *capture = keys_test::gOpen;
  // Looked masks the by-value copies, so the real look-up sees the key without the dropped bits.
  if (capture) capture->Looked(cache, &key1, &key2);
  const GLbool8 hit =
      __real__Z18__glAllocCodeSpaceP11OgCodeCachejjPP11OgNameSpacePPv(cache, key1, key2, info, code);
  if (capture) capture->Handed(cache, *code);
  return hit;
}
