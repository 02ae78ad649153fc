/* A red window with a blue sub-window kept 8 pixels from its right and top
   edges by the main window's reshape callback. The 'h' key in the
   sub-window hides it; 's' in the main window shows it again. Prints what
   the toolkit reports of both windows. */
#include <GL/glut.h>
#include <stdio.h>

enum { SUB_WIDTH = 32, SUB_HEIGHT = 24, MARGIN = 8 };

static int mainWindow, subWindow;

static void Report(const char *when) {
  const int current = glutGetWindow();
  glutSetWindow(subWindow);
  printf("%s: sub %d at %d,%d size %dx%d parent %d; ", when, subWindow, glutGet(GLUT_WINDOW_X),
         glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT),
         glutGet(GLUT_WINDOW_PARENT));
  glutSetWindow(mainWindow);
  printf("main %d size %dx%d children %d\n", mainWindow, glutGet(GLUT_WINDOW_WIDTH),
         glutGet(GLUT_WINDOW_HEIGHT), glutGet(GLUT_WINDOW_NUM_CHILDREN));
  glutSetWindow(current);
}

static void MainDisplay(void) {
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
  Report("main display");
}

static void SubDisplay(void) {
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
}

static void MainReshape(int width, int height) {
  printf("main reshape %dx%d\n", width, height);
  glViewport(0, 0, width, height);
  glutSetWindow(subWindow);
  glutPositionWindow(width - SUB_WIDTH - MARGIN, MARGIN);
  glutSetWindow(mainWindow);
}

static void MainKeyboard(unsigned char key, int x, int y) {
  if (key != 's') return;
  glutSetWindow(subWindow);
  glutShowWindow();
}

static void SubKeyboard(unsigned char key, int x, int y) {
  if (key == 'h') glutHideWindow();
}

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutInitWindowSize(96, 64);
  mainWindow = glutCreateWindow("subwindow");
  glutDisplayFunc(MainDisplay);
  glutReshapeFunc(MainReshape);
  glutKeyboardFunc(MainKeyboard);
  subWindow = glutCreateSubWindow(mainWindow, MARGIN, MARGIN, SUB_WIDTH, SUB_HEIGHT);
  glutDisplayFunc(SubDisplay);
  glutKeyboardFunc(SubKeyboard);
  glutMainLoop();
  return 0;
}
