/* Text in every font, in a single-buffered window: a line of each bitmap
   font, then "H" and "O" in both stroke fonts, large. Prints where each
   line is and the widths the fonts report, for the test to check the
   picture against. */
#include <GL/glut.h>
#include <stdio.h>

enum { WIDTH = 240, HEIGHT = 240, LEFT = 4 };

static const char kText[] = "Hello, GLUT!";

struct Font {
  const char *name;
  void *font;
  int gap;  /* from the line above's baseline to this one's: 6 pixels more than the font's height */
};

static void Line(const struct Font *f, int baseline) {
  glRasterPos2i(LEFT, baseline);
  for (const char *c = kText; *c; c++) glutBitmapCharacter(f->font, *c);
  printf("bitmap %s baseline %d gap %d left %d length %d width_H %d width_i %d\n", f->name, baseline,
         f->gap, LEFT, glutBitmapLength(f->font, (const unsigned char *)kText),
         glutBitmapWidth(f->font, 'H'), glutBitmapWidth(f->font, 'i'));
}

static void Strokes(const char *name, void *font, int x, int y) {
  glPushMatrix();
  glTranslatef((GLfloat)x, (GLfloat)y, 0.0f);
  glScalef(0.25f, 0.25f, 1.0f);
  glutStrokeCharacter(font, 'H');
  glutStrokeCharacter(font, 'O');
  glPopMatrix();
  printf("stroke %s x %d y %d scale 0.25 width_H %d width_i %d length_HO %d length_iii %d\n",
         name, x, y, glutStrokeWidth(font, 'H'), glutStrokeWidth(font, 'i'),
         glutStrokeLength(font, (const unsigned char *)"HO"),
         glutStrokeLength(font, (const unsigned char *)"iii"));
}

static void Display(void) {
  static const struct Font kFonts[] = {
      {"8x13", GLUT_BITMAP_8_BY_13, 18},           {"9x15", GLUT_BITMAP_9_BY_15, 21},
      {"times10", GLUT_BITMAP_TIMES_ROMAN_10, 19}, {"times24", GLUT_BITMAP_TIMES_ROMAN_24, 34},
      {"helvetica10", GLUT_BITMAP_HELVETICA_10, 19}, {"helvetica12", GLUT_BITMAP_HELVETICA_12, 21},
      {"helvetica18", GLUT_BITMAP_HELVETICA_18, 28}};
  glClearColor(0.0f, 0.0f, 0.2f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1.0f, 1.0f, 1.0f);
  int baseline = HEIGHT;
  for (unsigned i = 0; i < sizeof kFonts / sizeof kFonts[0]; i++) {
    baseline -= kFonts[i].gap;
    Line(&kFonts[i], baseline);
  }
  Strokes("roman", GLUT_STROKE_ROMAN, LEFT, 10);
  Strokes("mono", GLUT_STROKE_MONO_ROMAN, WIDTH / 2, 10);
  glFlush();
}

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
  glutInitWindowSize(WIDTH, HEIGHT);
  glutCreateWindow("fonts");
  glMatrixMode(GL_PROJECTION);
  gluOrtho2D(0, WIDTH, 0, HEIGHT);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_DITHER);
  glutDisplayFunc(Display);
  glutMainLoop();
  return 0;
}
