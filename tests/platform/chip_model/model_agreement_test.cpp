// The SiS 6326 drawing model against its slow reference (model_reference.h):
// primitives at the rules' extreme coordinates, in every state the registers
// can give, and at random, each executed by the model through the chip and
// by the reference on the same memory. Pixels, the record (covered and
// written pixels, edge distances, texture samples, depth ties) and the
// violations must be the same. MODEL_AGREEMENT_CASES sets how many random
// primitives the random table draws (a long run: thousands).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sis6326/sis6326_compare.h"
#include "tests/platform/chip_model/model_reference.h"
#include "tests/platform/chip_model/model_texture_support.h"

namespace {

using modeltest::Level;

constexpr int kWidth = 24, kHeight = 20;  // the colour and Z targets
constexpr int kTextureSide = 16;           // level 0 of both textures
constexpr uint32_t kNoWord = 0xFFFFFFFFu;

// Deterministic random numbers.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  float Between(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) / 16777216.0f; }
};

uint32_t Word(float f) { return modeltest::FloatWord(f); }

float Bits(uint32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

bool Textured(uint32_t command) {
  return command == 0x200 || ((command & 0x6000) == 0x6000 && (command & 0x700) == 0x600);
}

// One primitive and the registers it runs with.
struct Primitive {
  std::string what;
  uint32_t command = 0;
  uint32_t words[3][8] = {};
  int blocks = 0, wordsPerBlock = 0;
  // Registers 0x8A00-0x8A90 by offset, with the colour and Z addresses
  // given as offsets from the targets (kNoWord: the target itself).
  std::vector<std::pair<uint32_t, uint32_t>> registers;
  uint32_t colourShift = 0, zShift = 0;  // bytes added to the targets' addresses
  bool colour32 = false;                 // a 32-bit colour target
  bool z32 = false;
  bool ordered = false;                  // a chip that takes ordered vertices
  bool textureNonLocal = false;
  bool checkTies = false;                // classify every pixel's depth tie
  uint32_t zFill = kNoWord;              // every Z element, else the pattern
};

class Agreement : public modeltest::TextureModelTest {
 protected:
  void SetUp() override {
    modeltest::TextureModelTest::SetUp();
    colour16 = &MakeTarget(kWidth, kHeight, 16);
    colour32 = &MakeTarget(kWidth, kHeight, 32);
    z16 = &MakeZ(kWidth, kHeight, 16);
    z32 = &MakeZ(kWidth, kHeight, 32);
    local = MakeTexture(kTextureSide, 5);
    nonLocal = MakeTexture(kTextureSide, 5, true);
    DDSURFACEDESC d = ddtest::Describe(primary);
    primaryBytes = size_t(d.lPitch) * d.dwHeight;
    memory.base[0] = reinterpret_cast<uint8_t *>(uintptr_t(chip.info->frameBuffer));
    memory.live[0].push_back({0, primaryBytes});
    for (const modeltest::Target *t : {colour16, colour32, z16, z32})
      memory.live[0].push_back({t->offset, t->offset + uint64_t(t->pitch) * uint64_t(t->height)});
    for (const std::vector<Level> *levels : {&local, &nonLocal})
      for (const Level &l : *levels) {
        const uint64_t begin = l.address, end = begin + uint64_t(l.pitch) * uint64_t(l.side);
        memory.live[l.nonLocal ? 1 : 0].push_back({begin, end});
      }
    DDSURFACEDESC n = ddtest::Describe(nonLocal[0].surface);
    memory.base[1] = static_cast<uint8_t *>(n.lpSurface) - nonLocal[0].address;
  }

  // Every byte the primitive may touch, by surface: targets, texture levels
  // and the primary.
  struct Bytes {
    std::vector<std::vector<uint8_t>> surfaces;
    bool operator==(const Bytes &) const = default;
  };
  std::vector<std::pair<uint8_t *, size_t>> Surfaces() {
    std::vector<std::pair<uint8_t *, size_t>> out;
    for (const modeltest::Target *t : {colour16, colour32, z16, z32})
      out.push_back({memory.base[0] + t->offset, size_t(t->pitch) * size_t(t->height)});
    for (const std::vector<Level> *levels : {&local, &nonLocal})
      for (const Level &l : *levels)
        out.push_back({memory.base[l.nonLocal ? 1 : 0] + l.address, size_t(l.pitch) * size_t(l.side)});
    out.push_back({memory.base[0], primaryBytes});
    return out;
  }
  // A pattern from the seed in every surface.
  void Fill(uint32_t seed) {
    Random r{seed | 1};
    for (auto [at, size] : Surfaces())
      for (size_t i = 0; i < size; ++i) at[i] = uint8_t(r.Next() >> 13);
  }
  // The pattern, and the primitive's Z elements when it gives them.
  void Fill(const Primitive &p, uint32_t seed) {
    Fill(seed);
    if (p.zFill == kNoWord) return;
    const modeltest::Target &z = p.z32 ? *z32 : *z16;
    uint8_t *at = memory.base[0] + z.offset;
    for (int j = 0; j < z.height; ++j)
      for (int i = 0; i < z.width; ++i) std::memcpy(at + j * z.pitch + i * z.bytes, &p.zFill, size_t(z.bytes));
  }
  Bytes Snapshot() {
    Bytes b;
    for (auto [at, size] : Surfaces()) b.surfaces.emplace_back(at, at + size);
    return b;
  }

  uint32_t ColourAddress(const Primitive &p) const {
    return (p.colour32 ? colour32 : colour16)->offset + p.colourShift;
  }

  // The primitive through the chip: registers, words, fire.
  void Send(const Primitive &p) {
    PlatformSiS6326SetChip(0x6326, p.ordered ? 0x0B : 0xD2);
    const modeltest::Target &c = p.colour32 ? *colour32 : *colour16, &z = p.z32 ? *z32 : *z16;
    Reg(modeltest::kColourAddress, ColourAddress(p));
    Reg(modeltest::kZAddress, z.offset + p.zShift);
    const std::vector<Level> &levels = p.textureNonLocal ? nonLocal : local;
    for (size_t i = 0; i < levels.size(); ++i) Reg(modeltest::kLevelAddress + 4 * uint32_t(i), levels[i].address);
    uint32_t pairs[5] = {};
    for (size_t i = 0; i < levels.size(); ++i)
      pairs[i / 2] |= modeltest::PitchCode(uint32_t(levels[i].pitch)) << (i % 2 == 0 ? 16 : 0);
    for (uint32_t k = 0; k < 5; ++k) Reg(modeltest::kLevelPitches + 4 * k, pairs[k]);
    // The primitive's own registers last: they may move a level too.
    for (auto [offset, value] : p.registers) {
      if (offset == modeltest::kColour) value = (value & ~0x3FFFu) | uint32_t(c.pitch);
      if (offset == modeltest::kZ) value = (value & ~0x3FFFu) | uint32_t(z.pitch);
      Reg(offset, value);
    }
    chip.Wait(short(1 + p.blocks * p.wordsPerBlock));
    chip.Store32(SIS6326_PRIMITIVE_COMMAND, p.command);
    for (int b = 0; b < p.blocks; ++b)
      for (int w = 0; w < p.wordsPerBlock; ++w)
        chip.Store32(SIS6326_VERTEX_BLOCKS + uint32_t(b) * SIS6326_VERTEX_BLOCK_SIZE + 4 * uint32_t(w), p.words[b][w]);
    Fire();
  }

  // Where the model and the reference differ on the primitive; empty when
  // they agree.
  std::string Disagreement(const Primitive &p, uint32_t seed) {
    PlatformSiS6326Reset();
    Fill(p, seed);
    Send(p);
    const std::vector<SiS6326Event> log = sistest::TakeLog();
    uint32_t position = 0;
    const SiS6326Event *event = nullptr;
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].kind == SIS6326_EVENT_PRIMITIVE) event = &log[i], position = uint32_t(i);
    if (event == nullptr) return "no primitive in the log";
    const Bytes drawn = Snapshot();
    SiS6326Drawn record = {};
    for (const SiS6326Drawn &d : modeltest::Drawn())
      if (d.position == position) record = d;
    const std::vector<SiS6326Violation> violations = modeltest::Violations();

    Fill(p, seed);
    const modelref::Outcome ref = modelref::Execute(*event, position, memory, p.ordered);
    const Bytes expected = Snapshot();

    std::string out;
    auto differ = [&](const std::string &what) { out += what + "\n"; };
    if (!(drawn == expected)) {
      for (size_t s = 0; s < drawn.surfaces.size(); ++s)
        for (size_t i = 0; i < drawn.surfaces[s].size(); ++i)
          if (drawn.surfaces[s][i] != expected.surfaces[s][i]) {
            differ("surface " + std::to_string(s) + " byte " + std::to_string(i) + ": model " +
                   std::to_string(drawn.surfaces[s][i]) + ", reference " + std::to_string(expected.surfaces[s][i]));
            break;
          }
    }
    if (record.refused != (ref.written < 0)) differ("refused " + std::to_string(record.refused));
    if (record.covered != ref.covered)
      differ("covered " + std::to_string(record.covered) + ", reference " + std::to_string(ref.covered));
    if (ref.written >= 0 && record.written != uint32_t(ref.written))
      differ("written " + std::to_string(record.written) + ", reference " + std::to_string(ref.written));
    std::string seen, wanted;
    for (const SiS6326Violation &v : violations)
      seen += std::string(v.rule) + "@" + std::to_string(v.position) + " " + v.what + "\n";
    for (const modelref::Violation &v : ref.violations)
      wanted += v.rule + "@" + std::to_string(position) + " " + v.what.substr(0, sizeof(SiS6326Violation{}.what) - 1) + "\n";
    if (seen != wanted) differ("violations:\n" + seen + "reference:\n" + wanted);
    PlatformSiS6326ClearViolations();
    if (ref.written < 0 || !out.empty()) return out;

    // The record's answers at every pixel of the target.
    for (int j = 0; j < kHeight; ++j)
      for (int i = 0; i < kWidth; ++i) {
        SiS6326TextureSample a = {}, b = {};
        const bool sampled = PlatformSiS6326TextureSample(position, i, j, &a) != FALSE;
        const bool expected = Textured(event->value) && modelref::TextureSample(*event, i, j, &b);
        if (sampled != expected || std::memcmp(&a, &b, sizeof a) != 0) {
          differ("texture sample at " + std::to_string(i) + ", " + std::to_string(j));
          return out;
        }
      }
    if (p.checkTies) out += TieDisagreement(p, position, ref);
    PlatformSiS6326ClearViolations();
    return out;
  }

  // Each pixel's depth tie, read from the comparison helper one pixel at a
  // time: depth frames that differ there alone, by more than any tolerance,
  // are allowed by the tie or not at all.
  std::string TieDisagreement(const Primitive &p, uint32_t position, const modelref::Outcome &ref) {
    const modeltest::Target &c = *colour16, &z = p.z32 ? *z32 : *z16;
    std::vector<uint8_t> colour(size_t(c.pitch) * size_t(c.height)), depth(size_t(z.pitch) * size_t(z.height));
    std::vector<uint8_t> other = depth;
    SiS6326Frame hw = {colour.data(), kWidth, kHeight, c.pitch, 0x11}, sw = hw;
    SiS6326Frame hz = {depth.data(), kWidth, kHeight, z.pitch, p.z32 ? SIS6326_FRAME_Z32 : SIS6326_FRAME_Z16};
    SiS6326Frame sz = hz;
    sz.pixels = other.data();
    for (int j = 0; j < kHeight; ++j)
      for (int i = 0; i < kWidth; ++i) {
        other = depth;
        other[size_t(j) * size_t(z.pitch) + size_t(i) * (p.z32 ? 4 : 2) + 1] ^= 0x80;  // off by 2^15
        if (p.z32) other[size_t(j) * size_t(z.pitch) + size_t(i) * 4 + 2] ^= 0x80;
        SiS6326Comparison r;
        PlatformSiS6326Compare(&hw, &sw, &hz, &sz, &r);
        bool tie = false;
        for (auto [x, y] : ref.ties) tie |= x == i && y == j;
        const uint32_t want = tie ? uint32_t(SIS6326_ALLOWED_DEPTH_TIE) : uint32_t(SIS6326_ALLOWED_BY_NONE);
        const uint32_t got = r.allowed[SIS6326_ALLOWED_DEPTH_TIE] ? uint32_t(SIS6326_ALLOWED_DEPTH_TIE)
                                                                  : uint32_t(SIS6326_ALLOWED_BY_NONE);
        if (got != want)
          return "depth tie at " + std::to_string(i) + ", " + std::to_string(j) + ": " + std::to_string(got) +
                 ", reference " + std::to_string(want) + " (primitive " + std::to_string(position) + ")\n";
      }
    return "";
  }

  const modeltest::Target *colour16 = nullptr, *colour32 = nullptr, *z16 = nullptr, *z32 = nullptr;
  std::vector<Level> local, nonLocal;
  size_t primaryBytes = 0;
  modelref::Memory memory;
};

// ---- Building primitives -----------------------------------------------------------------

struct Corner {
  float x, y;
  float z = 0.5f;
  uint32_t colour = 0xFF8040C0;
  uint32_t fog = 0x80;
  float s = 0, t = 0, q = 1;
};

constexpr uint32_t kModeZ = (1u << 20) | (1u << 21);

// Registers for a plain 5-6-5 target without depth, clipped to the target.
std::vector<std::pair<uint32_t, uint32_t>> Plain(uint32_t mode = 0, uint32_t format = 0x11) {
  return {{modeltest::kMode, mode},
          {modeltest::kColour, 0xCu << 24 | format << 16},
          {modeltest::kZ, 1u << 20 | 1u << 16},  // 16-bit, less
          {modeltest::kClipRows, uint32_t(kHeight)},
          {modeltest::kClipColumns, uint32_t(kWidth)}};
}

Primitive Triangle(std::string what, Corner a, Corner b, Corner c, uint32_t command = modeltest::kSmoothTriangle) {
  Primitive p;
  p.what = std::move(what);
  p.command = command;
  p.blocks = 3;
  p.wordsPerBlock = Textured(command) ? 8 : 5;
  const Corner v[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    const uint32_t w[8] = {v[k].fog << 24, Word(v[k].z), Word(v[k].x), Word(v[k].y), v[k].colour,
                           Word(v[k].s), Word(v[k].t), Word(v[k].q)};
    std::memcpy(p.words[k], w, sizeof w);
  }
  p.registers = Plain();
  return p;
}

Primitive Line(std::string what, Corner a, Corner b, bool smooth = true) {
  Primitive p = Triangle(std::move(what), a, b, b);
  p.blocks = 2;
  p.wordsPerBlock = 5;
  const double x1 = double(a.x) + 0.5, y1 = a.y, x2 = double(b.x) + 0.5, y2 = b.y;
  const bool yMajor = !(std::fabs(y2 - y1) < std::fabs(x2 - x1));
  const bool backwards = yMajor ? y2 < y1 : x2 < x1;
  p.command = modeltest::LineCommand(yMajor, backwards, smooth);
  return p;
}

Primitive Point(std::string what, Corner a, bool textured = false) {
  Primitive p = Triangle(std::move(what), a, a, a);
  p.blocks = 1;
  p.wordsPerBlock = textured ? 8 : 5;
  p.command = textured ? 0x200 : 0x100;
  return p;
}

void Set(Primitive &p, uint32_t offset, uint32_t value) {
  for (auto &r : p.registers)
    if (r.first == offset) {
      r.second = value;
      return;
    }
  p.registers.push_back({offset, value});
}

// Texturing from the local or non-local chain: filter, wrap, format,
// environment, levels 0 to n of level 0's 16 x 16 (or narrower rows).
void Texture(Primitive &p, uint32_t filter, bool magnifyLinear, int highest, bool clampS, bool clampT,
             uint32_t environment, uint32_t format = modeltest::kFormatAlpha, int widthLog2 = 4,
             int heightLog2 = 4) {
  const uint32_t nonLocal = p.textureNonLocal ? 0x1Fu : 0u;
  Set(p, modeltest::kTextureSetup,
      filter | uint32_t(magnifyLinear) << 3 | (nonLocal ? 1u << 5 : 0) | uint32_t(highest) << 8 |
          (clampS ? 1u << 20 : 1u << 16) | (clampT ? 1u << 21 : 1u << 17) | format << 24);
  Set(p, modeltest::kEnvironment, environment << 24);
  Set(p, modeltest::kLayout, uint32_t(widthLog2) << 28 | uint32_t(heightLog2) << 24 | nonLocal);
  uint32_t mode = 0;
  for (auto &r : p.registers)
    if (r.first == modeltest::kMode) mode = r.second;
  Set(p, modeltest::kMode, mode | modeltest::kModeTexture | (nonLocal ? modeltest::kModeNonLocal : 0));
}


// ---- The table at the rules' extremes ----------------------------------------------------

std::vector<Primitive> Extremes() {
  std::vector<Primitive> t;
  const float far = 16777215.0f;  // 2^24 - 1, the last coordinate B1 takes
  const float tiny = Bits(0x00000001);  // the smallest float
  // Coverage at the grid's ends and the range's ends.
  t.push_back(Triangle("covering the target from the range's ends", {-far, -far}, {far, 0}, {0, far}));
  t.push_back(Triangle("the other orientation", {-far, -far}, {-far, far}, {far, far}));
  t.push_back(Triangle("a vertex at 2^24 is refused", {16777216.0f, 0}, {3, 9}, {0, 3}));
  t.push_back(Triangle("a NaN y is refused", {1, 1}, {5, Bits(0x7FC00000)}, {1, 9}));
  t.push_back(Triangle("an infinite x is refused", {Bits(0xFF800000), 1}, {5, 2}, {1, 9}));
  t.push_back(Triangle("a needle from the range's end", {-far, 5.25f}, {20.5f, 5.75f}, {-far, 5.2500005f}));
  t.push_back(Triangle("a needle whose area rounds away in double", {0, 0}, {far, far - 1}, {far - 1, far - 2}));
  t.push_back(Triangle("zero area, collinear", {1, 1}, {5, 5}, {9, 9}));
  t.push_back(Triangle("zero area, a point", {3, 3}, {3, 3}, {3, 3}));
  t.push_back(Triangle("vertices below the grid", {tiny, -tiny}, {Bits(0x33800001), 12.0f}, {11.0f, Bits(0xB3000001)}));
  t.push_back(Triangle("vertices just off half pixels", {-0.49999997f, -0.5f}, {10.5f, 0.49999997f}, {-0.5f, 12.5f}));
  t.push_back(Triangle("edges through pixel centres", {0, 0}, {8, 8}, {0, 16}));
  t.push_back(Triangle("a horizontal top edge on a centre line", {-0.5f, 2}, {9.5f, 2}, {4, 11}));
  t.push_back(Triangle("a horizontal bottom edge on a centre line", {4, 1}, {-0.5f, 11}, {9.5f, 11}));
  t.push_back(Triangle("a vertical edge on a centre line", {5, -3}, {5, 15}, {14, 6}));
  t.push_back(Triangle("within a single row", {1, 3.2f}, {20, 3.6f}, {7, 3.9f}));
  t.push_back(Triangle("tall and one column wide", {10.2f, -40}, {10.7f, 60}, {10.4f, 8}));
  t.push_back(Triangle("far to the left and crossing", {-1000000.25f, 3.5f}, {23.75f, 9.125f}, {-999999.5f, 17.0f}));
  t.push_back(Triangle("far above and crossing", {3.5f, -4000000.5f}, {22.25f, 19.75f}, {1.0f, 15.5f}));
  t.push_back(Triangle("entirely outside", {40, 40}, {80, 41}, {60, 90}));
  {
    Primitive p = Triangle("a middle vertex exactly on a row", {2.25f, 1.0f}, {21.0f, 7.0f}, {6.5f, 15.0f});
    p.ordered = true;
    t.push_back(p);
  }
  {
    Primitive p = Triangle("ordered: bottom first is refused", {2, 15}, {21, 7}, {6.5f, 1});
    p.ordered = true;
    t.push_back(p);
  }
  // Lines and points at the extremes.
  t.push_back(Line("a line far right of the target", {far - 20, 3.25f}, {far - 2, 5.5f}));
  t.push_back(Line("a line from far left into the target", {-3000.25f, 7.0f}, {12.5f, 9.75f}));
  t.push_back(Line("a line up from below", {5.5f, 3000.0f}, {8.25f, -2.5f}));
  t.push_back(Line("a line with tiny ends", {tiny, Bits(0x34000001)}, {9.0f, -tiny}));
  t.push_back(Line("a flat line with unequal colours", {1, 1}, {9, 2, 0.5f, 0xFF000000}, false));
  t.push_back(Line("a diagonal through centres", {0, 0.5f}, {15, 15.5f}));
  t.push_back(Point("a point at the range's end", {far, far}));
  t.push_back(Point("a point at -0.5, -0.0", {-0.5f, -0.0f}));
  t.push_back(Point("a point just inside", {-0.49999997f, 0.0f}));
  // Memory: spans past a surface's end, or in no surface.
  {
    Primitive p = Triangle("a colour address whose last rows leave the surface", {-4, -4}, {30, -4}, {-4, 30});
    p.colourShift = uint32_t(6 * 48 + 20);
    t.push_back(p);
  }
  {
    Primitive p = Triangle("a colour address in no surface", {1, 1}, {9, 2}, {3, 9});
    p.colourShift = 0x7FF00000u;
    t.push_back(p);
  }
  {
    Primitive p = Triangle("a Z address that leaves its surface midway", {-4, -4}, {30, -4}, {-4, 30});
    p.registers = Plain(kModeZ);
    p.zShift = uint32_t(kHeight / 2) * 48;
    t.push_back(p);
  }
  {
    Primitive p = Line("a line whose Z leaves its surface", {-4, 2}, {30, 19});
    p.registers = Plain(kModeZ);
    p.zShift = uint32_t(kHeight - 4) * 48;
    t.push_back(p);
  }
  // Coplanar depth, each depth function: depths from 16383 to 16388 against
  // the 16383 stored. A triangle's depth is exact: none of its tests is a
  // tie, however close.
  for (uint32_t function = 0; function < 8; ++function) {
    // Odd functions smooth, even ones one colour throughout.
    const uint32_t colour = function & 1 ? 0x80FF2010 : 0xFF8040C0;
    Primitive p = Triangle("coplanar depth, function " + std::to_string(function), {-2, -3, 0.25f},
                           {30, 1, 0.25008f, colour}, {3, 26, 0.25f});
    p.registers = Plain(kModeZ);
    Set(p, modeltest::kZ, 1u << 20 | function << 16);
    p.checkTies = true;
    p.zFill = 16383;  // 0.25 × 65535
    t.push_back(p);
  }
  {
    Primitive p = Triangle("coplanar 32-bit depth", {-2, -3, 0.75f}, {30, 1, 0.75f}, {3, 26, 0.75001f});
    p.registers = Plain(kModeZ);
    Set(p, modeltest::kZ, 3u << 20 | 3u << 16);
    p.z32 = true;
    p.checkTies = true;
    p.zFill = 1607467008;  // 0.75 × 2143289344
    t.push_back(p);
  }
  // A point's depth may be off by the tolerance: within 2 of the stored
  // value its test is a tie, further off not.
  for (uint32_t stored : {16384u, 16386u, 16387u}) {
    Primitive p = Point("a point at 16384 over " + std::to_string(stored), {7, 5, 0.25001f});
    p.registers = Plain(kModeZ);
    Set(p, modeltest::kZ, 1u << 20 | 3u << 16);
    p.checkTies = true;
    p.zFill = stored;
    t.push_back(p);
  }
  // One colour throughout, dithered: a colour between the format's levels
  // takes each pixel's dither cell.
  for (uint32_t format : {0x10u, 0x11u, 0x12u, 0x13u, 0x33u, 0x34u}) {
    const uint32_t colour = 0x7F83457B;
    Primitive p = Triangle("one colour dithered, format " + std::to_string(format), {-2, -3, 0.5f, colour},
                           {30, 1, 0.5f, colour}, {3, 26, 0.5f, colour}, modeltest::kFlatTriangle);
    p.registers = Plain(1u, format);
    p.colour32 = format >= 0x33;
    t.push_back(p);
  }
  // Textures at the extremes of s, t and q.
  struct TexCase {
    const char *what;
    float s[3], t[3], q[3];
    uint32_t filter;
    bool clamp, perspective, nonLocal;
  } const textures[] = {
      {"repeat beyond 2^31", {3e9f, 3.000001e9f, 3e9f}, {-5e9f, -5e9f, -5.0001e9f}, {1, 1, 1}, 1, false, false, false},
      {"repeat beyond 2^100", {1e31f, -1e31f, 2e31f}, {0, 1, 2}, {1, 1, 1}, 0, false, false, false},
      {"clamp far outside", {-1e20f, 1e20f, 0.5f}, {2, -2, 7}, {1, 1, 1}, 1, true, false, false},
      {"an s whose u overflows", {1e38f, 3e38f, 1e38f}, {0, 0, 0}, {1, 1, 1}, 1, false, false, false},
      {"perspective through q = 0", {0, 1, 2}, {0, 1, 1}, {1, -1, 0.001f}, 5, false, true, false},
      {"perspective with tiny q", {0.5f, 0.5f, 0.5f}, {0.5f, 0.6f, 0.5f}, {1e-30f, 2e-30f, 1e-30f}, 3, false, true, false},
      {"minified through every level", {0, 40, 0}, {0, 0, 40}, {1, 1, 1}, 5, false, false, true},
      {"nearest mipmap near half levels", {0, 2.8f, 0}, {0, 0, 2.8f}, {1, 1, 1}, 2, false, false, false},
      {"linear mipmap nearest, non-local", {0, 6, 0.5f}, {0, 0.5f, 6}, {1, 1, 1}, 3, true, false, true},
      {"nearest mipmap linear", {0, 11, 0}, {0, 0, 11}, {1, 1, 1}, 4, false, false, false},
  };
  for (const TexCase &c : textures) {
    Primitive p = Triangle(c.what, {-1, -1, 0.5f, 0xFF808080, 0, c.s[0], c.t[0], c.q[0]},
                           {26, 2, 0.5f, 0xC0FF4020, 0, c.s[1], c.t[1], c.q[1]},
                           {2, 22, 0.5f, 0x40204080, 0, c.s[2], c.t[2], c.q[2]}, modeltest::kSmoothTexturedTriangle);
    p.textureNonLocal = c.nonLocal;
    Set(p, modeltest::kMode, c.perspective ? modeltest::kModePerspective : 0);
    Texture(p, c.filter, true, 4, c.clamp, c.clamp, 0x0A);
    t.push_back(p);
  }
  {
    // s is tiny at each row's first pixel and overflows u before its last.
    Primitive p = Triangle("an s safe at a row's start that overflows u at its end", {1.9999999f, 0, 0.5f, ~0u, 0, 0, 0},
                           {23, 0, 0.5f, ~0u, 0, 2.73e37f, 0}, {1.9999999f, 18, 0.5f, ~0u, 0, 0, 1},
                           modeltest::kSmoothTexturedTriangle);
    Texture(p, 1, true, 0, false, false, 0x0A);
    t.push_back(p);
  }
  {
    Primitive p = Triangle("texels read from a level address in no surface", {0, 0, 0.5f, ~0u, 0, 0, 0},
                           {9, 0, 0.5f, ~0u, 0, 1, 0}, {0, 9, 0.5f, ~0u, 0, 0, 1}, modeltest::kSmoothTexturedTriangle);
    Texture(p, 1, true, 0, false, false, 0x00);
    Set(p, modeltest::kLevelAddress, 0x7FF00000u);
    t.push_back(p);
  }
  return t;
}

TEST_F(Agreement, PrimitivesAtTheRulesExtremesDrawAsTheReferenceDoes) {
  std::vector<Primitive> table = Extremes();
  for (size_t k = 0; k < table.size(); ++k) {
    const Primitive &p = table[k];
    EXPECT_EQ(Disagreement(p, uint32_t(k) * 7919u + 1), "") << p.what;
  }
}

// ---- Lines cut by the clip rectangle -------------------------------------------------------

// A line with its clip rectangle (top, bottom, left, right), stippled or not.
Primitive ClippedLine(const char *what, Corner a, Corner b, const uint32_t clip[4], bool stippled) {
  Primitive p = Line(what, a, b);
  Set(p, modeltest::kClipRows, clip[0] << 13 | clip[1]);
  Set(p, modeltest::kClipColumns, clip[2] << 13 | clip[3]);
  if (stippled) {
    Set(p, modeltest::kMode, 1u << 12);
    Set(p, modeltest::kPattern, 0x3A6Du << 16 | 3);
  }
  return p;
}

// The model walks a line only over the pixels inside its clip rectangle,
// entering it part way along; the reference walks every pixel from the
// first end. Each line runs in both directions, with the whole target, a
// smaller rectangle and an empty one as its clip; stippled too in the
// smaller one (the pattern counts pixels from the first end, so a late
// entry shows in its phase).
TEST_F(Agreement, LinesCutByTheClipDrawAsTheFullWalkDoes) {
  struct Case {
    const char *what;
    Corner a, b;
  } const cases[] = {
      {"inside the target", {2.25f, 3.5f}, {20.75f, 9.25f}},
      {"shallow, through the left and right edges", {-40.3f, 2.1f}, {60.7f, 17.6f}},
      {"shallow, through the top and bottom edges", {-30.0f, -6.4f}, {50.0f, 26.3f}},
      {"steep, through the top and bottom edges", {5.2f, -50.0f}, {17.9f, 70.0f}},
      {"steep, through the left and right edges", {-6.5f, -20.0f}, {30.5f, 40.0f}},
      {"a diagonal through two corners", {-10.0f, -10.5f}, {30.0f, 29.5f}},
      {"along a row on a clip boundary", {-50.0f, 3.0f}, {70.0f, 3.0f}},
      {"along a row just above it", {-50.0f, 2.9999998f}, {70.0f, 2.9999998f}},
      {"along a column", {7.5f, -60.0f}, {7.5f, 80.0f}},
      {"far, passing above the target", {-8000.5f, -3000.25f}, {8000.5f, -2990.75f}},
      {"far, passing left of the target", {-3000.5f, -8000.0f}, {-2990.0f, 8000.0f}},
      {"far at both ends, shallow, crossing", {-10000.25f, -3694.5f}, {9000.75f, 3335.75f}},
      {"far at both ends, steep, crossing", {-2514.75f, -12000.25f}, {2525.25f, 12000.5f}},
      {"far from one end, ending inside", {-7000.0f, 6500.5f}, {12.3f, 9.7f}},
      {"far at both ends, missing the target", {-10000.0f, -3600.0f}, {9000.0f, 3900.0f}},
  };
  // Clip rows then columns: top, bottom, left, right.
  const uint32_t clips[][4] = {{0, kHeight, 0, kWidth}, {3, 14, 5, 17}, {9, 9, 0, kWidth}};
  uint32_t seed = 1;
  for (const Case &c : cases)
    for (bool reversed : {false, true})
      for (int k = 0; k < 3; ++k)
        for (bool stippled : {false, true}) {
          if (stippled && k != 1) continue;
          const uint32_t *clip = clips[k];
          const Primitive p = reversed ? ClippedLine(c.what, c.b, c.a, clip, stippled)
                                       : ClippedLine(c.what, c.a, c.b, clip, stippled);
          EXPECT_EQ(Disagreement(p, seed++ * 7919u), "")
              << c.what << (reversed ? ", reversed" : "") << ", clip " << clip[0] << "-" << clip[1] << " x "
              << clip[2] << "-" << clip[3] << (stippled ? ", stippled" : "");
        }
}

// ---- Random primitives in random states ---------------------------------------------------

// A coordinate near the target, or (when `wild`) anywhere the rules take or refuse.
float Coordinate(Random &r, float size, bool wild) {
  switch (r.Below(wild ? 10 : 5)) {
    case 0: return float(int(r.Below(uint32_t(size) + 8)) - 4) + 0.5f;                 // a pixel edge
    case 1: return float(int(r.Below(uint32_t(size) * 16 + 64)) - 32) / 16.0f;       // the 1/16 grid
    case 2: return r.Between(-0.5f, 0.5f) * (r.Chance(50) ? 1.0f : 1e-6f);          // off the grid
    case 3:
    case 4: return r.Between(-3.0f, size + 3.0f);
    case 5:
    case 6: return r.Chance(50) ? r.Between(-16777215.0f, -1e6f) : r.Between(1e6f, 16777215.0f);
    case 7: return r.Between(-300.0f, 300.0f);
    case 8: return Bits(r.Next());                                                      // anything
    default: return r.Between(-3.0f, size + 3.0f);
  }
}

float TexCoord(Random &r) {
  switch (r.Below(12)) {
    case 0: return r.Between(-1e10f, 1e10f);
    case 1: return r.Chance(50) ? 1e36f : -3e30f;
    case 2: return float(int(r.Below(64)) - 32) / 16.0f;
    default: return r.Between(-3.0f, 3.0f);
  }
}

Primitive RandomPrimitive(Random &r) {
  Primitive p;
  const uint32_t kind = r.Below(10);  // 0-5 triangles, 6-8 lines, 9 points
  const bool textured = (kind < 6 && r.Chance(45)) || (kind == 9 && r.Chance(40));
  Corner v[3];
  const bool wild = r.Chance(30);
  for (Corner &c : v) {
    c.x = Coordinate(r, kWidth, wild);
    c.y = Coordinate(r, kHeight, wild);
    c.z = r.Chance(1) ? Bits(0x7FC00000) : r.Between(-0.2f, 1.2f);
    c.colour = r.Next();
    c.fog = r.Below(256);
    c.s = TexCoord(r);
    c.t = TexCoord(r);
    c.q = r.Chance(10) ? r.Between(-1.0f, 1.0f) : r.Between(0.25f, 4.0f);
  }
  const bool flat = r.Chance(40);
  if (flat && r.Chance(95)) v[1].colour = v[2].colour = v[0].colour;
  // A chip that takes ordered vertices gets them ordered, mostly.
  p.ordered = r.Chance(25);
  const bool order = p.ordered && r.Chance(90);
  if (kind < 6) {
    uint32_t side = r.Chance(3) ? 0x80 : 0;
    if (order) {
      std::sort(v, v + 3, [](const Corner &a, const Corner &b) { return a.y < b.y; });
      const double along = double(v[0].x) + (double(v[2].x) - v[0].x) * (double(v[1].y) - v[0].y) /
                                                (double(v[2].y) - v[0].y);
      side = double(v[1].x) < along ? 0x80 : 0;
    }
    const uint32_t command = 0x6002 | (flat ? 0x40000 : 0x100000) | (textured ? 0x600 : 0x500) | side;
    p = Triangle("triangle", v[0], v[1], v[2], r.Chance(2) ? command ^ 0x1000 : command);
  } else if (kind < 9) {
    // The reference walks every pixel of a line, clipped or not: ends within reach.
    for (Corner &c : v)
      if (!(std::fabs(c.x) < 2000) || !(std::fabs(c.y) < 2000)) c.x = r.Between(-40, 40), c.y = r.Between(-40, 40);
    if (std::fabs(v[1].x - v[0].x) < 0.0625f && std::fabs(v[1].y - v[0].y) < 0.0625f) v[1].x = v[0].x + 3.5f;
    if (order && v[1].y < v[0].y) std::swap(v[0], v[1]);
    p = Line("line", v[0], v[1], !flat);
    if (r.Chance(3)) p.command ^= 0x80;
  } else {
    p = Point("point", v[0], textured);
  }
  // The registers.
  const uint32_t formats[] = {0x10, 0x11, 0x12, 0x13, 0x33, 0x34};
  uint32_t format = formats[r.Below(6)];
  p.colour32 = format >= 0x33;
  if (r.Chance(2)) format = 0x20;
  // Dither, blend, fog, the bring-up bits, stipple, alpha test, Z test and write.
  const struct {
    uint32_t bit, percent;
  } bits[] = {{0, 50}, {2, 25}, {3, 25}, {7, 50}, {11, 50}, {12, 15}, {17, 15}, {20, 50}, {21, 70}};
  uint32_t mode = 0;
  for (auto b : bits) mode |= r.Chance(b.percent) ? 1u << b.bit : 0;
  if (textured) mode |= r.Chance(50) ? modeltest::kModePerspective : 0;
  if (r.Chance(1)) mode |= 1u << 8;
  const uint32_t rop = r.Chance(70) ? 0xC : r.Below(16);
  p.z32 = r.Chance(40);
  const uint32_t zFormat = r.Chance(3) ? r.Below(4) : p.z32 ? 3 : 1;
  uint32_t top = 0, bottom = kHeight, left = 0, right = kWidth;
  if (r.Chance(30)) top = r.Below(kHeight), bottom = r.Below(kHeight + 4), left = r.Below(kWidth), right = r.Below(kWidth + 4);
  const uint32_t sourceFactors[] = {0, 1, 4, 5, 6, 7, 8, 9, 10}, destinationFactors[] = {0, 1, 2, 3, 4, 5, 6, 7};
  uint32_t source = sourceFactors[r.Below(9)], destination = destinationFactors[r.Below(8)];
  if (r.Chance(3)) source = 2 + r.Below(2), destination = 8 + r.Below(8);
  p.registers = {{modeltest::kMode, mode},
                 {modeltest::kColour, rop << 24 | format << 16},
                 {modeltest::kZ, zFormat << 20 | r.Below(8) << 16},
                 {modeltest::kAlpha, r.Below(8) << 24 | r.Below(256) << 16},
                 {modeltest::kFog, r.Next()},
                 {modeltest::kBlend, destination << 28 | source << 24},
                 {modeltest::kPattern, r.Next() & (r.Chance(5) ? 0xFFFF0000u : 0xFFFF0007u)},
                 {modeltest::kClipRows, top << 13 | bottom},
                 {modeltest::kClipColumns, left << 13 | right}};
  if (textured) {
    p.textureNonLocal = r.Chance(30);
    const uint32_t environments[] = {0x00, 0x04, 0x06, 0x09, 0x0A, 0x11};
    const int widthLog2 = int(r.Below(5)), heightLog2 = r.Chance(70) ? widthLog2 : int(r.Below(5));
    Texture(p, r.Chance(3) ? 6 : r.Below(6), r.Chance(50), int(r.Below(r.Chance(5) ? 10 : 5)), r.Chance(40),
            r.Chance(40), r.Chance(3) ? 0x05 : environments[r.Below(6)],
            r.Chance(70) ? modeltest::kFormatAlpha : modeltest::kFormatNoAlpha, widthLog2, heightLog2);
  }
  if (r.Chance(4)) p.colourShift = uint32_t(r.Below(kHeight)) * 64;
  // Depths within a few units of what the Z buffer holds: ties, classified
  // pixel by pixel where nothing but an edge can stand before them (none for
  // a triangle, whose depth is exact; a line's steps would stand there too).
  if ((mode & (1u << 20)) && r.Chance(30)) {
    const double scale = p.z32 ? 2143289344.0 : 65535.0;
    const float z = r.Between(0.1f, 0.9f);
    p.zFill = uint32_t(double(z) * scale);
    for (int k = 0; k < p.blocks; ++k) p.words[k][1] = Word(z + r.Between(-4.0f, 4.0f) * float(1.0 / scale) * (p.z32 ? 4096 : 1));
    p.checkTies = (kind < 6 || kind == 9) && !textured && !(mode & (1u << 17));
  }
  return p;
}

int RandomCases() {
  const char *n = std::getenv("MODEL_AGREEMENT_CASES");
  return n != nullptr ? std::atoi(n) : 150;
}

TEST_F(Agreement, RandomPrimitivesInRandomStatesDrawAsTheReferenceDoes) {
  Random r{0x2545F491u};
  const int cases = RandomCases();
  for (int k = 0; k < cases; ++k) {
    const Primitive p = RandomPrimitive(r);
    const uint32_t seed = r.Next();
    const std::string d = Disagreement(p, seed);
    ASSERT_EQ(d, "") << "random case " << k << ": " << p.what << " 0x" << std::hex << p.command;
  }
}

}  // namespace
