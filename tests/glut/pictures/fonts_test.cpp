// Text in every font: each bitmap font's line where the program put it and
// as long as the font says, real glyphs (an 'H' is two stems and a bar),
// and the stroke fonts' glyphs, heights and advances.
#include <string.h>

#include <sstream>
#include <string>
#include <map>
#include <vector>

#include "tests/glut/pictures/glut_pictures.h"

namespace glut_pictures {
namespace {

struct Line {
  std::string font;
  int baseline, gap, left, length, widthH, widthI;
};

// The rows of a line: its glyphs reach no higher than 6 pixels short of its
// gap to the line above, and no lower than 6 below its baseline.
void LineRows(const GlutPicture &p, const Line &l, int *top, int *bottom) {
  const int baselineRow = p.height - 1 - l.baseline;
  *top = baselineRow - l.gap + 6, *bottom = baselineRow + 6;
}

std::vector<Line> BitmapLines(const std::string &out) {
  std::vector<Line> lines;
  std::istringstream in(out);
  std::string word;
  while (in >> word) {
    if (word != "bitmap") continue;
    Line l;
    in >> l.font >> word >> l.baseline >> word >> l.gap >> word >> l.left >> word >> l.length >> word >>
        l.widthH >> word >> l.widthI;
    lines.push_back(l);
  }
  return lines;
}

TEST_P(Pictures, EveryBitmapFontDrawsItsLineWhereAndAsLongAsItSays) {
  const GlutRun &run = RunOnce("fonts", GetParam());
  ASSERT_EQ(run.status, 0) << run.err;
  const GlutPicture p = run.Frame(1, 0);
  ASSERT_TRUE(p.Loaded());
  const uint32_t background = p.At(p.width - 1, 0);  // the clear colour
  const std::vector<Line> lines = BitmapLines(run.out);
  ASSERT_EQ(lines.size(), 7u) << run.out;
  // The fixed fonts' cells; the proportional fonts' 'M' is wider than 'i'.
  EXPECT_EQ(lines[0].font, "8x13");
  EXPECT_EQ(lines[0].length, 12 * 8);
  EXPECT_EQ(lines[1].font, "9x15");
  EXPECT_EQ(lines[1].length, 12 * 9);
  for (const Line &l : lines) {
    SCOPED_TRACE(l.font);
    if (l.font[0] != '8' && l.font[0] != '9') {
      EXPECT_GT(l.widthH, 2 * l.widthI);
    }
    // The line's ink: from the raster position to its length.
    int top, bottom;
    LineRows(p, l, &top, &bottom);
    const Ink ink = InkIn(p, 0, top, p.width, bottom, background);
    EXPECT_GT(ink.count, 12 * 5);
    EXPECT_GE(ink.left, l.left);
    EXPECT_LE(ink.left, l.left + 2);
    EXPECT_LT(ink.right, l.left + l.length);
    EXPECT_GE(ink.right, l.left + l.length - l.widthH);
  }
}

// Each line's first glyph is 'H': two upright strokes joined by a bar. Read
// in its line's first cell, that is columns of ink as tall as the glyph at
// its left and right, and a row of ink joining them.
TEST_P(Pictures, BitmapGlyphsAreRealGlyphs) {
  const GlutRun &run = RunOnce("fonts", GetParam());
  ASSERT_EQ(run.status, 0) << run.err;
  const GlutPicture p = run.Frame(1, 0);
  ASSERT_TRUE(p.Loaded());
  const uint32_t background = p.At(p.width - 1, 0);  // the clear colour
  for (const Line &l : BitmapLines(run.out)) {
    SCOPED_TRACE(l.font);
    int top, bottom;
    LineRows(p, l, &top, &bottom);
    const Ink h = InkIn(p, l.left, top, l.left + l.widthH, bottom, background);
    ASSERT_GT(h.count, 0);
    const int height = h.bottom - h.top + 1;
    std::vector<int> tall;
    for (int x = h.left; x <= h.right; x++) {
      int run = 0;
      for (int y = h.top; y <= h.bottom; y++) run += p.At(x, y) != background;
      if (run == height) tall.push_back(x);
    }
    EXPECT_GE(height, 7);
    ASSERT_GE(tall.size(), 2u);
    EXPECT_GE(tall.back() - tall.front(), 3);
    bool bar = false;
    for (int y = h.top + 1; y < h.bottom && !bar; y++) {
      bar = true;
      for (int x = tall.front(); x <= tall.back(); x++) bar = bar && p.At(x, y) != background;
    }
    EXPECT_TRUE(bar);
  }
}

TEST_P(Pictures, StrokeFontsDrawTheirGlyphsAndAdvanceByTheirWidths) {
  const GlutRun &run = RunOnce("fonts", GetParam());
  ASSERT_EQ(run.status, 0) << run.err;
  const GlutPicture p = run.Frame(1, 0);
  ASSERT_TRUE(p.Loaded());
  const uint32_t background = p.At(p.width - 1, 0);  // the clear colour
  std::istringstream in(run.out);
  std::string word, font;
  int x, y, widthH, widthI, lengthHO, lengthIII, found = 0;
  float scale;
  std::map<std::string, int> widthsI, lengthsIII;
  while (in >> word) {
    if (word != "stroke") continue;
    in >> font >> word >> x >> word >> y >> word >> scale >> word >> widthH >> word >> widthI >> word >>
        lengthHO >> word >> lengthIII;
    SCOPED_TRACE(font);
    found++;
    widthsI[font] = widthI, lengthsIII[font] = lengthIII;
    EXPECT_EQ(lengthHO, 2 * widthH);
    // 'H' and 'O' side by side: ink from the origin to the end of the
    // 'O', 100 units (capital height) tall above the baseline.
    const int baselineRow = p.height - 1 - y;
    const Ink ink = InkIn(p, x, baselineRow - 40, x + int(lengthHO * scale) + 2, baselineRow + 2, background);
    EXPECT_NEAR(ink.bottom, baselineRow, 1);
    EXPECT_NEAR(ink.bottom - ink.top, 100 * scale, 2);
    EXPECT_LE(ink.right, x + lengthHO * scale + 1);
    EXPECT_GT(ink.right, x + widthH * scale);
    // The 'O' is a ring: its centre is empty, ink left and right of it.
    const int centreX = x + int(widthH * scale * 1.5f), centreY = baselineRow - int(50 * scale);
    EXPECT_EQ(InkIn(p, centreX - 3, centreY - 3, centreX + 4, centreY + 4, background).count, 0);
    EXPECT_GT(InkIn(p, centreX - 12, centreY, centreX - 3, centreY + 1, background).count, 0);
    EXPECT_GT(InkIn(p, centreX + 4, centreY, centreX + 13, centreY + 1, background).count, 0);
  }
  EXPECT_EQ(found, 2) << run.out;
  // Mono Roman: 104.76 units a character; Roman's 'i' is narrower.
  EXPECT_EQ(widthsI["mono"], 105);
  EXPECT_EQ(lengthsIII["mono"], 314);
  EXPECT_LT(widthsI["roman"], 60);
}

}  // namespace
}  // namespace glut_pictures
