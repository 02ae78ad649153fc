// GLUT programs of our own, each run as a user runs it on every device (the
// SiS 6326 device, the software-only device, and the software-only device's
// generic path, the reference), its frames checked against what it must
// show and against the reference's frames.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/glut_run.h"

namespace {

struct Device {
  const char *name;
  bool soft;
  bool generic;  // __GL_DISABLE_FASTPATH=1
};

constexpr Device kSiS = {"sis", false, false};
constexpr Device kSoft = {"soft", true, false};
constexpr Device kReference = {"reference", true, true};
constexpr Device kDevices[] = {kSiS, kSoft, kReference};

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0;

std::string ProgramPath(const char *name) { return std::string(VLX_GLUT_PROGRAM_DIR) + "/glut_" + name; }

// A file holding the input script, one a script for the whole process, so
// that runs of the same program with the same script are the same run.
std::string EventsFile(const char *text) {
  struct Folder {
    std::string path;
    std::vector<std::string> files;
    Folder() {
      char pattern[] = "/tmp/vlx_glut_events_XXXXXX";
      if (mkdtemp(pattern)) path = pattern;
    }
    ~Folder() {
      for (const std::string &file : files) unlink(file.c_str());
      rmdir(path.c_str());
    }
  };
  static Folder folder;
  static std::map<std::string, std::string> scripts;
  auto found = scripts.find(text);
  if (found != scripts.end()) return found->second;
  const std::string path = folder.path + "/events" + std::to_string(scripts.size()) + ".txt";
  if (FILE *file = fopen(path.c_str(), "w")) {
    fputs(text, file);
    fclose(file);
  }
  folder.files.push_back(path);
  return scripts[text] = path;
}

// One run of a program on a device with the variables given; each distinct
// run happens once in the process, as several tests read it.
const GlutRun &RunOnce(const char *program, const Device &device,
                   std::map<std::string, std::string> environment = {}) {
  static std::map<std::string, std::unique_ptr<GlutRun>> runs;
  std::string key = std::string(program) + "/" + device.name;
  for (const auto &[name, value] : environment) key += " " + name + "=" + value;
  auto found = runs.find(key);
  if (found != runs.end()) return *found->second;
  GlutRunRequest request;
  request.program = ProgramPath(program);
  request.environment = std::move(environment);
  if (device.soft) request.environment["VLX_GL_DRIVER"] = VLX_SOFT_DRIVER_PATH;
  if (device.generic) request.environment["__GL_DISABLE_FASTPATH"] = "1";
  return *(runs[key] = RunGlutProgram(request));
}

// The pixels of the picture inside [x0, x1) x [y0, y1) (rows from the top)
// that are not `background`, and their bounding box.
struct Ink {
  int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

Ink InkIn(const GlutPicture &p, int x0, int y0, int x1, int y1, uint32_t background = kBlack) {
  Ink ink;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      if (p.At(x, y) == background) continue;
      ink.count++;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

std::string Hex(uint32_t rgb) {
  char text[16];
  snprintf(text, sizeof text, "0x%06X", rgb);
  return text;
}

class Pictures : public testing::TestWithParam<Device> {};

// ---- An animation by the idle callback and a timer --------------------------------

TEST_P(Pictures, AnimationMovesEachFrameAndFlipsOnTheTimersFrames) {
  const GlutRun &run = RunOnce("anim", GetParam(), {{"VLX_GLUT_FRAMES", "12"}});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ostringstream expected;
  for (int f = 0; f < 12; f++) {
    // The timer is due every 100 ms: at the 20 ms clock's frames 5 and 10.
    const int flips = f / 5;
    expected << "display " << f << " elapsed " << 20 * f << " steps " << f + 1 << " flips " << flips
             << "\n";
    const GlutPicture p = run.Frame(1, f);
    ASSERT_TRUE(p.Loaded()) << "frame " << f;
    ASSERT_EQ(p.width, 64);
    const int x = 4 * (f + 1) % 56;
    const Ink ink = InkIn(p, 0, 0, 64, 64);
    EXPECT_EQ(ink.count, 64) << "frame " << f;
    EXPECT_EQ(ink.left, x) << "frame " << f;
    EXPECT_EQ(ink.top, 64 - 36) << "frame " << f;
    EXPECT_EQ(Hex(p.At(x + 4, 31)), Hex(flips % 2 ? kGreen : kRed)) << "frame " << f;
  }
  EXPECT_EQ(run.out, expected.str());
  EXPECT_EQ(run.FrameFiles().size(), 12u);
}

TEST_P(Pictures, AnimationTimersFollowTheClockStep) {
  const GlutRun &run = RunOnce("anim", GetParam(), {{"VLX_GLUT_FRAMES", "3"}, {"VLX_GLUT_CLOCK", "50"}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "display 0 elapsed 0 steps 1 flips 0\n"
            "display 1 elapsed 50 steps 2 flips 0\n"
            "display 2 elapsed 100 steps 3 flips 1\n");
}

TEST_P(Pictures, AnimationRunsOnTheRealClockToo) {
  const GlutRun &run = RunOnce("anim", GetParam(), {{"VLX_GLUT_FRAMES", "4"}, {"VLX_GLUT_CLOCK", "real"}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.FrameFiles().size(), 4u);
  // Times never run backwards.
  std::istringstream lines(run.out);
  int frame, elapsed, steps, flips, last = -1;
  std::string word;
  while (lines >> word >> frame >> word >> elapsed >> word >> steps >> word >> flips) {
    EXPECT_GE(elapsed, last);
    last = elapsed;
  }
  EXPECT_GE(last, 0) << run.out;
}

// ---- State changed by keys and a pop-up menu ----------------------------------------

constexpr char kMenuKeysEvents[] =
    "2 key w\n"
    "4 key w\n"
    "5 menu right Colour/Green\n"
    "7 special right\n"
    "8 menu right #2   # the second item of the menu: Wire\n"
    "9 key +\n"
    "10 mouse right down 5 5\n";

TEST_P(Pictures, KeysAndMenuChangeWhatIsDrawn) {
  const GlutRun &run = RunOnce("menu_keys", GetParam(),
                           {{"VLX_GLUT_FRAMES", "12"}, {"VLX_GLUT_EVENTS", EventsFile(kMenuKeysEvents)}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "key 119 modifiers 0\n"
            "key 119 modifiers 0\n"
            "menu status 1\n"
            "menu status 0\n"
            "menu 1 value 2 window 1\n"
            "special 102\n"
            "menu status 1\n"
            "menu status 0\n"
            "menu 2 value 10 window 1\n"
            "key 43 modifiers 0\n"
            "menu status 1\n"
            "menu status 0\n");
  // Frames only where something changed; the last press popped the menu up
  // and down without a choice.
  EXPECT_EQ(run.FrameFiles(),
            (std::vector<std::string>{"window1-00000.png", "window1-00002.png", "window1-00004.png",
                                      "window1-00005.png", "window1-00007.png", "window1-00008.png",
                                      "window1-00009.png"}));
  // 16 pixels a unit: the unit cube covers 16 x 16 pixels about the centre
  // (moved 8 pixels right by the arrow key), the grown one 24 x 24.
  struct Expected {
    int frame;
    uint32_t colour;
    bool wire;
    int centre, side;
  };
  const Expected kFrames[] = {{0, kRed, false, 32, 16},  {2, kRed, true, 32, 16},
                              {4, kRed, false, 32, 16},  {5, kGreen, false, 32, 16},
                              {7, kGreen, false, 40, 16}, {8, kGreen, true, 40, 16},
                              {9, kGreen, true, 40, 24}};
  for (const Expected &e : kFrames) {
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    const GlutPicture p = run.Frame(1, e.frame);
    ASSERT_TRUE(p.Loaded());
    const Ink ink = InkIn(p, 0, 0, 64, 64);
    EXPECT_NEAR(ink.left, e.centre - e.side / 2, 1);
    EXPECT_NEAR(ink.right, e.centre + e.side / 2 - 1, 1);
    EXPECT_NEAR(ink.top, 32 - e.side / 2, 1);
    EXPECT_EQ(Hex(p.At(e.centre, 32)), Hex(e.wire ? kBlack : e.colour));
    EXPECT_EQ(Hex(p.At(ink.left, 32)), Hex(e.colour));
    if (e.wire)
      EXPECT_LT(ink.count, e.side * 4 + 8);
    else
      EXPECT_EQ(ink.count, e.side * e.side);
  }
}

// ---- Text in every font ------------------------------------------------------------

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

// ---- Every shape, solid and wire ----------------------------------------------------

struct ShapeExtent {
  const char *name;
  double left, right, bottom, top;  // seen along -z, in the shape's units
};

// Ten pixels a unit about each cell's centre.
constexpr double kPhi = 1.6180339887;
const ShapeExtent kShapes[] = {
    {"sphere", -1, 1, -1, 1},
    {"cube", -0.75, 0.75, -0.75, 0.75},
    {"cone", -1, 1, -1, 1},
    {"torus", -1, 1, -1, 1},
    {"tetrahedron", -1, 1, -1, 1},
    {"octahedron", -1, 1, -1, 1},
    {"dodecahedron", -kPhi, kPhi, -kPhi, kPhi},
    {"icosahedron", -0.8507, 0.8507, -0.8507, 0.8507},
    // Half size: from the handle (x -3) to the spout's lip (x 3.434), from
    // the bottom (0) to the knob (3.15) less half the height of 3.
    {"teapot", -1.5, 1.717, -0.75, 0.825},
};

TEST_P(Pictures, EveryShapeSolidAndWireFillsItsExtent) {
  const GlutRun &run = RunOnce("shapes", GetParam());
  ASSERT_EQ(run.status, 0) << run.err;
  const GlutPicture p = run.Frame(1, 0);
  ASSERT_TRUE(p.Loaded());
  ASSERT_EQ(p.width, 9 * 40);
  for (int column = 0; column < 9; column++) {
    const ShapeExtent &s = kShapes[column];
    for (int row = 0; row < 2; row++) {
      SCOPED_TRACE(std::string(s.name) + (row == 0 ? " solid" : " wire"));
      const Ink ink = InkIn(p, column * 40, row * 40, column * 40 + 40, row * 40 + 40);
      ASSERT_GT(ink.count, 0);
      const double centreX = column * 40 + 20, centreY = row * 40 + 20;
      // Polygons stand in for curves: their extents may fall a pixel short.
      EXPECT_NEAR(ink.left, centreX + 10 * s.left, 1.5);
      EXPECT_NEAR(ink.right + 1, centreX + 10 * s.right, 1.5);
      EXPECT_NEAR(ink.top, centreY - 10 * s.top, 1.5);
      EXPECT_NEAR(ink.bottom + 1, centreY - 10 * s.bottom, 1.5);
      if (row == 0) {
        // Solid and lit: no hole in the middle of the sphere, cube and the
        // regular solids; the torus has its hole.
        const uint32_t middle = p.At(int(centreX), int(centreY));
        if (strcmp(s.name, "torus") == 0) {
          EXPECT_EQ(Hex(middle), Hex(kBlack));
        } else if (strcmp(s.name, "teapot") != 0) {
          EXPECT_NE(Hex(middle), Hex(kBlack));
        }
      }
    }
    // The wire form is the solid's outline and inner edges, less ink (but
    // for the teapot, whose mesh is as fine as the pixels at this size).
    const Ink solid = InkIn(p, column * 40, 0, column * 40 + 40, 40);
    const Ink wire = InkIn(p, column * 40, 40, column * 40 + 40, 80);
    if (strcmp(s.name, "teapot") != 0) {
      EXPECT_LT(wire.count, solid.count) << s.name;
    }
  }
}

// ---- A sub-window and reshapes -------------------------------------------------------

// The user makes the main window larger; the sub-window hides itself at 'h'
// and the main window shows it again at 's'.
constexpr char kSubWindowEvents[] = "2 reshape 128 80\n4 @2 key h\n6 key s\n";
// The user resizes and moves the window, then the program resizes it.
constexpr char kReshapeEvents[] = "2 reshape 100 50\n4 position 200 100\n5 key r\n";

TEST_P(Pictures, SubWindowFollowsItsParentsReshapeAndHides) {
  const GlutRun &run = RunOnce("subwindow", GetParam(),
                           {{"VLX_GLUT_FRAMES", "8"}, {"VLX_GLUT_EVENTS", EventsFile(kSubWindowEvents)}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "main reshape 96x64\n"
            "main display: sub 2 at 56,8 size 32x24 parent 1; main 1 size 96x64 children 1\n"
            "main reshape 128x80\n"
            "main display: sub 2 at 88,8 size 32x24 parent 1; main 1 size 128x80 children 1\n"
            "main display: sub 2 at 88,8 size 32x24 parent 1; main 1 size 128x80 children 1\n");
  struct Expected {
    int frame, width, height, subX;  // subX -1: hidden
  };
  for (const Expected &e : {Expected{0, 96, 64, 56}, Expected{2, 128, 80, 88}, Expected{4, 128, 80, -1}}) {
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    const GlutPicture p = run.Frame(1, e.frame);
    ASSERT_TRUE(p.Loaded());
    EXPECT_EQ(p.width, e.width);
    EXPECT_EQ(p.height, e.height);
    // The parent's picture shows the sub-window over it, blue on red.
    const Ink blue = InkIn(p, 0, 0, p.width, p.height, kRed);
    if (e.subX < 0) {
      EXPECT_EQ(blue.count, 0);
      continue;
    }
    EXPECT_EQ(blue.count, 32 * 24);
    EXPECT_EQ(blue.left, e.subX);
    EXPECT_EQ(blue.top, 8);
    EXPECT_EQ(Hex(p.At(e.subX, 8)), Hex(kBlue));
  }
  // The sub-window's own pictures: when first shown and shown again.
  for (int frame : {0, 6}) {
    const GlutPicture sub = run.Frame(2, frame);
    ASSERT_TRUE(sub.Loaded()) << frame;
    EXPECT_EQ(sub.width, 32);
    EXPECT_EQ(InkIn(sub, 0, 0, 32, 24, kBlue).count, 0) << frame;
  }
}

TEST_P(Pictures, WindowsWithoutAReshapeCallbackDrawOverTheirWholeSize) {
  const GlutRun &run = RunOnce("reshape", GetParam(),
                           {{"VLX_GLUT_FRAMES", "8"}, {"VLX_GLUT_EVENTS", EventsFile(kReshapeEvents)}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "display 64x48 at 100,50 viewport 0 0 64 48\n"
            "display 100x50 at 100,50 viewport 0 0 100 50\n"
            "display 100x50 at 200,100 viewport 0 0 100 50\n"
            "display 40x30 at 200,100 viewport 0 0 40 30\n");
  struct Expected {
    int frame, width, height;
  };
  for (const Expected &e : {Expected{0, 64, 48}, Expected{2, 100, 50}, Expected{4, 100, 50},
                            Expected{5, 40, 30}}) {
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    const GlutPicture p = run.Frame(1, e.frame);
    ASSERT_TRUE(p.Loaded());
    EXPECT_EQ(p.width, e.width);
    EXPECT_EQ(p.height, e.height);
    // The triangle covers the lower left half of the window, to its corners.
    EXPECT_EQ(Hex(p.At(0, e.height - 1)), Hex(kGreen));
    EXPECT_EQ(Hex(p.At(e.width - 2, e.height - 1)), Hex(kGreen));
    EXPECT_EQ(Hex(p.At(0, 1)), Hex(kGreen));
    EXPECT_EQ(Hex(p.At(e.width - 1, 0)), Hex(kBlue));
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, Pictures, testing::ValuesIn(kDevices),
                         [](const testing::TestParamInfo<Device> &info) { return std::string(info.param.name); });

// ---- The devices against the reference ---------------------------------------------

struct Agreement {
  const char *program;
  const char *events;
  int frames;
  int window, frame;
  int tolerance;   // in each channel
  int outliers;    // pixels allowed past it
};

// Flat colours, bitmaps and rectangles agree exactly; lit, smooth shapes
// within a step of the 5-6-5 display's channels (the chip's colour
// interpolation truncates where the software rounds); lines and polygon
// edges may take a pixel here and there on the chip (its rules are its own).
const Agreement kAgreements[] = {
    {"anim", "", 12, 1, 7, 0, 0},
    {"menu_keys", kMenuKeysEvents, 12, 1, 9, 0, 8},
    {"fonts", "", 1, 1, 0, 0, 40},
    {"shapes", "", 1, 1, 0, 8, 120},
    {"subwindow", kSubWindowEvents, 8, 1, 2, 0, 0},
    {"reshape", kReshapeEvents, 8, 1, 5, 0, 4},
};

class AgainstReference : public testing::TestWithParam<Agreement> {};

TEST_P(AgainstReference, DevicesAgreeWithTheGenericPath) {
  const Agreement &a = GetParam();
  std::map<std::string, std::string> environment = {{"VLX_GLUT_FRAMES", std::to_string(a.frames)}};
  if (*a.events) environment["VLX_GLUT_EVENTS"] = EventsFile(a.events);
  const GlutPicture reference = RunOnce(a.program, kReference, environment).Frame(a.window, a.frame);
  ASSERT_TRUE(reference.Loaded());
  for (const Device &device : {kSoft, kSiS}) {
    SCOPED_TRACE(device.name);
    const GlutRun &run = RunOnce(a.program, device, environment);
    const GlutPicture p = run.Frame(a.window, a.frame);
    ASSERT_TRUE(p.Loaded()) << run.err;
    const GlutPictureDifference d = ComparePictures(p, reference, a.tolerance);
    EXPECT_LE(d.pixels, device.soft ? 0 : a.outliers) << "largest difference " << d.largest;
    EXPECT_GE(d.pixels, 0) << "sizes differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, AgainstReference, testing::ValuesIn(kAgreements),
                         [](const testing::TestParamInfo<Agreement> &info) {
                           return std::string(info.param.program);
                         });

// ---- Runs repeat exactly -------------------------------------------------------------

TEST(GlutRuns, TheSameRunGivesTheSamePicturesAndOutput) {
  GlutRunRequest request;
  request.program = ProgramPath("anim");
  request.environment = {{"VLX_GLUT_FRAMES", "6"}};
  const auto first = RunGlutProgram(request), second = RunGlutProgram(request);
  ASSERT_EQ(first->status, 0) << first->err;
  ASSERT_EQ(second->status, 0) << second->err;
  EXPECT_EQ(first->out, second->out);
  for (int f = 0; f < 6; f++) {
    const GlutPictureDifference d = ComparePictures(first->Frame(1, f), second->Frame(1, f), 0);
    EXPECT_EQ(d.pixels, 0) << "frame " << f;
  }
}

// ---- Colour index --------------------------------------------------------------------

TEST(GlutColourIndex, TheColourMapShowsOnAnEightBitDisplay) {
  const GlutRun &run = RunOnce("color_index", kSoft, {{"VLX_GLUT_DISPLAY", "8"}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "rgba 0 colormap 256 index 2 green 1.0\n");
  const GlutPicture p = run.Frame(1, 0);
  ASSERT_TRUE(p.Loaded());
  EXPECT_EQ(Hex(p.At(5, 10)), Hex(kRed));
  EXPECT_EQ(Hex(p.At(15, 10)), Hex(kGreen));
  EXPECT_EQ(Hex(p.At(25, 10)), Hex(kBlue));
  EXPECT_EQ(Hex(p.At(35, 10)), Hex(0x333333));
  // The generic path draws the same.
  const GlutPicture reference = RunOnce("color_index", kReference, {{"VLX_GLUT_DISPLAY", "8"}}).Frame(1, 0);
  EXPECT_EQ(ComparePictures(p, reference, 0).pixels, 0);
}

// Where no format has colour index (the SiS device, or a deeper display),
// GLUT refuses the window as it refuses a visual it cannot find.
TEST(GlutColourIndex, WithoutAnIndexFormatTheProgramEndsWithGlutsError) {
  for (const auto &[device, display] : {std::pair{kSiS, "8"}, std::pair{kSiS, "16"}, std::pair{kSoft, "16"}}) {
    SCOPED_TRACE(std::string(device.name) + " display " + display);
    const GlutRun &run = RunOnce("color_index", device, {{"VLX_GLUT_DISPLAY", display}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.signal, 0);
    EXPECT_NE(run.err.find("GLUT: Fatal Error in glut_color_index: visual with necessary capabilities not found."),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.FrameFiles().empty());
  }
}

}  // namespace
