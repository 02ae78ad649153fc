// Internal: the pieces of the SiS 6326 drawing model (the rules are in
// sis6326_model_rules.md). The model shares no code with the driver.
#pragma once

#include <stdint.h>

#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include <emmintrin.h>

#include "platform/sis6326/sis6326.h"
#include "platform/video_memory.h"

namespace platform {

struct DdSurface;

constexpr uint32_t kModeAlphaTest = 1u << 17;

// std::min(top, std::max(0.0, c)), a NaN giving 0, as the two SSE
// instructions that do exactly that.
inline double ClampFromZero(double c, double top) {
  return _mm_cvtsd_f64(_mm_min_sd(_mm_max_sd(_mm_set_sd(c), _mm_setzero_pd()), _mm_set_sd(top)));
}

// The register in force for a primitive, by offset.
inline uint32_t StateWord(const SiS6326Event &e, uint32_t offset) {
  return e.state[(offset - SIS6326_3D_FIRST) / 4];
}

inline uint32_t Bits(uint32_t word, int first, int count) {
  return (word >> first) & ((count >= 32) ? ~0u : ((1u << count) - 1));
}

// Whether the Z format (0x8A04 bits 20-21) is format 1, of 16-bit elements;
// a depth test meets format 3 otherwise (D2).
inline bool Depth16(const SiS6326Event &e) { return Bits(StateWord(e, 0x8A04), 20, 2) == 1; }

// The judge of one primitive or fill: records what breaks a rule (unless
// quiet, when only its footprint is wanted) and remembers that it failed.
struct Judge {
  uint32_t position;
  bool quiet;
  bool failed;
  bool Fail(const char *rule, const char *format, ...) __attribute__((format(printf, 3, 4)));
};

// A pixel a primitive covers inside its clip rectangle, with its colour
// channels as numbers in [0, 255], the value its depth test compares and
// stores (D2) and, for textured primitives, the texture coordinates and
// level of detail at its centre.
struct Fragment {
  int x, y;
  double a, r, g, b;
  uint32_t depth;
  float s = 0, t = 0, rho = 0;
};

// A vertex block as the rasterizers use it: x and y in the chip frame, z
// clamped to [0, 1], the colour fogged when fog is on (E2).
struct ChipVertex {
  float x, y;
  double z;
  double a, r, g, b;
  uint32_t colourWord;
  float s, t, q;  // words 6-8, read for textured commands only
};
// False, judged, for an x or y that is not finite or too far out (B1), a
// NaN z (D2) or, on a textured command, an s, t or q that is not finite.
bool ReadVertex(const SiS6326Event &e, int block, Judge &judge, ChipVertex *v);

// The clip rectangle (B2): pixels left <= i < right, top <= j < bottom.
struct ClipBox {
  int left, top, right, bottom;
  bool Holds(int i, int j) const { return i >= left && i < right && j >= top && j < bottom; }
};
ClipBox ClipOf(const SiS6326Event &e);

// Coverage and interpolation (the rasterizer files, sis6326_model_raster.h)
// hand each fragment to a visitor, which gives false to stop. It gives
// false, with the violation judged, for a primitive no rule defines;
// fragments come only after every check passed. Nothing is stored per
// fragment: a primitive may cover 8192 x 8192 pixels. This form serves the
// queries; execution walks the primitive itself.
using FragmentVisitor = std::function<bool(const Fragment &)>;
bool RasterPrimitive(const SiS6326Event &e, Judge &judge, const FragmentVisitor &visit);

// Pixels (column, row of the colour buffer) where the software's depth may
// differ from the model's. A point's depth is the software's within the
// depth tolerance of the comparison rules (1 for 16-bit, 2^12 for 32-bit
// elements); a triangle's or line's is the software's exactly. `ties`: where
// a depth test compared a fragment with a stored value within twice that
// tolerance, so the software's outcome may differ: any test of a point, and
// a triangle's or line's test of a value a point stored. `loose`: where the
// last depth stored came from a point. Execution notes them, under the
// model's lock; each record keeps its first `limit`.
struct TieRecord {
  std::vector<std::pair<int, int>> *ties;
  std::unordered_set<uint64_t> *loose;
  size_t limit;

  static uint64_t Key(int column, int row) { return uint64_t(uint32_t(row)) << 32 | uint32_t(column); }
  __attribute__((always_inline)) void Note(int column, int row) const {
    if (ties->size() < limit) ties->push_back({column, row});
  }
  void Loosen(int column, int row) const {
    if (loose->size() < limit) loose->insert(Key(column, row));
  }
  void Tighten(int column, int row) const { loose->erase(Key(column, row)); }
  bool Loose(int column, int row) const { return loose->count(Key(column, row)) != 0; }
};
std::vector<std::pair<int, int>> ModelDepthTies();
std::unordered_set<uint64_t> ModelLooseDepths();

// Whether a command is textured: a textured point or triangle (E3).
inline bool Textured(uint32_t command) {
  return command == 0x200 || ((command & 0x6000) == 0x6000 && (command & 0x700) == 0x600);
}

// The live surfaces of both video-memory pools (ScreenLock() held while in use).
struct LiveSpan {
  uint32_t begin, end;  // byte offsets in the surface's pool
  const DdSurface *surface;
};

class VideoView {
 public:
  VideoView() = default;  // holds no surface until Collect
  // Collects the live surfaces afresh, in the memory the last collection
  // used: the model collects them on every fire.
  void Collect();
  // The bytes [offset, offset + bytes) of a pool when they lie inside one
  // live surface there.
  uint8_t *At(uint64_t offset, uint32_t bytes, VideoPool pool = VideoPool::kLocal) {
    return At(offset, bytes, pool, &pools_[Index(pool)].last);
  }
  // The same with the caller's own memory of the surface that held last:
  // a walk that alternates between surfaces asks each once.
  uint8_t *At(uint64_t offset, uint32_t bytes, VideoPool pool, size_t *hint) {
    const Pool &p = pools_[Index(pool)];
    if (*hint < p.spans.size() && offset >= p.spans[*hint].begin && offset + bytes <= p.spans[*hint].end)
      return p.base + offset;
    return Find(p, offset, bytes, hint);
  }
  // Where a pool's offset 0 lies, for bytes At has already found live.
  uint8_t *Base(VideoPool pool) const { return pools_[Index(pool)].base; }

 private:
  struct Pool {
    uint8_t *base = nullptr;
    std::vector<LiveSpan> spans;
    size_t last = 0;
  };
  static int Index(VideoPool pool) { return pool == VideoPool::kNonLocal ? 1 : 0; }
  static uint8_t *Find(const Pool &pool, uint64_t offset, uint32_t bytes, size_t *hint);
  Pool pools_[2];
};

// A byte range a queued piece of work touches, in one pool.
struct Touch {
  uint64_t offset;
  uint32_t bytes;
  VideoPool pool = VideoPool::kLocal;
};

// Where a surface access looks: bytes [begin, end) of one pool.
struct Region {
  VideoPool pool;
  uint64_t begin, end;
};

// A primitive through coverage and the fragment pipeline: checks the
// registers and every address, then stores what passes. Gives the pixels
// written, or -1 after a violation; *covered: the pixels covered, up to the
// one that broke a rule. `scratch` is room kept between primitives.
struct RasterScratch;
long ExecutePrimitive(const SiS6326Event &e, VideoView &view, Judge &judge, uint32_t *covered,
                      RasterScratch &scratch);
// 2D fills: the pixels filled, or -1 after a violation.
long ExecuteFill(const SiS6326Event &e, VideoView &view, Judge &judge);

// Whether a byte range the work reads or writes (colour, Z when tested, a
// fill's rows) satisfies `hit`.
using TouchTest = std::function<bool(const Touch &)>;
// Only bytes within the region can satisfy it: a primitive whose clip
// rectangle lies wholly outside is not rasterized.
bool PrimitiveTouches(const SiS6326Event &e, const Region &region, const TouchTest &hit);
bool FillTouches(const SiS6326Event &e, const TouchTest &hit);

}  // namespace platform
