// Stencil values and colour indices drawn, read and copied through the
// loader with every integer type, with and without index shift, offset and
// maps, at zoom 1 and 2. Indices are integers all the way: every bit the
// buffer keeps arrives, however large the value (0x12345678 drawn into an
// 8-bit buffer stores 0x78, never what a float of it would round to).
#include "tests/pixels/exact_loader/exact_fixture.h"

namespace exact_test {
namespace {

constexpr int kIndexImageW = 4, kIndexImageH = 3, kIndexPixels = kIndexImageW * kIndexImageH;

// The pixel transfer of a case; a mapped case looks every index up in a
// 256-entry map of large values.
struct Transfer {
  const char *name;
  int shift, offset;
  bool map;
};
const Transfer kTransfers[] = {
    {"plain", 0, 0, false},          {"offset", 0, 0x12345600, false},
    {"shift", 3, 0x0ABCDE01, false}, {"right shift", -2, 0, false},
    {"map", 0, 7, true},
};

GLuint MapEntry(int i) { return 0x12345600u + 0x11u * uint32_t(i); }

// What the transfer makes of index v, in 32-bit integers (the shifts stay
// below the 8 bits of every buffer here).
uint32_t Apply(const Transfer &t, uint32_t v) {
  v = t.shift >= 0 ? v << t.shift : uint32_t(int32_t(v) >> -t.shift);
  v += uint32_t(t.offset);
  return t.map ? MapEntry(int(v & 255)) : v;
}

// Sets the transfer for stencil values or colour indices; `t` null resets it.
void SetTransfer(const Transfer *t, bool stencil) {
  static const Transfer kPlain = {"plain", 0, 0, false};
  if (t == nullptr) t = &kPlain;
  glPixelTransferi(GL_INDEX_SHIFT, t->shift);
  glPixelTransferi(GL_INDEX_OFFSET, t->offset);
  std::vector<GLuint> map(256);
  for (int i = 0; i < 256; i++) map[size_t(i)] = MapEntry(i);
  glPixelMapuiv(stencil ? GL_PIXEL_MAP_S_TO_S : GL_PIXEL_MAP_I_TO_I, 256, map.data());
  glPixelTransferi(stencil ? GL_MAP_STENCIL : GL_MAP_COLOR, t->map ? 1 : 0);
}

// Source pixel k of a type: large patterns, cut to the element.
uint32_t RawSource(int k) { return 0x12345678u + 0x01030507u * uint32_t(k); }
std::vector<uint8_t> SourceImage(const IntType &t) {
  std::vector<uint8_t> image;
  for (int k = 0; k < kIndexPixels; k++) PutElement(t, RawSource(k), &image);
  return image;
}
uint32_t SourceValue(const IntType &t, int k) {
  const uint32_t raw = t.bytes == 4 ? RawSource(k) : RawSource(k) & ((1u << (8 * t.bytes)) - 1);
  return ElementValue(t, raw);
}
// Small values the buffer holds before a read or copy.
GLubyte Stored(int k) { return GLubyte(37 * k + 11); }

// The two index kinds: the stencil buffer and colour indices.
struct Kind {
  GLenum format, copyType;
  bool stencil;
};
const Kind kStencil = {GL_STENCIL_INDEX, GL_STENCIL, true};
const Kind kIndex = {GL_COLOR_INDEX, GL_COLOR, false};

// Reads a w x h block at (x, y) of the kind as unsigned bytes.
std::vector<GLubyte> ReadBytes(const Kind &kind, int x, int y, int w, int h) {
  std::vector<GLubyte> out(size_t(w * h));
  glReadPixels(x, y, w, h, kind.format, GL_UNSIGNED_BYTE, out.data());
  return out;
}

// Expects the block drawn at (x, y) with zoom z to hold want(k) for the
// image pixel k under each pixel.
template <typename Want>
void ExpectBlock(const Kind &kind, int x, int y, int z, Want want) {
  const std::vector<GLubyte> got = ReadBytes(kind, x, y, kIndexImageW * z, kIndexImageH * z);
  int wrong = 0;
  for (int row = 0; row < kIndexImageH * z; row++)
    for (int col = 0; col < kIndexImageW * z; col++) {
      const int k = (row / z) * kIndexImageW + col / z;
      const uint32_t expected = want(k) & 0xFFu;
      const GLubyte v = got[size_t(row * kIndexImageW * z + col)];
      if (v != expected && wrong++ < 3)
        ADD_FAILURE() << "pixel " << col << ", " << row << ": " << std::hex << int(v) << ", want "
                      << expected;
    }
  EXPECT_EQ(wrong, 0);
}

// Draws every type under every transfer at zoom 1 and 2.
void DrawEveryType(const Kind &kind) {
  for (const IntType &t : kIntTypes)
    for (const Transfer &tr : kTransfers)
      for (int z : {1, 2}) {
        SCOPED_TRACE(testing::Message() << t.name << ", " << tr.name << ", zoom " << z);
        glClearStencil(0);
        glClearIndex(0);
        glClear(kind.stencil ? GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
        SetTransfer(&tr, kind.stencil);
        glRasterPos2i(3, 4);
        glPixelZoom(GLfloat(z), GLfloat(z));
        const std::vector<uint8_t> image = SourceImage(t);
        glDrawPixels(kIndexImageW, kIndexImageH, kind.format, t.type, image.data());
        glPixelZoom(1, 1);
        SetTransfer(nullptr, kind.stencil);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ExpectBlock(kind, 3, 4, z, [&](int k) { return Apply(tr, SourceValue(t, k)); });
      }
}

// Fills the image's block at (x, y) with Stored(k), untransferred.
void FillStored(const Kind &kind, int x, int y) {
  std::vector<GLubyte> image(kIndexPixels);
  for (int k = 0; k < kIndexPixels; k++) image[size_t(k)] = Stored(k);
  SetTransfer(nullptr, kind.stencil);
  glRasterPos2i(x, y);
  glDrawPixels(kIndexImageW, kIndexImageH, kind.format, GL_UNSIGNED_BYTE, image.data());
}

// Reads the stored block back as every type under every transfer.
void ReadEveryType(const Kind &kind) {
  FillStored(kind, 5, 6);
  for (const IntType &t : kIntTypes)
    for (const Transfer &tr : kTransfers) {
      SCOPED_TRACE(testing::Message() << t.name << ", " << tr.name);
      SetTransfer(&tr, kind.stencil);
      std::vector<uint8_t> out(size_t(kIndexPixels * t.bytes), 0xEE);
      glReadPixels(5, 6, kIndexImageW, kIndexImageH, kind.format, t.type, out.data());
      SetTransfer(nullptr, kind.stencil);
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      for (int k = 0; k < kIndexPixels; k++)
        EXPECT_EQ(GetElement(t, out.data() + k * t.bytes), IndexElement(t, Apply(tr, Stored(k))))
            << "pixel " << k;
    }
}

// Copies the stored block under every transfer at zoom 1 and 2.
void CopyEveryTransfer(const Kind &kind) {
  for (const Transfer &tr : kTransfers)
    for (int z : {1, 2}) {
      SCOPED_TRACE(testing::Message() << tr.name << ", zoom " << z);
      glClear(kind.stencil ? GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
      FillStored(kind, 1, 1);
      SetTransfer(&tr, kind.stencil);
      glRasterPos2i(20, 9);
      glPixelZoom(GLfloat(z), GLfloat(z));
      glCopyPixels(1, 1, kIndexImageW, kIndexImageH, kind.copyType);
      glPixelZoom(1, 1);
      SetTransfer(nullptr, kind.stencil);
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      ExpectBlock(kind, 20, 9, z, [&](int k) { return Apply(tr, Stored(k)); });
    }
}

class StencilLoader : public LoaderDeviceContext {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(kW, kH)); }
};

TEST_P(StencilLoader, DrawnWithEveryTypeTheBufferKeepsTheLowBits) { DrawEveryType(kStencil); }
TEST_P(StencilLoader, ReadAsEveryTypeEveryBitOfTheTransferArrives) { ReadEveryType(kStencil); }
TEST_P(StencilLoader, CopiedTheBufferKeepsTheLowBits) { CopyEveryTransfer(kStencil); }

INSTANTIATE_TEST_SUITE_P(Devices, StencilLoader, testing::ValuesIn(kLoaderDevices), LoaderDeviceName);

// Colour indices in a colour-index window (the software-only device's):
// the palette shows index i as red i, so the screen shows the index too.
class IndexLoader : public LoaderIndexWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenIndexWindow(kW, kH));
    ASSERT_NO_FATAL_FAILURE(UseIndexFormat(false));
    UsePixelCoordinates(kW, kH);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }
};

TEST_F(IndexLoader, DrawnWithEveryTypeTheBufferKeepsTheLowBits) { DrawEveryType(kIndex); }
TEST_F(IndexLoader, ReadAsEveryTypeEveryBitOfTheTransferArrives) { ReadEveryType(kIndex); }
TEST_F(IndexLoader, CopiedTheBufferKeepsTheLowBits) { CopyEveryTransfer(kIndex); }

TEST_F(IndexLoader, TheScreenShowsTheLowBitsOfLargeIndices) {
  const IntType &t = kIntTypes[5];  // int: through the span chain
  const std::vector<uint8_t> image = SourceImage(t);
  glClearIndex(0);
  glClear(GL_COLOR_BUFFER_BIT);
  glRasterPos2i(3, 4);
  glDrawPixels(kIndexImageW, kIndexImageH, GL_COLOR_INDEX, t.type, image.data());
  glFinish();
  std::vector<unsigned> shown(size_t(kW * kH));
  ASSERT_TRUE(DesktopReadWindow(hwnd_, 0, 0, kW, kH, shown.data()));
  for (int k = 0; k < kIndexPixels; k++) {
    const int x = 3 + k % kIndexImageW, y = 4 + k / kIndexImageW;
    const unsigned red = (shown[size_t((kH - 1 - y) * kW + x)] >> 16) & 0xFFu;
    EXPECT_EQ(red, SourceValue(t, k) & 0xFFu) << "pixel " << k;
  }
}

// Indices drawn in an RGBA context become colours through the four
// index-to-colour maps, which the index's low bits select: here its three
// low bits light red, green and blue.
class IndexToColourLoader : public LoaderDeviceContext {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(kW, kH)); }
};

TEST_P(IndexToColourLoader, TheMapsSeeEveryLowBit) {
  std::vector<GLfloat> maps[4];
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 4; c++) maps[c].push_back(c == 3 ? 1.0f : GLfloat((i >> c) & 1));
  const GLenum names[4] = {GL_PIXEL_MAP_I_TO_R, GL_PIXEL_MAP_I_TO_G, GL_PIXEL_MAP_I_TO_B,
                           GL_PIXEL_MAP_I_TO_A};
  for (int c = 0; c < 4; c++) glPixelMapfv(names[c], 256, maps[c].data());
  for (const IntType &t : kIntTypes)
    for (const Transfer &tr : kTransfers) {
      if (tr.map) continue;  // the index-to-index map is for index buffers
      SCOPED_TRACE(testing::Message() << t.name << ", " << tr.name);
      glClear(GL_COLOR_BUFFER_BIT);
      SetTransfer(&tr, false);
      glRasterPos2i(3, 4);
      const std::vector<uint8_t> image = SourceImage(t);
      glDrawPixels(kIndexImageW, kIndexImageH, GL_COLOR_INDEX, t.type, image.data());
      SetTransfer(nullptr, false);
      std::vector<GLubyte> rgb(size_t(kIndexPixels * 3));
      glReadPixels(3, 4, kIndexImageW, kIndexImageH, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      for (int k = 0; k < kIndexPixels; k++) {
        const uint32_t n = Apply(tr, SourceValue(t, k));
        for (int c = 0; c < 3; c++)
          EXPECT_EQ(rgb[size_t(3 * k + c)], (n >> c) & 1 ? 255 : 0)
              << "pixel " << k << " component " << c << " index " << std::hex << n;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, IndexToColourLoader, testing::ValuesIn(kLoaderDevices), LoaderDeviceName);

}  // namespace
}  // namespace exact_test
