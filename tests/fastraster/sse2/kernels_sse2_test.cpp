// The SSE2 colour-generation, pixel-generation and combine kernels against
// the plain ones: every filled slot of every class, both walk directions,
// dither rows of either table, random and edge colours, texels and
// environment colours, and masks of every length from 1 to past four
// pixels at every alignment, besides the kernel tests' masks. Both run on
// copies of one destination (with a guard pixel either side) and one
// record; the pixels, the colour entries, the record and what they hand on
// must be the same.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "fastraster/fr_combine_sse2.h"
#include "fastraster/fr_genclr_sse2.h"
#include "fastraster/fr_genpix.h"
#include "fastraster/fr_genpix_sse2.h"
#include "fastraster/fr_kernel_name.h"
#include "tests/fastraster/kernels/kernel_rig.h"

namespace kernels_sse2_test {
namespace {

// The SSE2 tables of each class of kKernelClasses, in its order.
struct Sse2Tables {
  const FrKernelTable<64> *genColors;
  const FrKernelTable<128> *combine;
  const FrKernelTable<64> *genPixels;
};
const Sse2Tables kSse2[4] = {
    {&__fr_rgb_genclr_sse2_a, &__fr_rgb_combine_sse2_a, &__fr_rgb_pix_sse2_a},
    {&__fr_rgb_genclr_sse2_5, &__fr_rgb_combine_sse2_5, &__fr_rgb_pix_sse2_5},
    {&__fr_rgb_genclr_sse2_4, &__fr_rgb_combine_sse2_4, &__fr_rgb_pix_sse2_4},
    {&__fr_rgb_genclr_sse2_2, &__fr_rgb_combine_sse2_2, &__fr_rgb_pix_sse2_2},
};

// The kernel tests' masks, and runs of every length from 1 to 6 starting
// at every position up to 4: every way a run meets the four-pixel groups.
std::vector<uint32_t> Masks(KernelRandom &rnd, bool runs) {
  std::vector<uint32_t> masks;
  for (int m = 0; m < kKernelMasks; m++) masks.push_back(KernelMask(rnd, m));
  if (runs)
    for (int length = 1; length <= 6; length++)
      for (int start = 0; start <= 4; start++)
        masks.push_back(uint32_t(uint64_t(0xFFFFFFFFu) << (32 - length)) >> start);
  return masks;
}

// Texel entry width of a pixel- or colour-generation slot.
int TexelBytes(int slot) { return kFrTexCodes[(slot >> 2) & 15].texelBytes; }

// One kernel run: the destination, the record and what the fixtures saw.
struct Outcome {
  uint8_t memory[34 * 4];
  FrSpan span;
  int extractCalls, afterCalls;
  uint32_t extractMask, afterMask;
};

// Runs `kernel` on a fresh destination made from the same draws.
struct Setup {
  const kref::Class *cls;
  int direction;
  kref::GenInput in;
  uint8_t colors[32][4];
  uint8_t memory[34 * 4];
  const uint32_t *ditherRow;
  uint32_t flatPixel;
  int texelBytes;

  // `run` is reused from run to run (a context is slow to make): its
  // record and what the fixtures saw start afresh each time.
  Outcome Run(DestinationRun &run, FrSpanletProc kernel, uint32_t mask) const {
    run.rig.span = FrSpan{};
    run.rig.span.gc = run.rig.gc.get();
    run.rig.extractCalls = run.rig.afterCalls = 0;
    run.rig.extractMask = run.rig.afterMask = 0;
    run.rig.afterSpan = nullptr;
    run.Prepare(*cls, direction, colors, ditherRow);
    run.rig.Load(in);
    run.rig.texelBytes = texelBytes;
    run.rig.span.flatPixel = flatPixel;
    memcpy(run.memory, memory, sizeof memory);
    kernel(mask, &run.rig.span);
    Outcome o;
    memcpy(o.memory, run.memory, sizeof o.memory);
    o.span = run.rig.span;
    o.span.pixel = nullptr;  // each run's own memory
    o.extractCalls = run.rig.extractCalls, o.afterCalls = run.rig.afterCalls;
    o.extractMask = run.rig.extractMask, o.afterMask = run.rig.afterMask;
    return o;
  }
};

void ExpectSame(const Outcome &plain, const Outcome &sse2, const char *name, uint32_t mask,
                int direction) {
  const std::string where =
      std::string(name) + " mask " + std::to_string(mask) + " dir " + std::to_string(direction);
  for (size_t i = 0; i < sizeof plain.memory; i++)
    ASSERT_EQ(sse2.memory[i], plain.memory[i]) << where << ": pixel byte " << i;
  const uint8_t *a = reinterpret_cast<const uint8_t *>(&plain.span.colors);
  const uint8_t *b = reinterpret_cast<const uint8_t *>(&sse2.span.colors);
  for (size_t i = 0; i < sizeof plain.span.colors; i++)
    ASSERT_EQ(b[i], a[i]) << where << ": colour entry " << i / 4 << " byte " << i % 4;
  ASSERT_EQ(0, memcmp(&plain.span, &sse2.span, sizeof plain.span)) << where << ": the records";
  ASSERT_EQ(sse2.extractCalls, plain.extractCalls) << where;
  ASSERT_EQ(sse2.extractMask, plain.extractMask) << where;
  ASSERT_EQ(sse2.afterCalls, plain.afterCalls) << where;
  ASSERT_EQ(sse2.afterMask, plain.afterMask) << where;
}

// Every filled slot of a table against its SSE2 twin.
template <size_t N>
void CompareTables(FrKernelFamily kind, const FrKernelTable<N> &plain, const FrKernelTable<N> &sse2,
                   const KernelClass &kc, bool pixels) {
  KernelRandom rnd;
  DestinationRun run;
  const std::vector<uint32_t> all = Masks(rnd, true), some = Masks(rnd, false);
  for (unsigned slot = 0; slot < N; slot++) {
    ASSERT_EQ(plain[slot] == nullptr, sse2[slot] == nullptr) << "slot " << slot;
    if (!plain[slot]) continue;
    const std::string name = FrKernelNameOf(kind, kc.ref->name, slot).text;
    // Both directions with every mask; then edge draws and colour entries
    // of any byte with the kernel tests' masks.
    for (int trial = 0; trial < 3; trial++) {
      Setup s{};
      s.cls = kc.ref;
      s.direction = trial & 1 ? -1 : 1;
      rnd.Gen(*kc.ref, (slot & 2) != 0, &s.in);
      s.in.dither = rnd.Below(2);
      rnd.Colors(*kc.ref, s.colors);
      // Every byte now and then, past the ceilings the colour kernels keep.
      if (trial == 2)
        for (auto &e : s.colors)
          for (uint8_t &v : e) v = uint8_t(rnd.Word());
      for (uint8_t &b : s.memory) b = uint8_t(rnd.Word());
      s.ditherRow = RandomDitherRow(rnd);
      s.flatPixel = rnd.Word();
      s.texelBytes = N == 128 ? 0 : TexelBytes(int(slot));
      if (N == 128 || !pixels) s.flatPixel = 0;
      for (uint32_t mask : trial < 2 ? all : some) {
        const Outcome a = s.Run(run, plain[slot], mask), b = s.Run(run, sse2[slot], mask);
        ExpectSame(a, b, name.c_str(), mask, s.direction);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(KernelsSse2, PixelGenerationMatchesThePlainKernels) {
  for (int c = 0; c < 4; c++)
    CompareTables(FR_GEN_PIXELS, *kKernelClasses[c].genPixels, *kSse2[c].genPixels,
                  kKernelClasses[c], true);
}

TEST(KernelsSse2, ColourGenerationMatchesThePlainKernels) {
  for (int c = 0; c < 4; c++)
    CompareTables(FR_GEN_COLORS, *kKernelClasses[c].genColors, *kSse2[c].genColors,
                  kKernelClasses[c], false);
}

TEST(KernelsSse2, CombineMatchesThePlainKernels) {
  for (int c = 0; c < 4; c++)
    CompareTables(FR_COMBINE_PIXELS, *kKernelClasses[c].combine, *kSse2[c].combine,
                  kKernelClasses[c], false);
}

// The processor tables: an SSE2 table beside each plain one, the colour-index
// entries shared.
TEST(KernelsSse2, TablesByFrameBufferType) {
  for (int type = 0; type < 16; type++) {
    EXPECT_EQ(__glGenPixTabSSE2[type] == nullptr, __glGenPixTab[type] == nullptr) << type;
    EXPECT_EQ(__glGenColorTabSSE2[type] == nullptr, __glGenColorTab[type] == nullptr) << type;
    EXPECT_EQ(__glCombineTabSSE2[type] == nullptr, __glCombineTab[type] == nullptr) << type;
  }
  EXPECT_EQ(__glGenPixTabSSE2[1], __glGenPixTab[1]);
  EXPECT_EQ(__glGenColorTabSSE2[1], __glGenColorTab[1]);
  EXPECT_EQ(__glCombineTabSSE2[1], __glCombineTab[1]);
}

}  // namespace
}  // namespace kernels_sse2_test
