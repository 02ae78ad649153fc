// Index shift and offset (with the shift limit), the index maps, the stencil
// map, colour indices to RGBA through the four maps, and depth scale and
// bias.
#include "tests/pixels/modify/modify_fixture.h"

namespace span_stage_test {
namespace {

using Ints = std::vector<GLint>;

// Index spans hold integers; indices drawn as colours come out as RGBA
// floats, depth in and out as floats.
class IndexModify : public ModifyTest {
 protected:
  Ints Indices(GlSpanModifier stage, const Ints &in) {
    info.width = info.spanWidth = int32_t(in.size());
    return RunAs<GLint>(stage, in.data(), in.size());
  }
  std::vector<float> Colours(const Ints &in) {
    info.width = info.spanWidth = int32_t(in.size());
    return RunAs<float>(__glSpanModifyCI, in.data(), in.size() * 4);
  }
  std::vector<float> Depths(const std::vector<float> &in) {
    info.width = info.spanWidth = int32_t(in.size());
    return RunAs<float>(__glSpanModifyDepth, in.data(), in.size());
  }
};

// n shifted left, or arithmetically right, then offset, as integers.
int64_t Shifted(int64_t n, int shift, int offset) {
  return (shift >= 0 ? n * (int64_t(1) << shift) : (n >> -shift)) + offset;
}

TEST_F(IndexModify, ShiftAndOffset) {
  info.dstFormat = GL_COLOR_INDEX;
  const Ints in = {0, 1, 2, 5, 100, 255, -7, 0x01234567};
  for (int shift = -3; shift <= 3; shift++)
    for (int offset : {0, 1, -2, 100, 0x12345600}) {
      SCOPED_TRACE(testing::Message() << "shift " << shift << " offset " << offset);
      transfer().indexShift = shift;
      transfer().indexOffset = offset;
      for (GlSpanModifier stage : {__glSpanModifyCI, __glSpanModifyStencil}) {
        const Ints out = Indices(stage, in);
        for (size_t i = 0; i < in.size(); i++)
          EXPECT_EQ(out[i], GLint(uint32_t(Shifted(in[i], shift, offset)))) << in[i];
      }
    }
  transfer().indexShift = 3, transfer().indexOffset = 1;
  EXPECT_EQ(Indices(__glSpanModifyCI, {2})[0], 17);
  transfer().indexShift = -1, transfer().indexOffset = 0;
  EXPECT_EQ(Indices(__glSpanModifyCI, {5})[0], 2);
  // Every bit of a large index arrives: a float would round 0x12345678 to
  // 0x12345680.
  transfer().indexShift = 0, transfer().indexOffset = 0x12345600;
  EXPECT_EQ(Indices(__glSpanModifyStencil, {0x78})[0], 0x12345678);
}

// A shift beyond the destination's bits becomes shift & 31, and then at
// most the bit count.
TEST_F(IndexModify, ShiftsAreLimitedByTheBits) {
  info.dstFormat = GL_COLOR_INDEX;
  struct {
    int shift;
    uint32_t bits;
    int acts;
  } rows[] = {{40, 8, 8}, {33, 8, 1}, {9, 8, 8}, {8, 8, 8}, {31, 16, 16}, {31, 32, 31},
              {63, 32, 31}, {32, 32, 32}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "shift " << r.shift << " bits " << r.bits);
    transfer().indexShift = r.shift;
    gc->modes.stencilBits = gc->modes.indexBits = r.bits;
    const uint32_t expected = r.acts >= 32 ? 0 : uint32_t(1) << r.acts;
    EXPECT_EQ(Indices(__glSpanModifyStencil, {1})[0], GLint(expected));
    EXPECT_EQ(Indices(__glSpanModifyCI, {1})[0], GLint(expected));
  }
  // Large right shifts leave the sign.
  transfer().indexShift = -40;
  EXPECT_EQ(Indices(__glSpanModifyStencil, {-5, 5}), (Ints{-1, 0}));
}

TEST_F(IndexModify, IndexMapsAreReducedBySize) {
  info.dstFormat = GL_COLOR_INDEX;
  SetMap(GL_PIXEL_MAP_S_TO_S, {10, 11, 12, 13});
  SetMap(GL_PIXEL_MAP_I_TO_I, {20, 21});
  transfer().indexOffset = 1;
  // Without the map flags the maps are not used.
  EXPECT_EQ(Indices(__glSpanModifyStencil, {0, 5}), (Ints{1, 6}));
  EXPECT_EQ(Indices(__glSpanModifyCI, {0, 5}), (Ints{1, 6}));
  transfer().mapStencil = 1;
  transfer().mapColor = 1;
  EXPECT_EQ(Indices(__glSpanModifyStencil, {0, 5, 6}), (Ints{11, 12, 13}));
  EXPECT_EQ(Indices(__glSpanModifyCI, {0, 5, 6}), (Ints{21, 20, 21}));
}

// Indices drawn as colours always go through the four maps, at colour-buffer
// scale; the default maps give transparent black.
TEST_F(IndexModify, IndicesToColoursThroughTheMaps) {
  info.dstFormat = GL_RGBA;
  EXPECT_EQ(Colours({0, 3}), (std::vector<float>(8, 0.0f)));
  SetMap(GL_PIXEL_MAP_I_TO_R, {0, 0.5f, 1, 0.25f});
  SetMap(GL_PIXEL_MAP_I_TO_G, {1, 0});
  SetMap(GL_PIXEL_MAP_I_TO_B, {0.5f});
  SetMap(GL_PIXEL_MAP_I_TO_A, {1, 1, 1, 1, 1, 1, 1, 0});
  transfer().indexShift = 1;
  // 3 << 1 = 6: R entry 2, G entry 0, B entry 0, A entry 6; 7 << 1 = 14.
  EXPECT_EQ(Colours({3, 7}),
            (std::vector<float>{31, 63, 15.5f, 255, 31, 63, 15.5f, 255}));
  transfer().indexShift = 0;
  EXPECT_EQ(Colours({7}), (std::vector<float>{0.25f * 31, 0, 15.5f, 0}));
}

TEST_F(IndexModify, DepthScaleAndBiasClampToUnit) {
  transfer().depthScale = 2.0f;
  transfer().depthBias = -0.5f;
  EXPECT_EQ(Depths({0.1f, 0.9f, 0.5f, 0.6f}),
            (std::vector<float>{0.0f, 1.0f, 0.5f, 2.0f * 0.6f - 0.5f}));
}

}  // namespace
}  // namespace span_stage_test
