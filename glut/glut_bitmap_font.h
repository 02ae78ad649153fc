// The bitmap fonts' records, filled by the table that the build generates
// from the X fonts (glut/tables/make_bitmap_fonts.py).
#pragma once

// A glyph as glBitmap draws it; `bits` is an offset into the font's bytes.
struct GlutBitmapGlyph {
  int width, height;
  int xorig, yorig;  // the origin within the bitmap
  int advance;       // to the next character's origin
  int bits;
  bool present;
};

struct GlutBitmapFont {
  const char *name;
  int height;                      // the font's line height
  const GlutBitmapGlyph *glyphs;   // codes 0 to 255
  const unsigned char *bits;
};

// In the order of GlutBitmapFontId.
extern const GlutBitmapFont kGlutBitmapFonts[7];

enum GlutBitmapFontId {
  kGlut8By13, kGlut9By15, kGlutTimesRoman10, kGlutTimesRoman24, kGlutHelvetica10,
  kGlutHelvetica12, kGlutHelvetica18
};
