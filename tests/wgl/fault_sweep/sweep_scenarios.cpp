/*
 * Defines the sweep's scenarios, each a prepare that builds a window, pixel format or context and
 * reports only whether it got there, paired with an act that does the work under test through
 * Call, GlErrors and EndFrame so that every failure lands in the SweepWorld. The SweepWorld
 * carries the window, device context, rendering context, texture and list from a prepare to its
 * act, and gathers reportedFailure and problems. Entry and GlErrors mark every failure they see as
 * reported, and add a problem when a failure comes with no last-error value and no driver message,
 * or with a code outside the OpenGL set. Release undoes the handles and restores a 16-bit display
 * after an act that changed the mode.
 */
#include "tests/wgl/fault_sweep/sweep_scenarios.h"

#include <thread>

#include "platform/control.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

namespace {

// The window's client size, which ClearFrame's viewport and the read-backs assume; ActResize grows
// it by 12 and 6 to 44 x 30.
constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr int kWindowX = 40;
constexpr int kWindowY = 40;

// DrawShape indexes its mode table with int(shape), so this order must match kModes.
enum class Shape { kPoints, kLines, kLineStrip, kTriangles, kTriangleStrip, kQuads, kPolygon };

// Calls `f` with the last-error value cleared and records its result.
template <typename F>
bool Call(SweepWorld &w, const char *what, F f) {
  // Cleared first so that Entry can tell a failure that set no last-error value from one left over
  // by an earlier call.
  SetLastError(0);
  return w.Entry(f(), what);
}

// The same descriptor goes to ChoosePixelFormat and SetPixelFormat; only the double-buffer flag
// varies, taken from the world.
PIXELFORMATDESCRIPTOR WantedFormat(const SweepWorld &w) {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                (w.doubleBuffered ? DWORD(PFD_DOUBLEBUFFER) : DWORD(0));
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 16;
  pfd.cDepthBits = 16;
  return pfd;
}

// w.hwnd stays set when GetDC fails, so Release can still destroy the window.
bool OpenBareWindow(SweepWorld &w) {
  w.hwnd = DesktopCreateWindow(kWindowX, kWindowY, kWidth, kHeight);
  w.hdc = w.hwnd ? GetDC(w.hwnd) : nullptr;
  return w.hdc != nullptr;
}

// A zero from ChoosePixelFormat means no format matched, and SetPixelFormat is then not tried.
bool OpenWindow(SweepWorld &w) {
  if (!OpenBareWindow(w)) return false;
  const PIXELFORMATDESCRIPTOR pfd = WantedFormat(w);
  const int format = ChoosePixelFormat(w.hdc, &pfd);
  return format != 0 && SetPixelFormat(w.hdc, format, &pfd);
}

// Plain calls, not Call: a failure here only makes the prepare return false and adds nothing to
// problems.
bool OpenContext(SweepWorld &w) {
  if (!OpenWindow(w)) return false;
  w.rc = wglCreateContext(w.hdc);
  return w.rc != nullptr && wglMakeCurrent(w.hdc, w.rc);
}

// One unit is one pixel with the origin at the bottom left, and dithering is off, so colours are
// written as given.
void PixelCoordinates(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DITHER);
}

// The vertex z values of -0.5 to 0.5 map into the -1..1 range set by PixelCoordinates, so each
// fragment passes GL_LESS against the cleared depth of 1.0.
void ClearFrame(int width, int height) {
  PixelCoordinates(width, height);
  glClearColor(0.125f, 0.25f, 0.5f, 1.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The same six half-pixel-centred vertices serve every mode, coloured from the low bits of their
// index: vertex 3 gets (1, 1, 0) and vertex 5 gets (1, 0, 0.75). Modes that take fewer vertices
// per primitive drop the leftovers; GL_QUADS draws the first four only.
void DrawShape(Shape shape) {
  static const GLenum kModes[] = {GL_POINTS,    GL_LINES,          GL_LINE_STRIP, GL_TRIANGLES,
                                  GL_TRIANGLE_STRIP, GL_QUADS, GL_POLYGON};
  static const float kVertices[][3] = {{2.5f, 2.5f, 0.5f},   {28.5f, 4.5f, -0.5f},
                                       {24.5f, 20.5f, 0.0f}, {4.5f, 18.5f, 0.25f},
                                       {14.5f, 10.5f, -0.25f}, {9.5f, 21.5f, 0.0f}};
  glShadeModel(GL_SMOOTH);
  glPointSize(2.0f);
  glBegin(kModes[int(shape)]);
  for (int i = 0; i < 6; ++i) {
    glColor3f(i & 1 ? 1.0f : 0.25f, i & 2 ? 1.0f : 0.0f, i & 4 ? 0.75f : 0.0f);
    glVertex3fv(kVertices[i]);
  }
  glEnd();
}

// A 1:1 nearest-sampled texture replaces the colour: every path samples the
// same texels, so the chip and the software agree exactly.
void DrawTextured(GLuint texture) {
  // The quad spans 4 to 20, sixteen pixels each way, matching DefineTexture's 16 x 16 texels.
  glBindTexture(GL_TEXTURE_2D, texture);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(4, 4);
  glTexCoord2f(1, 0);
  glVertex2f(20, 4);
  glTexCoord2f(1, 1);
  glVertex2f(20, 20);
  glTexCoord2f(0, 1);
  glVertex2f(4, 20);
  glEnd();
  // Turned off again so later drawing in the frame is not textured.
  glDisable(GL_TEXTURE_2D);
}

// Texel i gets red i * 16 truncated to a byte, green 255 - i and blue row * 16: texel 17 (row 1,
// column 1) gives red 16, green 238, blue 16.
void DefineTexture(GLuint texture) {
  unsigned char texels[16 * 16 * 4];
  for (int i = 0; i < 16 * 16; ++i) {
    texels[4 * i + 0] = static_cast<unsigned char>(i * 16);
    texels[4 * i + 1] = static_cast<unsigned char>(255 - i);
    texels[4 * i + 2] = static_cast<unsigned char>((i / 16) * 16);
    texels[4 * i + 3] = 255;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

// Ends the frame: a swap or a finish, then the errors the frame left.
void EndFrame(SweepWorld &w) {
  // A frame that already left errors is not swapped; those errors are already recorded.
  if (!w.GlErrors("drawing")) return;
  // A swap whose surfaces were lost restores them and gives FALSE without
  // a word: its result is not held to the reporting rule, but a FALSE swap
  // has told the application that the frame is not shown.
  if (w.doubleBuffered) {
    if (!SwapBuffers(w.hdc)) w.reportedFailure = true;
  } else
    glFinish();
  w.GlErrors("the end of the frame");
}

void DrawFrame(SweepWorld &w, Shape shape) {
  ClearFrame(kWidth, kHeight);
  DrawShape(shape);
  EndFrame(w);
}

// w.rc keeps the new context even when binding fails, so Release still deletes it.
bool CreateAndBind(SweepWorld &w) {
  if (!Call(w, "wglCreateContext", [&] { return (w.rc = wglCreateContext(w.hdc)) != nullptr; }))
    return false;
  return Call(w, "wglMakeCurrent", [&] { return wglMakeCurrent(w.hdc, w.rc) != FALSE; });
}

// ---- Prepares ------------------------------------------------------------------------------

bool PrepareWindow(SweepWorld &w) { return OpenWindow(w); }
bool PrepareContext(SweepWorld &w) { return OpenContext(w); }

// The driver is loaded by the act's first call that needs it.
bool PrepareUnloaded(SweepWorld &w) {
  VlxGlUnloadDriver();
  // No pixel format is set here, leaving ChoosePixelFormat and SetPixelFormat to ActAttach.
  return OpenBareWindow(w);
}

// The texture exists before the act, so ActTextureResidency works on a defined name; any GL error
// fails the prepare.
bool PrepareTexture(SweepWorld &w) {
  if (!OpenContext(w)) return false;
  glGenTextures(1, &w.texture);
  DefineTexture(w.texture);
  return glGetError() == GL_NO_ERROR;
}

// Ends one whole frame, then draws a second one without ending it, so ActSwap's swap is the only
// thing left to do; a prepare whose first frame reported anything is refused.
bool PrepareBackBuffer(SweepWorld &w) {
  if (!OpenContext(w)) return false;
  DrawFrame(w, Shape::kTriangles);
  ClearFrame(kWidth, kHeight);
  DrawShape(Shape::kQuads);
  return w.problems.empty() && !w.reportedFailure;
}

// ---- Acts -----------------------------------------------------------------------------------

void ActCreateBind(SweepWorld &w) {
  // Draws only when both the create and the bind succeed.
  if (CreateAndBind(w)) DrawFrame(w, Shape::kTriangles);
}

// Stops at the first step that fails; each step is judged by Entry.
void ActAttach(SweepWorld &w) {
  const PIXELFORMATDESCRIPTOR pfd = WantedFormat(w);
  int format = 0;
  if (!Call(w, "ChoosePixelFormat", [&] { return (format = ChoosePixelFormat(w.hdc, &pfd)) != 0; }))
    return;
  if (!Call(w, "SetPixelFormat", [&] { return SetPixelFormat(w.hdc, format, &pfd) != FALSE; }))
    return;
  ActCreateBind(w);
}

// One instance per Shape, named as such in the scenario table.
template <Shape S>
void ActDraw(SweepWorld &w) {
  DrawFrame(w, S);
}

// Bytes are i * 37 truncated; a row of 8 RGB pixels is 24 bytes, a multiple of 4, so the default
// alignment suits glDrawPixels here.
void ActDrawPixels(SweepWorld &w) {
  unsigned char pixels[8 * 6 * 3];
  for (int i = 0; i < 8 * 6 * 3; ++i) pixels[i] = static_cast<unsigned char>(i * 37);
  ClearFrame(kWidth, kHeight);
  glRasterPos2i(3, 5);
  glDrawPixels(8, 6, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  static const GLubyte kBitmap[8] = {0xff, 0x81, 0xbd, 0xa5, 0xa5, 0xbd, 0x81, 0xff};
  // The raster colour is fixed at glRasterPos, so the colour must be set before it for the bitmap
  // to be yellow.
  glColor3f(1, 1, 0);
  glRasterPos2i(20, 10);
  // One byte a row: the default alignment of 4 would read past the glyph.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBitmap(8, 8, 0, 0, 0, 0, kBitmap);
  // Restores the default so later unpacks in this context read as before.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  EndFrame(w);
}

void ActReadPixels(SweepWorld &w) {
  ClearFrame(kWidth, kHeight);
  DrawShape(Shape::kTriangles);
  // 32 x 24 x 4 = 3072 bytes of colour, then one row of depths at y = 4.
  unsigned char rgba[kWidth * kHeight * 4];
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  float depth[kWidth];
  glReadPixels(0, 4, kWidth, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
  // Errors from the reads end the act before anything is drawn from them.
  if (!w.GlErrors("reading")) return;
  // Copies the bottom half up: the frame shows what was read.
  glDisable(GL_DEPTH_TEST);
  // Rows 0 to 11 of rgba start at row 12, so the top half is overwritten; the depth test is off so
  // the pixels are not judged against the triangles' depths.
  glRasterPos2i(0, kHeight / 2);
  glDrawPixels(kWidth, kHeight / 2, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EndFrame(w);
}

void ActTextureDefine(SweepWorld &w) {
  glGenTextures(1, &w.texture);
  DefineTexture(w.texture);
  if (!w.GlErrors("defining the texture")) return;
  ClearFrame(kWidth, kHeight);
  DrawTextured(w.texture);
  EndFrame(w);
}

// Only the GL errors these calls leave count, judged at EndFrame.
void ActTextureResidency(SweepWorld &w) {
  const GLclampf priority = 1.0f;
  glPrioritizeTextures(1, &w.texture, &priority);
  ClearFrame(kWidth, kHeight);
  DrawTextured(w.texture);
  GLboolean resident = GL_FALSE;
  glAreTexturesResident(1, &w.texture, &resident);
  EndFrame(w);
}

// A GL_COMPILE list draws nothing while compiling, so the frame shows the shapes only through
// glCallList; DrawShape's shade-model and point-size calls are compiled into the list as well.
void ActListCompile(SweepWorld &w) {
  w.list = glGenLists(1);
  if (!w.GlErrors("glGenLists")) return;
  glNewList(w.list, GL_COMPILE);
  DrawShape(Shape::kTriangles);
  DrawShape(Shape::kLines);
  glEndList();
  if (!w.GlErrors("compiling")) return;
  ClearFrame(kWidth, kHeight);
  glCallList(w.list);
  EndFrame(w);
}

// Held to no reporting rule, as at the end of a frame.
void ActSwap(SweepWorld &w) {
  // Presents the frame PrepareBackBuffer left drawn but unended.
  if (!SwapBuffers(w.hdc)) w.reportedFailure = true;
}

// The viewport and clear follow the new 44 x 30 size.
void ActResize(SweepWorld &w) {
  if (!Call(w, "MoveWindow", [&] {
        return MoveWindow(w.hwnd, kWindowX + 8, kWindowY + 4, kWidth + 12, kHeight + 6, TRUE) !=
               FALSE;
      }))
    return;
  ClearFrame(kWidth + 12, kHeight + 6);
  DrawShape(Shape::kTriangles);
  EndFrame(w);
}

void ActDisplayMode(SweepWorld &w) {
  // Set before the change is asked for, so Release restores the 16-bit mode even when the call
  // fails partway.
  w.modeChanged = true;
  if (!Call(w, "DesktopSetDisplayMode", [] { return DesktopSetDisplayMode(32, 1024, 768) != 0; }))
    return;
  DesktopPumpMessages();
  DrawFrame(w, Shape::kTriangles);
}

// The context was created on another thread and released there by PrepareReleased; the join keeps
// w from being used after the act returns.
void ActThreadAttach(SweepWorld &w) {
  std::thread drawer([&] {
    if (!Call(w, "wglMakeCurrent", [&] { return wglMakeCurrent(w.hdc, w.rc) != FALSE; })) return;
    DrawFrame(w, Shape::kTriangles);
    Call(w, "wglMakeCurrent(release)", [] { return wglMakeCurrent(nullptr, nullptr) != FALSE; });
  });
  drawer.join();
}

// A context current on one thread cannot be made current on another, so it is unbound here for
// ActThreadAttach.
bool PrepareReleased(SweepWorld &w) {
  if (!OpenContext(w)) return false;
  return wglMakeCurrent(nullptr, nullptr) != FALSE;
}

}  // namespace

// Returns ok unchanged; every failure sets reportedFailure, and a problem is added only when
// neither the last-error value nor the driver's message says anything.
bool SweepWorld::Entry(bool ok, const char *what) {
  if (ok) return true;
  reportedFailure = true;
  // Entries report through the last-error value; procedures below them (a
  // swap's blit) through the driver's message.
  if (GetLastError() == 0 && PlatformDebugOutput(nullptr, 0) == 0)
    problems.push_back(std::string(what) + " failed without a last-error value or a message");
  return false;
}

// Drains at most 16 errors so the loop ends even if glGetError keeps giving errors; returns true
// only when the first read is GL_NO_ERROR. Each error marks a reported failure, and a code outside
// the six standard ones becomes a problem with its number.
bool SweepWorld::GlErrors(const char *what) {
  bool none = true;
  for (int i = 0; i < 16; ++i) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    none = false;
    reportedFailure = true;
    if (e != GL_INVALID_ENUM && e != GL_INVALID_VALUE && e != GL_INVALID_OPERATION &&
        e != GL_STACK_OVERFLOW && e != GL_STACK_UNDERFLOW && e != GL_OUT_OF_MEMORY)
      problems.push_back(std::string(what) + " gave an error that is no OpenGL error: " +
                         std::to_string(e));
  }
  return none;
}

// Unbinds first, releases the DC before destroying its window, and clears the handles so a second
// call only unbinds.
void SweepWorld::Release() {
  wglMakeCurrent(nullptr, nullptr);
  if (rc) wglDeleteContext(rc);
  if (hdc) ReleaseDC(hwnd, hdc);
  if (hwnd) DestroyWindow(hwnd);
  rc = nullptr;
  hdc = nullptr;
  hwnd = nullptr;
  if (modeChanged) DesktopSetDisplayMode(16, 1024, 768);
  modeChanged = false;
}

// The client rectangle starts at 0, 0, so right and bottom are the width and height: 32 x 24 gives
// 768 values. An empty vector stands for a failed or zero-area read.
std::vector<unsigned> SweepReadFrame(HWND hwnd) {
  RECT r = {};
  if (!GetClientRect(hwnd, &r)) return {};
  std::vector<unsigned> pixels(size_t(r.right) * size_t(r.bottom));
  if (pixels.empty() || !DesktopReadWindow(hwnd, 0, 0, r.right, r.bottom, pixels.data()))
    pixels.clear();
  return pixels;
}

// Triangles and FrontBuffer share ActDraw<Shape::kTriangles> and differ only in the second field.
const SweepScenario kSweepScenarios[] = {
    {"CreateBind", true, PrepareWindow, ActCreateBind},
    {"Points", true, PrepareContext, ActDraw<Shape::kPoints>},
    {"Lines", true, PrepareContext, ActDraw<Shape::kLines>},
    {"LineStrip", true, PrepareContext, ActDraw<Shape::kLineStrip>},
    {"Triangles", true, PrepareContext, ActDraw<Shape::kTriangles>},
    {"TriangleStrip", true, PrepareContext, ActDraw<Shape::kTriangleStrip>},
    {"Quads", true, PrepareContext, ActDraw<Shape::kQuads>},
    {"Polygon", true, PrepareContext, ActDraw<Shape::kPolygon>},
    {"PixelsAndBitmap", true, PrepareContext, ActDrawPixels},
    {"FrontBuffer", false, PrepareContext, ActDraw<Shape::kTriangles>},
    {"ReadBuffers", true, PrepareContext, ActReadPixels},
    {"TextureDefine", true, PrepareContext, ActTextureDefine},
    {"TextureResidency", true, PrepareTexture, ActTextureResidency},
    {"ListCompile", true, PrepareContext, ActListCompile},
    {"Swap", true, PrepareBackBuffer, ActSwap},
    {"Resize", true, PrepareContext, ActResize},
    {"DisplayMode", true, PrepareContext, ActDisplayMode},
    {"ProcessAttach", true, PrepareUnloaded, ActAttach},
    {"ThreadAttach", true, PrepareReleased, ActThreadAttach},
};
// Counted from the array, so adding a row needs no other change.
const size_t kSweepScenarioCount = sizeof kSweepScenarios / sizeof kSweepScenarios[0];
