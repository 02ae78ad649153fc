/* Draws one triangle through the driver, swaps, and reads the window back. */
#include <GL/gl.h>
#include <stdio.h>
#include <string.h>

#include "platform/vlxdesktop.h"

enum { SIZE = 64 };

int main(void) {
  HWND window = DesktopCreateWindow(100, 100, SIZE, SIZE);
  HDC dc = GetDC(window);

  PIXELFORMATDESCRIPTOR wanted;
  memset(&wanted, 0, sizeof wanted);
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 16;
  int format = ChoosePixelFormat(dc, &wanted);
  if (format == 0 || !SetPixelFormat(dc, format, &wanted)) {
    fprintf(stderr, "no pixel format\n");
    return 1;
  }
  HGLRC context = wglCreateContext(dc);
  if (context == NULL || !wglMakeCurrent(dc, context)) {
    fprintf(stderr, "no context\n");
    return 1;
  }

  glViewport(0, 0, SIZE, SIZE);
  glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_TRIANGLES);
  glColor3f(1.0f, 0.0f, 0.0f);
  glVertex2f(-0.8f, -0.8f);
  glColor3f(1.0f, 1.0f, 0.0f);
  glVertex2f(0.8f, -0.8f);
  glColor3f(1.0f, 0.0f, 1.0f);
  glVertex2f(0.0f, 0.8f);
  glEnd();
  SwapBuffers(dc);

  /* Rows from the top, 0xAARRGGBB: the centre is inside the triangle (all
     red), the top-left corner outside it (the clear colour, no red). */
  static unsigned int pixels[SIZE * SIZE];
  DesktopReadWindow(window, 0, 0, SIZE, SIZE, pixels);
  unsigned int centre = pixels[(SIZE / 2) * SIZE + SIZE / 2];
  unsigned int corner = pixels[0];
  printf("renderer %s: centre 0x%08X, corner 0x%08X\n",
         (const char *)glGetString(GL_RENDERER), centre, corner);

  wglMakeCurrent(NULL, NULL);
  wglDeleteContext(context);
  ReleaseDC(window, dc);
  DestroyWindow(window);
  return ((centre >> 16) & 0xFF) == 0xFF && ((corner >> 16) & 0xFF) == 0 ? 0 : 1;
}
