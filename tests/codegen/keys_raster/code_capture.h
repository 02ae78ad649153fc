// The raster side's code caches seen from their look-up: while a capture
// is open, every look-up in the set-up, raster or depth-test cache of its
// context misses (each cell is emptied, and the cell handed out is zeroed),
// so the generator writes its routine afresh into the same cell every
// time; the capture keeps the key words it was asked under and the cell's
// bytes once the routine is written. The test program links with
// --wrap for __glAllocCodeSpace.
//
// For the check's own test, a capture can also drop key bits: the cache
// and the record then see the key without them, as if the key lacked them.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/context.h"

namespace keys_test {

enum class Cache { kSetup, kRaster, kDepthTest };
const char *CacheName(Cache c);

struct Routine {
  Cache cache;
  uint32_t key1, key2;
  bool refused;  // the generator gave the cell back (it could not finish)
  std::vector<uint8_t> bytes;  // the whole cell: data, code and tables
};

class CodeCapture {
 public:
  explicit CodeCapture(GlContext *gc);
  ~CodeCapture();
  CodeCapture(const CodeCapture &) = delete;
  CodeCapture &operator=(const CodeCapture &) = delete;

  // Key bits the caches never see while the capture is open.
  void DropKeyBits(Cache cache, uint32_t key1Bits, uint32_t key2Bits) {
    drop1_[int(cache)] = key1Bits;
    drop2_[int(cache)] = key2Bits;
  }
  // The routines generated since the last call, in the order they were asked for.
  std::vector<Routine> Take();

  // Called by the wrapped look-up.
  void Looked(OgCodeCache *cache, uint32_t *key1, uint32_t *key2);
  void Handed(OgCodeCache *cache, void *code);

 private:
  struct Pending {
    Cache cache;
    OgCodeCache *owner;
    uint32_t key1, key2;
    uint8_t *cell;
    uint32_t size;
  };
  bool Which(const OgCodeCache *cache, Cache *which, uint32_t *size) const;
  void Finish(Cache cache);

  GlContext *gc_;
  uint32_t drop1_[3] = {0, 0, 0}, drop2_[3] = {0, 0, 0};
  std::vector<Pending> pending_;
  std::vector<Routine> done_;
};

}  // namespace keys_test
