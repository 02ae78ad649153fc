/* A colour-index window: glutSetColor fills the colour map, three bars
   are drawn in indices 1, 2 and 3 over index 0. Needs a format with colour
   index: the software-only device on an 8-bit display. */
#include <GL/glut.h>
#include <stdio.h>

static void Display(void) {
  glClearIndex(0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  for (int i = 1; i <= 3; i++) {
    glIndexi(i);
    glRecti(10 * i - 10, 0, 10 * i, 20);
  }
  glFlush();
}

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_INDEX | GLUT_SINGLE);
  glutInitWindowSize(40, 20);
  glutCreateWindow("color_index");
  glutSetColor(0, 0.2f, 0.2f, 0.2f);
  glutSetColor(1, 1.0f, 0.0f, 0.0f);
  glutSetColor(2, 0.0f, 1.0f, 0.0f);
  glutSetColor(3, 0.0f, 0.0f, 1.0f);
  printf("rgba %d colormap %d index 2 green %.1f\n", glutGet(GLUT_WINDOW_RGBA),
         glutGet(GLUT_WINDOW_COLORMAP_SIZE), glutGetColor(2, GLUT_GREEN));
  glMatrixMode(GL_PROJECTION);
  gluOrtho2D(0, 40, 0, 20);
  glMatrixMode(GL_MODELVIEW);
  glutDisplayFunc(Display);
  glutMainLoop();
  return 0;
}
