/* A window without a reshape callback: GLUT's own sets the viewport to the
   whole window, so the green triangle always spans it. The user resizes
   and moves the window; the 'r' key asks for a new size itself. Prints the
   size at each display. */
#include <GL/glut.h>
#include <stdio.h>

static void Display(void) {
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(0.0f, 1.0f, 0.0f);
  glBegin(GL_TRIANGLES);
  glVertex2f(-1.0f, -1.0f);
  glVertex2f(1.0f, -1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  glutSwapBuffers();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  printf("display %dx%d at %d,%d viewport %d %d %d %d\n", glutGet(GLUT_WINDOW_WIDTH),
         glutGet(GLUT_WINDOW_HEIGHT), glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), viewport[0],
         viewport[1], viewport[2], viewport[3]);
}

static void Keyboard(unsigned char key, int x, int y) {
  if (key == 'r') glutReshapeWindow(40, 30);
}

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutInitWindowPosition(100, 50);
  glutInitWindowSize(64, 48);
  glutCreateWindow("reshape");
  glDisable(GL_DITHER);
  glutDisplayFunc(Display);
  glutKeyboardFunc(Keyboard);
  glutMainLoop();
  return 0;
}
