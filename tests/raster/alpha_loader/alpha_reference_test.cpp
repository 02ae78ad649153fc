// The alpha test through the loader on both devices, as an application
// meets it: the reference and a fragment's alpha are each rounded to the
// nearest 8-bit step, as OpenGL converts a colour's A, and then compared.
// References between two steps, fragments at the reference and 0.3 step
// either side of it, flat and smooth triangles, points, lines and pixel
// rectangles, under every function; and a smooth ramp of alpha across the
// reference, passing exactly where the rounded alpha does.
#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/chip_record.h"
#include "tests/support/loader_windows.h"

namespace {

// The window: a row of cells, one a kind of primitive, for each of the
// three fragment alphas, and a ramp along the top.
constexpr int kCell = 6, kWidth = 40, kHeight = 32;
constexpr int kRampY = 22, kRampRows = 6;

enum class Relation { kLess, kEqual, kGreater };

// A reference in 255ths, and how the fragment 0.3 step below it and the one
// 0.3 step above it compare with it once both are rounded (the fragment at
// the reference itself is equal).
struct Reference {
  double steps;
  Relation below, above;
};
const Reference kReferences[] = {
    {127.5, Relation::kLess, Relation::kEqual},    // 0.5
    {100.3, Relation::kEqual, Relation::kGreater},
    {200.75, Relation::kLess, Relation::kEqual},
    {64.5, Relation::kLess, Relation::kEqual},
    {31.6, Relation::kLess, Relation::kEqual},
};

const GLenum kFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                             GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const char *const kFunctionNames[] = {"GL_NEVER",   "GL_LESS",     "GL_EQUAL",  "GL_LEQUAL",
                                      "GL_GREATER", "GL_NOTEQUAL", "GL_GEQUAL", "GL_ALWAYS"};

bool Passes(GLenum func, Relation r) {
  switch (func) {
    case GL_NEVER: return false;
    case GL_LESS: return r == Relation::kLess;
    case GL_EQUAL: return r == Relation::kEqual;
    case GL_LEQUAL: return r != Relation::kGreater;
    case GL_GREATER: return r == Relation::kGreater;
    case GL_NOTEQUAL: return r != Relation::kEqual;
    case GL_GEQUAL: return r != Relation::kLess;
    default: return true;
  }
}

Relation Compare(long fragment, long reference) {
  if (fragment < reference) return Relation::kLess;
  return fragment == reference ? Relation::kEqual : Relation::kGreater;
}

enum Kind { kFlat, kSmooth, kPoint, kLine, kPixels, kKinds };
const char *const kKindNames[kKinds] = {"flat triangles", "smooth triangles", "a point",
                                        "a line", "float pixels"};

struct Setting {
  const char *name;
  const char *driver;  // null: the SiS device's library
  int displayBits;
  bool dither;
};
const Setting kSettings[] = {
    {"SiS16", nullptr, 16, false},
    {"SiS16Dither", nullptr, 16, true},
    {"Soft16", VLX_SOFT_DRIVER_PATH, 16, false},
    {"Soft16Dither", VLX_SOFT_DRIVER_PATH, 16, true},
    {"Soft32", VLX_SOFT_DRIVER_PATH, 32, false},
};
void PrintTo(const Setting &s, std::ostream *os) { *os << s.name; }

class AlphaReference : public LoaderContext, public testing::WithParamInterface<Setting> {
 protected:
  void SetUp() override {
    OpenContext(kWidth, kHeight, 0, 0, GetParam().displayBits, GetParam().driver);
    if (GetParam().dither) glEnable(GL_DITHER);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_ALPHA_TEST);
  }
  bool OnChip() const { return GetParam().driver == nullptr; }
};

// A cell's corner: kinds along x, fragment alphas along y.
int CellX(int kind) { return kind * kCell + 1; }
int CellY(int row) { return row * kCell + 1; }

// A whole-cell quad of two triangles; the smooth one's corners differ in
// colour but not in alpha.
void Quad(int x, int y, int w, int h, const GLfloat (&rgba)[4][4]) {
  const int corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  glBegin(GL_TRIANGLES);
  for (int k : order) {
    glColor4fv(rgba[k]);
    glVertex2i(corners[k][0], corners[k][1]);
  }
  glEnd();
}

// Draws `kind` into its cell of row `row` with alpha a (a fraction); the
// probed pixel is the cell's (3, 3).
void DrawCell(int kind, int row, GLfloat a) {
  const int x = CellX(kind), y = CellY(row);
  const GLfloat white[4][4] = {{1, 1, 1, a}, {1, 1, 1, a}, {1, 1, 1, a}, {1, 1, 1, a}};
  const GLfloat shaded[4][4] = {{1, 1, 1, a}, {0.5f, 1, 1, a}, {1, 0.5f, 1, a}, {1, 1, 0.5f, a}};
  switch (kind) {
    case kFlat:
      glShadeModel(GL_FLAT);
      Quad(x, y, kCell - 1, kCell - 1, white);
      break;
    case kSmooth:
      glShadeModel(GL_SMOOTH);
      Quad(x, y, kCell - 1, kCell - 1, shaded);
      break;
    case kPoint:
      glBegin(GL_POINTS);
      glColor4f(1, 1, 1, a);
      glVertex2f(x + 3.5f, y + 3.5f);
      glEnd();
      break;
    case kLine:
      glShadeModel(GL_SMOOTH);
      glBegin(GL_LINES);
      glColor4f(1, 1, 1, a);
      glVertex2f(GLfloat(x), y + 3.5f);
      glColor4f(0.5f, 1, 1, a);
      glVertex2f(GLfloat(x + kCell - 1), y + 3.5f);
      glEnd();
      break;
    case kPixels: {
      std::vector<GLfloat> image(4 * 4 * 4);
      for (size_t i = 0; i < image.size(); i += 4)
        image[i] = image[i + 1] = image[i + 2] = 1, image[i + 3] = a;
      glRasterPos2i(x + 1, y + 1);
      glDrawPixels(4, 4, GL_RGBA, GL_FLOAT, image.data());
      break;
    }
  }
}

// The ramp: alpha runs from `first` steps at the window's left edge by half
// a step a column, so each column's centre lies a quarter step from the
// nearest half step, clear of any interpolation's error.
void DrawRamp(double first) {
  const GLfloat left = GLfloat(first / 255.0), right = GLfloat((first + kWidth * 0.5) / 255.0);
  glShadeModel(GL_SMOOTH);
  const GLfloat rgba[4][4] = {{1, 1, 1, left}, {1, 1, 1, right}, {1, 1, 1, right}, {1, 1, 1, left}};
  Quad(0, kRampY, kWidth, kRampRows, rgba);
}

TEST_P(AlphaReference, RoundedFragmentsAgainstTheRoundedReference) {
  if (OnChip()) {
    PlatformSiS6326ClearViolations();
  }
  const size_t recordStart = OnChip() ? PlatformSiS6326Drawn(nullptr, 0) : 0;
  std::vector<GLubyte> rgba(size_t(kWidth) * kHeight * 4);
  for (const Reference &ref : kReferences) {
    const long refStep = long(floor(ref.steps + 0.5));
    const double offsets[3] = {-0.3, 0.0, 0.3};
    const Relation relations[3] = {ref.below, Relation::kEqual, ref.above};
    const double rampFirst = floor(ref.steps) - kWidth / 4;
    for (GLenum func : kFunctions) {
      glAlphaFunc(func, GLfloat(ref.steps / 255.0));
      glClear(GL_COLOR_BUFFER_BIT);
      for (int row = 0; row < 3; row++)
        for (int kind = 0; kind < kKinds; kind++)
          DrawCell(kind, row, GLfloat((ref.steps + offsets[row]) / 255.0));
      DrawRamp(rampFirst);
      glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      const auto drawn = [&](int x, int y) {
        const GLubyte *p = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
        return p[0] != 0 || p[1] != 0 || p[2] != 0;
      };
      const std::string where = "reference " + std::to_string(ref.steps) + "/255 under " +
                                kFunctionNames[func - GL_NEVER];
      for (int row = 0; row < 3; row++)
        for (int kind = 0; kind < kKinds; kind++)
          EXPECT_EQ(drawn(CellX(kind) + 3, CellY(row) + 3), Passes(func, relations[row]))
              << where << ": " << kKindNames[kind] << " with alpha "
              << ref.steps + offsets[row] << "/255";
      for (int x = 0; x < kWidth; x++) {
        const double alpha = rampFirst + 0.5 * (x + 0.5);
        const bool pass = Passes(func, Compare(long(floor(alpha + 0.5)), refStep));
        for (int y = kRampY + 1; y < kRampY + kRampRows - 1; y++)
          EXPECT_EQ(drawn(x, y), pass) << where << ": the ramp's alpha " << alpha
                                       << "/255 at column " << x << ", row " << y;
      }
    }
  }
  if (OnChip()) {
    SiS6326Violation v[1] = {};
    EXPECT_EQ(PlatformSiS6326Violations(v, 1), 0u) << v[0].rule << ": " << v[0].what;
    const uint32_t primitives = kChipTriangles | kChipLines | kChipPoints;
    EXPECT_EQ(ChipKindsDrawn(recordStart) & primitives, primitives)
        << "the chip drew triangles, points and lines";
  }
}

std::string SettingName(const testing::TestParamInfo<Setting> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Devices, AlphaReference, testing::ValuesIn(kSettings), SettingName);

}  // namespace
