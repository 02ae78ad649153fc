// glutSwapBuffers: shows the back buffer and keeps the frame's picture.
#include "glut/glut_colormap.h"
#include "glut/glut_frames.h"
#include "glut/glut_state.h"

extern "C" void glutSwapBuffers(void) {
  GlutWindow &window = GlutRequireWindow("glutSwapBuffers");
  GlutRealizeColormap(window);
  // Single-buffered windows keep their picture after the display callback.
  if (!(window.format.dwFlags & PFD_DOUBLEBUFFER)) return glFlush();
  SwapBuffers(window.dc);
  GlutWriteFrame(window);
}
