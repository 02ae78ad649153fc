// Hardware triangles: the command for every combination of side bit,
// shading and texturing, the three blocks with y less half a pixel, the
// top-first order and the long edge's side on the chips that need them,
// flat colours from the provoking vertex, texture coordinates, colour
// pointers left as found, and triangles that send nothing.
#include <math.h>

#include <string>

#include "tests/sis/primitives/primitive_fixture.h"

namespace {

using sisprim::Block;
using sisprim::kRed;
using sisprim::kRedWord;
using sisprim::PrimitiveTest;
using sisprim::Vertex;
using sisprim::Word;

// Colour words hold alpha, red, green and blue from the high byte to the low, as kRedWord does:
// green (0, 255, 0, 255) gives 0xFF00FF00.
constexpr GlColor kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};
constexpr uint32_t kGreenWord = 0xFF00FF00, kBlueWord = 0xFF0000FF;

using FillProc = void(GLFASTCALL *)(GlContext *, GlVertex *, GlVertex *, GlVertex *);

// One triangle procedure and the two traits the tests turn into expectations: smooth selects the
// shading bit of the command, and textured selects the texture bits, the wait count and the words
// written per block.
struct Fill {
  const char *name;
  FillProc proc;
  bool smooth, textured;
};

// Later tests pick entries by index (1 smooth, 3 smooth depth, 4 textured flat), so this order has
// to stay as it is.
constexpr Fill kFills[] = {
    {"flat", __glSiSRenderFlatTriangle, false, false},
    {"smooth", __glSiSRenderSmoothTriangle, true, false},
    {"flat depth", __glSiSRenderFlatDepthTriangle, false, false},
    {"smooth depth", __glSiSRenderSmoothDepthTriangle, true, false},
    {"textured flat", __glSiSTexFlatTriangle, false, true},
    {"textured smooth", __glSiSTexSmoothTriangle, true, true},
    {"textured flat depth", __glSiSTexFlatDepthTriangle, false, true},
    {"textured smooth depth", __glSiSTexSmoothDepthTriangle, true, true},
};

class HardwareTriangle : public PrimitiveTest {
 protected:
  // Returns only this call's log, because SetUp and each earlier Events call already took what
  // came before; Events also checks that each wait covers its stores.
  std::vector<SiS6326Event> Draw(const Fill &f, GlVertex *a, GlVertex *b, GlVertex *c) {
    f.proc(gc(), a, b, c);
    return Events();
  }
};

TEST_F(HardwareTriangle, CommandForEverySideShadingAndTexturing) {
  // Top (10, 10), bottom (10, 30); the middle vertex left of the long edge,
  // on it, or right of it.
  struct Side {
    const char *name;
    float middleX;
    // The low command byte the ordering chips use; the plain chip uses 0x02 whichever side the
    // middle vertex is on.
    uint32_t orderedLow;
  } const sides[] = {{"middle left", 0, 0x82}, {"middle on the edge", 10, 0x02},
                     {"middle right", 20, 0x02}};
  for (uint32_t chip : {sisprim::kChipPlain, sisprim::kChipOrdered, sisprim::kChipOrderedOld}) {
    sis()->chipCode = chip;
    for (const Side &s : sides) {
      for (const Fill &f : kFills) {
        SCOPED_TRACE(testing::Message() << "chip 0x" << std::hex << chip << ", " << s.name << ", "
                                        << f.name);
        GlVertex a = Vertex(10, 10), b = Vertex(s.middleX, 20), c = Vertex(10, 30);
        std::vector<SiS6326Event> log = Draw(f, &a, &b, &c);
        // Exactly one wait and the primitive, so no register store goes with the triangle.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].kind, uint32_t(SIS6326_EVENT_WAIT));
        // The wait counts the primitive plus one slot for each written word: 1 + 3 × 5 = 16
        // untextured and 1 + 3 × 8 = 25 textured.
        EXPECT_EQ(log[0].value, f.textured ? 25u : 16u);
        const uint32_t low = chip == sisprim::kChipPlain ? 0x02 : s.orderedLow;
        // For example, a smooth textured triangle on an ordering chip with the middle vertex left
        // gives 0x6000 | 0x82 | 0x100000 | 0x600 = 0x106682.
        const uint32_t command = 0x6000 | low | (f.smooth ? 0x100000 : 0x40000) |
                                 (f.textured ? 0x600 : 0x500);
        EXPECT_EQ(log[1].value, command);
        // Each bit marks one word of a block: five for fog, z, x, y and colour, and three more for
        // s, t and q.
        const uint32_t words = f.textured ? 0xFF : 0x1F;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(log[1].written[i], words);
      }
    }
  }
}

TEST_F(HardwareTriangle, BlocksCarryEachVertexLessTheBiasAndHalfAPixel) {
  // With fog on, the first word of each block carries the fog value: 1.0 gives 0xFF000000, 0.5
  // gives 0x7F000000 (127.5 is not rounded up), and 0.0 gives 0.
  sis()->work.mode = SIS_MODE_FOG;
  GlVertex a = Vertex(10.5f, 10.25f, 0.1f, kRed), b = Vertex(2, 20, 0.9f, kGreen),
           c = Vertex(30, 40.5f, 0.3f, kBlue);
  a.fog = 1.0f;
  b.fog = 0.5f;
  c.fog = 0.0f;
  // The plain chip set in SetUp keeps the given order, and the smooth fill sends each vertex's own
  // colour.
  std::vector<SiS6326Event> p = Primitives(Draw(kFills[1], &a, &b, &c));
  ASSERT_EQ(p.size(), 1u);
  // Half a pixel comes off x as well as y, so a at (10.5, 10.25) is sent at (10.0, 9.75).
  ExpectBlock(p[0], 0, {0xFF000000, 0.1f, 10.0f, 9.75f, kRedWord});
  ExpectBlock(p[0], 1, {0x7F000000, 0.9f, 1.5f, 19.5f, kGreenWord});
  ExpectBlock(p[0], 2, {0, 0.3f, 29.5f, 40.0f, kBlueWord});
}

TEST_F(HardwareTriangle, OrderingChipsSendTheTopVertexFirst) {
  // Every order of three rows; the chips that sort send top, middle, bottom.
  const float rows[3] = {5, 17, 29};
  // Each order gives the row taken by each argument vertex; x is 3 plus that row's index, so a
  // block's x also shows which vertex it came from.
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  const GlColor colors[3] = {kRed, kGreen, kBlue};
  const uint32_t words[3] = {kRedWord, kGreenWord, kBlueWord};
  for (uint32_t chip : {sisprim::kChipPlain, sisprim::kChipOrdered, sisprim::kChipOrderedOld}) {
    sis()->chipCode = chip;
    for (const auto &order : orders) {
      SCOPED_TRACE(testing::Message() << "chip 0x" << std::hex << chip << ", rows " << order[0]
                                      << order[1] << order[2]);
      GlVertex v[3];
      for (int i = 0; i < 3; ++i) {
        v[i] = Vertex(float(3 + order[i]), rows[order[i]], 0.5f, colors[order[i]]);
        // Assignment copies the colour pointer of the returned vertex, so it is aimed again at
        // this element's own front colour.
        v[i].color = &v[i].colors[__GL_FRONTFACE];
      }
      std::vector<SiS6326Event> p = Primitives(Draw(kFills[1], &v[0], &v[1], &v[2]));
      ASSERT_EQ(p.size(), 1u);
      for (int i = 0; i < 3; ++i) {
        // The plain chip sends the arguments as given, so block i holds row order[i]; the ordering
        // chips sort, so block i holds row i. With order {2, 0, 1} on an ordering chip, the vertex
        // at y 5 goes first, sent as x 2.5, y 4.5 and red.
        const int row = chip == sisprim::kChipPlain ? order[i] : i;
        ExpectBlock(p[0], i, {0, 0.5f, 2.5f + float(row), rows[row] - 0.5f, words[row]});
      }
    }
  }
}

TEST_F(HardwareTriangle, AFlatTriangleSendsTheProvokingColourInEveryBlock) {
  for (uint32_t chip : {sisprim::kChipPlain, sisprim::kChipOrdered}) {
    sis()->chipCode = chip;
    for (const Fill &f : kFills) {
      if (f.smooth) continue;
      SCOPED_TRACE(f.name);
      // The vertices are not sorted by y, so on the ordering chip the colour has to follow the
      // provoking vertex rather than a block position.
      GlVertex a = Vertex(0, 30, 0.5f, kRed), b = Vertex(10, 0, 0.5f, kGreen),
               c = Vertex(20, 15, 0.5f, kBlue);
      // The front end aimed the provoking vertex alone at its back colours.
      b.colors[__GL_BACKFACE] = {9, 8, 7, 6};
      b.color = &b.colors[__GL_BACKFACE];
      gc()->vertexBuffer.provoking = &b;
      std::vector<SiS6326Event> p = Primitives(Draw(f, &a, &b, &c));
      ASSERT_EQ(p.size(), 1u);
      // The back colour (9, 8, 7, 6) packs as alpha 6, red 9, green 8, blue 7, which gives
      // 0x06090807.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(p[0].vertex[i][4], 0x06090807u) << "block " << i + 1;
      // Colours are only read: each vertex's pointer is left where it was before the call.
      EXPECT_EQ(a.color, &a.colors[__GL_FRONTFACE]);
      EXPECT_EQ(b.color, &b.colors[__GL_BACKFACE]);
      EXPECT_EQ(c.color, &c.colors[__GL_FRONTFACE]);
      // Without a provoking vertex named, the third one's.
      gc()->vertexBuffer.provoking = nullptr;
      p = Primitives(Draw(f, &a, &b, &c));
      ASSERT_EQ(p.size(), 1u);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(p[0].vertex[i][4], kBlueWord);
    }
  }
}

TEST_F(HardwareTriangle, ASmoothTriangleReadsEachColourWhereItsPointerAims) {
  GlVertex a = Vertex(0, 0, 0.5f, kRed), b = Vertex(10, 5, 0.5f, kGreen),
           c = Vertex(3, 20, 0.5f, kBlue);
  // Every pointer aims at the back colours, so the words must come from them and not from the
  // front colours that Vertex set.
  for (GlVertex *v : {&a, &b, &c}) v->color = &v->colors[__GL_BACKFACE];
  a.colors[__GL_BACKFACE] = {1, 2, 3, 4};
  b.colors[__GL_BACKFACE] = {5, 6, 7, 8};
  c.colors[__GL_BACKFACE] = {9, 10, 11, 12};
  std::vector<SiS6326Event> p = Primitives(Draw(kFills[3], &a, &b, &c));
  ASSERT_EQ(p.size(), 1u);
  // (1, 2, 3, 4) packs as alpha 4, red 1, green 2, blue 3, which gives 0x04010203.
  EXPECT_EQ(p[0].vertex[0][4], 0x04010203u);
  EXPECT_EQ(p[0].vertex[1][4], 0x08050607u);
  EXPECT_EQ(p[0].vertex[2][4], 0x0C090A0Bu);
  for (GlVertex *v : {&a, &b, &c}) EXPECT_EQ(v->color, &v->colors[__GL_BACKFACE]);
}

TEST_F(HardwareTriangle, TextureCoordinatesFollowTheVertexOrder) {
  struct Case {
    const char *name;
    // divided sets __GL_SHADE_TEX_DIVIDED, under which s and t are sent divided by q; q itself is
    // sent unchanged either way.
    bool divided;
    float q;
  } const cases[] = {{"q = 1", true, 1.0f}, {"divided, q = 2", true, 2.0f},
                     {"not divided, q = 2", false, 2.0f}};
  for (uint32_t chip : {sisprim::kChipPlain, sisprim::kChipOrdered}) {
    sis()->chipCode = chip;
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      gc()->polygon.shader.modeFlags = c.divided ? __GL_SHADE_TEX_DIVIDED : 0;
      // Given bottom-first: the ordering chips send them the other way.
      GlVertex v[3] = {Vertex(0, 30), Vertex(10, 20), Vertex(0, 10)};
      // Vertex i gets s = 0.25(i + 1) and t = 1 + i; with q = 2 divided, v[2] gives s 0.375 and t
      // 1.5, and it is the first block on an ordering chip.
      for (int i = 0; i < 3; ++i) v[i].texture = {0.25f * float(i + 1), 1.0f + float(i), 0, c.q};
      std::vector<SiS6326Event> p = Primitives(Draw(kFills[4], &v[0], &v[1], &v[2]));
      ASSERT_EQ(p.size(), 1u);
      for (int i = 0; i < 3; ++i) {
        // The vertices are given bottom to top, so the ordering chips send them reversed.
        const GlVertex &sent = v[chip == sisprim::kChipPlain ? i : 2 - i];
        const float s = c.divided ? sent.texture.x / c.q : sent.texture.x;
        const float t = c.divided ? sent.texture.y / c.q : sent.texture.y;
        EXPECT_EQ(p[0].vertex[i][3], Word(sent.window.y - float(sisprim::kBias) - 0.5f));
        EXPECT_EQ(p[0].vertex[i][5], Word(s)) << "block " << i + 1;
        EXPECT_EQ(p[0].vertex[i][6], Word(t)) << "block " << i + 1;
        EXPECT_EQ(p[0].vertex[i][7], Word(c.q)) << "block " << i + 1;
        // The sent s and t are also kept in texS and texT, indexed by block and not by argument.
        EXPECT_EQ(sis()->texS[i], s);
        EXPECT_EQ(sis()->texT[i], t);
      }
    }
  }
}

TEST_F(HardwareTriangle, ATriangleWithANonFiniteCoordinateSendsNothing) {
  for (uint32_t chip : {sisprim::kChipPlain, sisprim::kChipOrdered}) {
    sis()->chipCode = chip;
    for (int corner = 0; corner < 3; ++corner) {
      for (float GlCoord::*field : {&GlCoord::x, &GlCoord::y, &GlCoord::z}) {
        for (float value : {NAN, INFINITY}) {
          GlVertex v[3] = {Vertex(0, 0), Vertex(10, 5), Vertex(3, 20)};
          // Each pass spoils one coordinate of one corner, and every fill is tried on it.
          v[corner].window.*field = value;
          for (const Fill &f : kFills) f.proc(gc(), &v[0], &v[1], &v[2]);
          // Not even a wait is logged, so the check comes before anything is queued.
          EXPECT_TRUE(Events().empty());
        }
      }
    }
  }
}

// Non-finite texture words would reach the chip, whose behaviour for them
// is undefined: such a triangle sends nothing. q counts only where the chip
// interpolates it (the perspective mode bit).
TEST_F(HardwareTriangle, ATexturedTriangleWithANonFiniteTextureWordSendsNothing) {
  struct Case {
    const char *name;
    // sent says whether the triangle should reach the chip; perspective sets SIS_MODE_PERSPECTIVE,
    // the only mode in which q counts.
    bool divided, perspective;
    float s, q;
    bool sent;
  } const cases[] = {
      {"divided by q = 0", true, false, 1.0f, 0.0f, false},
      {"s NaN", false, false, NAN, 1.0f, false},
      {"s infinite", false, true, INFINITY, 1.0f, false},
      {"q infinite, not interpolated", false, false, 1.0f, INFINITY, true},
      {"q infinite, interpolated", false, true, 1.0f, INFINITY, false},
      {"q NaN, interpolated", false, true, 1.0f, NAN, false},
  };
  for (const Case &c : cases) {
    for (int corner = 0; corner < 3; ++corner) {
      SCOPED_TRACE(testing::Message() << c.name << ", corner " << corner);
      gc()->polygon.shader.modeFlags = c.divided ? __GL_SHADE_TEX_DIVIDED : 0;
      sis()->work.mode = c.perspective ? SIS_MODE_PERSPECTIVE : 0;
      GlVertex v[3] = {Vertex(0, 0), Vertex(10, 5), Vertex(3, 20)};
      // Every corner starts finite, so only the corner under test can stop the triangle.
      for (GlVertex &x : v) x.texture = {0.5f, 0.5f, 0, 1};
      v[corner].texture.x = c.s;
      v[corner].texture.w = c.q;
      for (const Fill &f : kFills) {
        // Untextured fills send no texture words and are not tested here.
        if (!f.textured) continue;
        EXPECT_EQ(Primitives(Draw(f, &v[0], &v[1], &v[2])).size(), c.sent ? 1u : 0u) << f.name;
      }
    }
  }
}

}  // namespace
