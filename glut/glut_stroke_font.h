// The stroke fonts' records, filled by the table that the build generates
// from the Hershey font (glut/tables/make_stroke_fonts.py).
#pragma once

struct GlutStrokePoint {
  float x, y;
};

// A line strip: `count` points from `first`.
struct GlutStrokeRun {
  int first, count;
};

struct GlutStrokeGlyph {
  float advance;
  int firstStroke, strokeCount;
};

struct GlutStrokeFont {
  const char *name;
  int firstCode, codeCount;  // the glyphs stand for these characters
  const GlutStrokeGlyph *glyphs;
  const GlutStrokeRun *strokes;
  const GlutStrokePoint *points;
};

// Roman, then Mono Roman.
extern const GlutStrokeFont kGlutStrokeFonts[2];
