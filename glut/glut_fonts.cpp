// The font entries. A font is named by the address of one of the objects
// below, as GLUT's header makes it; any other pointer is no font.
#include "glut/glut_bitmap_font.h"
#include "glut/glut_error.h"
#include "glut/glut_state.h"
#include "glut/glut_stroke_font.h"

extern "C" {
// Only these variables' addresses name fonts: a font argument is compared against them and their
// values are not read.
void *glutStrokeRoman = nullptr;
void *glutStrokeMonoRoman = nullptr;
void *glutBitmap9By15 = nullptr;
void *glutBitmap8By13 = nullptr;
void *glutBitmapTimesRoman10 = nullptr;
void *glutBitmapTimesRoman24 = nullptr;
void *glutBitmapHelvetica10 = nullptr;
void *glutBitmapHelvetica12 = nullptr;
void *glutBitmapHelvetica18 = nullptr;
}

namespace {

// Maps a handle to its entry in kGlutBitmapFonts through its font id. Any other pointer gets a
// warning naming the entry point, and the caller then does nothing or returns 0.
const GlutBitmapFont *BitmapFont(void *font, const char *entry) {
  struct Named {
    void **handle;
    GlutBitmapFontId id;
  };
  static const Named kFonts[] = {
      {&glutBitmap8By13, kGlut8By13}, {&glutBitmap9By15, kGlut9By15},
      {&glutBitmapTimesRoman10, kGlutTimesRoman10}, {&glutBitmapTimesRoman24, kGlutTimesRoman24},
      {&glutBitmapHelvetica10, kGlutHelvetica10}, {&glutBitmapHelvetica12, kGlutHelvetica12},
      {&glutBitmapHelvetica18, kGlutHelvetica18}};
  for (const Named &n : kFonts)
    if (font == n.handle) return &kGlutBitmapFonts[n.id];
  GlutWarning("%s: %p is not a bitmap font.", entry, font);
  return nullptr;
}

const GlutStrokeFont *StrokeFont(void *font, const char *entry) {
  if (font == &glutStrokeRoman) return &kGlutStrokeFonts[0];
  if (font == &glutStrokeMonoRoman) return &kGlutStrokeFonts[1];
  GlutWarning("%s: %p is not a stroke font.", entry, font);
  return nullptr;
}

// Glyphs are indexed by character 0 to 255. A character out of range or without a glyph draws
// nothing, has width 0 and adds nothing to a length.
const GlutBitmapGlyph *BitmapGlyph(const GlutBitmapFont &font, int character) {
  if (character < 0 || character > 255 || !font.glyphs[character].present) return nullptr;
  return &font.glyphs[character];
}

const GlutStrokeGlyph *StrokeGlyph(const GlutStrokeFont &font, int character) {
  // Stroke glyphs cover firstCode through firstCode + codeCount - 1. If firstCode were 32,
  // character 65 would be glyph 33.
  if (character < font.firstCode || character >= font.firstCode + font.codeCount) return nullptr;
  return &font.glyphs[character - font.firstCode];
}

}  // namespace

extern "C" {

// Draws at the raster position and moves it on, leaving the pixel-store
// state as the program had it.
void glutBitmapCharacter(void *font, int character) {
  const GlutBitmapFont *f = BitmapFont(font, "glutBitmapCharacter");
  const GlutBitmapGlyph *glyph = f ? BitmapGlyph(*f, character) : nullptr;
  if (glyph == nullptr) return;
  // The program's pixel-store state is saved and then set to tightly packed,
  // most-significant-bit-first rows with alignment 1. The glyph bits are read as stored whatever
  // the program had set, and the pop restores its settings.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The bits start at the glyph's offset into the font's shared bit array. glBitmap moves the
  // raster position right by the advance.
  glBitmap(glyph->width, glyph->height, GLfloat(glyph->xorig), GLfloat(glyph->yorig),
           GLfloat(glyph->advance), 0.0f, f->bits + glyph->bits);
  glPopClientAttrib();
}

int glutBitmapWidth(void *font, int character) {
  const GlutBitmapFont *f = BitmapFont(font, "glutBitmapWidth");
  const GlutBitmapGlyph *glyph = f ? BitmapGlyph(*f, character) : nullptr;
  return glyph ? glyph->advance : 0;
}

int glutBitmapLength(void *font, const unsigned char *string) {
  const GlutBitmapFont *f = BitmapFont(font, "glutBitmapLength");
  if (f == nullptr || string == nullptr) return 0;
  int length = 0;
  for (; *string; string++)
    if (const GlutBitmapGlyph *glyph = BitmapGlyph(*f, *string)) length += glyph->advance;
  return length;
}

// Draws in the current modelview space, one unit a font unit, and moves the
// origin to the next character with a translation.
void glutStrokeCharacter(void *font, int character) {
  const GlutStrokeFont *f = StrokeFont(font, "glutStrokeCharacter");
  const GlutStrokeGlyph *glyph = f ? StrokeGlyph(*f, character) : nullptr;
  if (glyph == nullptr) return;
  // Each stroke run is drawn as one line strip through consecutive points of the font's point
  // array.
  for (int s = 0; s < glyph->strokeCount; s++) {
    const GlutStrokeRun &run = f->strokes[glyph->firstStroke + s];
    glBegin(GL_LINE_STRIP);
    for (int p = 0; p < run.count; p++) glVertex2f(f->points[run.first + p].x, f->points[run.first + p].y);
    glEnd();
  }
  // The translation changes the program's current matrix, so consecutive calls lay out a string.
  // Callers that want the matrix back must save it themselves.
  glTranslatef(glyph->advance, 0.0f, 0.0f);
}

int glutStrokeWidth(void *font, int character) {
  const GlutStrokeFont *f = StrokeFont(font, "glutStrokeWidth");
  const GlutStrokeGlyph *glyph = f ? StrokeGlyph(*f, character) : nullptr;
  // Rounds the float advance to the nearest integer, e.g. 104.76 gives 105.
  return glyph ? int(glyph->advance + 0.5f) : 0;
}

int glutStrokeLength(void *font, const unsigned char *string) {
  const GlutStrokeFont *f = StrokeFont(font, "glutStrokeLength");
  if (f == nullptr || string == nullptr) return 0;
  float length = 0.0f;
  for (; *string; string++)
    if (const GlutStrokeGlyph *glyph = StrokeGlyph(*f, *string)) length += glyph->advance;
  // Rounds once after summing, so three advances of 10.4 give 31 rather than 30.
  return int(length + 0.5f);
}

}  // extern "C"
