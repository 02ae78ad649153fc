// Paletted textures drawn through the loader on the triangle path the
// process's switches leave (generic, pre-built spanlets or generated code):
// each of 256 texels names its own palette entry. In an RGBA window the
// palette is the texture's colour table; in a colour-index window (the
// software-only device's) the texel is the fragment's index, and the
// window's palette shows index i as red i.
#include <stdlib.h>

#include <vector>

#include "tests/support/loader_windows.h"
#include "tests/support/textured_square.h"

namespace {

constexpr int kSide = 16, kW = 40, kH = 24;
typedef void(APIENTRY *ColorTableProc)(GLenum, GLenum, GLsizei, GLenum, GLenum, const GLvoid *);

// Texel (col, row) holds index col + 16 row: every index once.
std::vector<GLubyte> Texels() {
  std::vector<GLubyte> t;
  for (int i = 0; i < kSide * kSide; i++) t.push_back(GLubyte(i));
  return t;
}

// The 16 x 16 texture on a 16 x 16 square at (x, y), texel centres on pixel
// centres, nearest filtering.
void DrawSquare(int x, int y) {
  glEnable(GL_TEXTURE_2D);
  DrawTexturedSquare(float(x), float(y), kSide);
  glDisable(GL_TEXTURE_2D);
}

void DefineTexture(GLenum env) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(env));
  const std::vector<GLubyte> texels = Texels();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, kSide, kSide, 0, GL_COLOR_INDEX,
               GL_UNSIGNED_BYTE, texels.data());
}

// Palette entry i of the RGBA table: its 5-6-5 pixel names i (red the low
// five bits, green the high three, spread over six), each byte the bits
// repeated so that every store of it keeps them.
void Entry(int i, GLubyte *rgb) {
  const int r5 = i & 31, g6 = (i >> 5) * 9;
  rgb[0] = GLubyte(r5 << 3 | r5 >> 2);
  rgb[1] = GLubyte(g6 << 2 | g6 >> 4);
  rgb[2] = GLubyte(0x40);
}

using PaletteLoader = LoaderDeviceContext;

// Reads the square back: texel i shows palette entry i, or modulated by
// magenta, the entry's red (within a step) and no green.
void ExpectEntries(bool modulated) {
  std::vector<GLubyte> rgb(kSide * kSide * 3);
  glReadPixels(3, 4, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  int wrong = 0;
  for (int i = 0; i < kSide * kSide; i++) {
    const int red = rgb[size_t(3 * i)] >> 3, green = rgb[size_t(3 * i + 1)] >> 2;
    const bool ok = modulated ? green == 0 && abs(red - (i & 31)) <= 1
                              : (red | (green / 9) << 5) == i;
    if (!ok && wrong++ < 4)
      ADD_FAILURE() << "texel " << i << " shows red " << red << ", green " << green;
  }
  EXPECT_EQ(wrong, 0);
}

// Replaced, every texel shows its entry; modulated by magenta, the entry's
// red with no green (a change of environment reaches the next draw).
TEST_P(PaletteLoader, EveryTexelShowsThePaletteEntryItNames) {
  ASSERT_NO_FATAL_FAILURE(Open(kW, kH, 0, 0));
  const auto colorTable =
      reinterpret_cast<ColorTableProc>(wglGetProcAddress("glColorTableEXT"));
  ASSERT_NE(colorTable, nullptr);
  DefineTexture(GL_REPLACE);
  std::vector<GLubyte> table(256 * 3);
  for (int i = 0; i < 256; i++) Entry(i, &table[size_t(3 * i)]);
  colorTable(GL_TEXTURE_2D, GL_RGB, 256, GL_RGB, GL_UNSIGNED_BYTE, table.data());
  glColor3f(1, 0, 1);
  for (GLenum env : {GL_REPLACE, GL_MODULATE, GL_REPLACE}) {
    SCOPED_TRACE(env == GL_REPLACE ? "GL_REPLACE" : "GL_MODULATE");
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(env));
    glClear(GL_COLOR_BUFFER_BIT);
    DrawSquare(3, 4);
    ExpectEntries(env == GL_MODULATE);
  }
  // Indices of 32-bit types keep their low bits on the way into the level.
  for (GLenum type : {GL_UNSIGNED_INT, GL_INT}) {
    SCOPED_TRACE(type == GL_INT ? "GL_INT indices" : "GL_UNSIGNED_INT indices");
    std::vector<GLuint> words;
    for (int i = 0; i < kSide * kSide; i++) words.push_back(0x12345600u + GLuint(i));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, kSide, kSide, 0, GL_COLOR_INDEX, type,
                 words.data());
    glClear(GL_COLOR_BUFFER_BIT);
    DrawSquare(3, 4);
    ExpectEntries(false);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, PaletteLoader, testing::ValuesIn(kLoaderDevices),
                         LoaderDeviceName);

// In a colour-index window the texel is the index: GL_REPLACE stores it,
// GL_ADD adds it to the fragment's.
class IndexTextureLoader : public LoaderIndexWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenIndexWindow(kW, kH));
    ASSERT_NO_FATAL_FAILURE(UseIndexFormat(false));
    UsePixelCoordinates(kW, kH);
  }
};

TEST_F(IndexTextureLoader, EveryTexelIsTheIndexItHolds) {
  for (GLenum env : {GL_REPLACE, GL_ADD}) {
    SCOPED_TRACE(env == GL_REPLACE ? "GL_REPLACE" : "GL_ADD");
    DefineTexture(env);
    const GLuint base = env == GL_ADD ? 3 : 0;
    glIndexi(GLint(base));
    glClearIndex(0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawSquare(3, 4);
    glFinish();
    std::vector<GLubyte> indices(kSide * kSide);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(3, 4, kSide, kSide, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, indices.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<unsigned> shown(size_t(kW * kH));
    ASSERT_TRUE(DesktopReadWindow(hwnd_, 0, 0, kW, kH, shown.data()));
    int wrong = 0;
    for (int i = 0; i < kSide * kSide; i++) {
      const unsigned want = (i + base) & 255;
      const int x = 3 + i % kSide, y = 4 + i / kSide;
      const unsigned red = (shown[size_t((kH - 1 - y) * kW + x)] >> 16) & 0xFFu;
      if ((indices[size_t(i)] != want || red != want) && wrong++ < 4)
        ADD_FAILURE() << "texel " << i << ": index " << int(indices[size_t(i)]) << ", shown "
                      << red << ", want " << want;
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
