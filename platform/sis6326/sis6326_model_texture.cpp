// The SiS 6326 drawing model: the texture registers of a textured command,
// with their level addresses and pitch codes, and the levels a command may
// read.
#include <algorithm>

#include "platform/sis6326/sis6326_model_texture.h"

namespace platform {
namespace {

// Mode word (0x8A00) bits, setup word (0x8A38) bits, and the two texel formats accepted in the
// setup word's top byte.
constexpr uint32_t kModeNonLocal = 1u << 5, kModePerspective = 1u << 9, kModeTexture = 1u << 10;
constexpr uint32_t kSetupLinearMagnify = 1u << 3, kSetupNonLocal = 1u << 5;
constexpr uint32_t kFormatAlpha = 0x73, kFormatNoAlpha = 0x74;

// True only for the six codes of the Environment enum; ReadTextureSetup fails any other code with
// E3.
bool KnownEnvironment(uint32_t code) {
  for (uint32_t known : {kEnvironmentReplace, kEnvironmentAlphaReplace, kEnvironmentAlphaModulate,
                         kEnvironmentColourModulate, kEnvironmentModulate, kEnvironmentDecal})
    if (code == known) return true;
  return false;
}

// A wrap pair: exactly one of repeat and clamp.
bool ReadWrap(uint32_t setup, int repeatBit, char axis, Judge &judge, bool *repeat) {
  // The clamp bit sits four above the repeat bit: s uses bits 16 and 20, t bits 17 and 21. Both
  // set or both clear fails F1.
  bool r = (setup >> repeatBit) & 1, c = (setup >> (repeatBit + 4)) & 1;
  if (r == c) return judge.Fail("F1", "%c wrap with repeat %d and clamp %d", axis, r, c);
  *repeat = r;
  return true;
}

// Level i's pitch code: the high half of its pair for even levels.
uint32_t PitchCode(const SiS6326Event &e, int i) {
  // Two levels share one word: levels 0 and 1 at 0x8A6C, 2 and 3 at 0x8A70, and so on; level 9
  // takes the low half of 0x8A7C.
  uint32_t pair = StateWord(e, 0x8A6C + 4 * uint32_t(i / 2));
  return i % 2 == 0 ? pair >> 16 : pair & 0xFFFF;
}

}  // namespace

// Fills the fields in order and stops at the first failing check, so on false the fields after it
// keep whatever they held.
bool ReadTextureSetup(const SiS6326Event &e, Judge &judge, TextureSetup *texture) {
  TextureSetup &x = *texture;
  uint32_t mode = StateWord(e, 0x8A00);
  if (!(mode & kModeTexture)) return judge.Fail("E3", "textured command 0x%X without mode bit 10", e.value);
  uint32_t setup = StateWord(e, 0x8A38), layout = StateWord(e, 0x8A80);
  x.filter = Bits(setup, 0, 3);
  // A three-bit field, so only codes 6 and 7 fail here.
  if (x.filter > 5) return judge.Fail("F1", "minification filter %u", x.filter);
  x.magnifyLinear = (setup & kSetupLinearMagnify) != 0;
  x.highest = int(Bits(setup, 8, 4));
  // Four bits could give up to 15, but level[] has kTextureLevels (10) entries.
  if (x.highest > 9) return judge.Fail("F1", "highest level %d", x.highest);
  if (!ReadWrap(setup, 16, 's', judge, &x.repeatS) || !ReadWrap(setup, 17, 't', judge, &x.repeatT))
    return false;
  uint32_t format = Bits(setup, 24, 8);
  if (format != kFormatAlpha && format != kFormatNoAlpha) return judge.Fail("F2", "texel format 0x%X", format);
  x.alpha = format == kFormatAlpha;
  x.environment = Bits(StateWord(e, 0x8A3C), 24, 5);
  if (!KnownEnvironment(x.environment)) return judge.Fail("E3", "environment code 0x%X", x.environment);
  // Format 0x74 carries no alpha, so environments that set or scale alpha from the texel are
  // refused.
  if (!x.alpha && (x.environment == kEnvironmentAlphaReplace || x.environment == kEnvironmentAlphaModulate))
    return judge.Fail("E3", "environment code 0x%X with format 0x74", x.environment);
  // Bit i marks level i non-local. If any bit is set, both bit 5s must be set; with none set, both
  // must be clear.
  uint32_t nonLocal = Bits(layout, 0, 10);
  bool setupBit = (setup & kSetupNonLocal) != 0, modeBit = (mode & kModeNonLocal) != 0;
  if (setupBit != (nonLocal != 0) || modeBit != (nonLocal != 0))
    return judge.Fail("F1", "non-local levels 0x%X with 0x8A38 bit 5 %s and mode bit 5 %s", nonLocal,
                      setupBit ? "set" : "clear", modeBit ? "set" : "clear");
  x.perspective = (mode & kModePerspective) != 0;
  // A rho at or below this value magnifies. It is 2 only with linear magnify and filter 2 or 3.
  x.switchOver = x.magnifyLinear && (x.filter == 2 || x.filter == 3) ? 2.0f : 1.0f;
  int widthLog2 = int(Bits(layout, 28, 4)), heightLog2 = int(Bits(layout, 24, 4));
  x.width = 1 << widthLog2;
  x.height = 1 << heightLog2;
  for (int i = 0; i <= x.highest; ++i) {
    TextureLevel &level = x.level[i];
    // Each level halves and stops at 1: widthLog2 3 at level 5 gives width 1.
    level.width = 1 << std::max(widthLog2 - i, 0);
    level.height = 1 << std::max(heightLog2 - i, 0);
    level.pool = (nonLocal >> i) & 1 ? VideoPool::kNonLocal : VideoPool::kLocal;
    level.address = StateWord(e, 0x8A44 + 4 * uint32_t(i));
    // The low seven bits m give the odd factor 2m + 1, and the bits above give the shift minus 2.
    // Code 0x83 gives shift 3 and pitch 7 << 3 = 56.
    uint32_t code = PitchCode(e, i), shift = (code >> 7) + 2;
    if (shift > 32) return judge.Fail("F1", "level %d: pitch code 0x%X decodes beyond 32 bits", i, code);
    level.pitch = uint64_t(2 * (code & 0x7F) + 1) << shift;
    // Each row must hold width four-byte texels: width 16 needs a pitch of at least 64.
    if (level.pitch < 4 * uint64_t(level.width))
      return judge.Fail("F1", "level %d: pitch %llu below four times its width %d", i,
                        (unsigned long long)level.pitch, level.width);
  }
  return true;
}

// Passes each row of each readable level to hit as address, 4 × width bytes and pool, and returns
// true at the first row hit reports.
bool TextureTouches(const TextureSetup &texture, const TouchTest &hit) {
  // Filters 0 and 1 read level 0 alone.
  int last = texture.filter < 2 ? 0 : texture.highest;
  for (int i = 0; i <= last; ++i) {
    const TextureLevel &level = texture.level[i];
    for (int row = 0; row < level.height; ++row)
      if (hit({level.address + uint64_t(row) * level.pitch, 4 * uint32_t(level.width), level.pool}))
        return true;
  }
  return false;
}

// Tests the span from the level's start to its last row's end in one call when it fits 32 bits
// (height 4, pitch 256, width 16: 3·256 + 64 = 832). Otherwise, or when that call fails, it checks
// row by row, since the gaps between rows need not be live.
bool TexelsLive(const TextureSetup &texture, VideoView &view) {
  int last = texture.filter < 2 ? 0 : texture.highest;
  for (int i = 0; i <= last; ++i) {
    const TextureLevel &level = texture.level[i];
    const uint64_t row = 4 * uint64_t(level.width), block = uint64_t(level.height - 1) * level.pitch + row;
    if (block < (uint64_t(1) << 32) && view.At(level.address, uint32_t(block), level.pool)) continue;
    for (int r = 0; r < level.height; ++r)
      if (!view.At(level.address + uint64_t(r) * level.pitch, uint32_t(row), level.pool)) return false;
  }
  return true;
}

}  // namespace platform
