/* An animation: the idle callback moves a square one step a frame, a timer
   flips its colour every 100 ms and sets itself again. Each display prints
   the frame's state for the test to read. */
#include <GL/glut.h>
#include <stdio.h>

enum { SIZE = 64, SQUARE = 8, STEP = 4 };

static int steps, flips, displays;

static void Display(void) {
  const int x = (steps * STEP) % (SIZE - SQUARE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (flips % 2 == 0)
    glColor3f(1.0f, 0.0f, 0.0f);
  else
    glColor3f(0.0f, 1.0f, 0.0f);
  glRecti(x, 28, x + SQUARE, 28 + SQUARE);
  glutSwapBuffers();
  printf("display %d elapsed %d steps %d flips %d\n", displays++, glutGet(GLUT_ELAPSED_TIME), steps,
         flips);
}

static void Reshape(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, width, 0, height);
  glMatrixMode(GL_MODELVIEW);
}

static void Idle(void) {
  steps++;
  glutPostRedisplay();
}

static void Flip(int value) {
  flips++;
  glutTimerFunc(100, Flip, value + 1);
}

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutInitWindowSize(SIZE, SIZE);
  glutCreateWindow("anim");
  glDisable(GL_DITHER);
  glutDisplayFunc(Display);
  glutReshapeFunc(Reshape);
  glutIdleFunc(Idle);
  glutTimerFunc(100, Flip, 0);
  glutMainLoop();
  return 0;
}
