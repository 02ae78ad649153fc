/*
 * Runs one state-table row from window to screen read-back. DrawState opens a window, sets a
 * 16-bit depth format, makes a context current, runs the row's draw function, and reads the window
 * back. Window's destructor does all teardown, so each early return in DrawState also frees the
 * context, DC and windows and gives back video memory. LastDepthBits returns what the latest
 * DrawState stored. ScreenPixels and DescribeComparison turn read-backs and comparisons into
 * pixels and text for checks and reports.
 */
#include "tests/sis/hw_states/state_road.h"

#include <GL/gl.h>

#include <sstream>

#include "platform/control.h"
#include "platform/kernel.h"
#include "platform/vlxdesktop.h"
#include "tests/support/depth_format.h"

namespace hwstates {
namespace {

constexpr int kWindowX = 16, kWindowY = 16;
constexpr int kCoverWidth = 30, kCoverHeight = 16;

struct Window {
  HWND cover = nullptr;  // over part of the window, for front-buffer rows
  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  HGLRC context = nullptr;
  // Unbinds the context before deleting it, then frees in reverse order of creation; each handle
  // is checked because DrawState may return before setting it.
  ~Window() {
    wglMakeCurrent(nullptr, nullptr);
    if (context) wglDeleteContext(context);
    if (hdc) ReleaseDC(hwnd, hdc);
    if (hwnd) DestroyWindow(hwnd);
    if (cover) DestroyWindow(cover);
    // A row may have filled video memory; the next one starts with room.
    ReleaseVideoMemoryFiller();
    PlatformSetNonLocalVideoMemorySize(0);
  }
};

GLint g_depthBits = 0;

// GetLastError is read here, so call this straight after the failing call. It always returns
// false, so callers can write `return Fail(...)`.
bool Fail(std::string *why, const std::string &text) {
  *why = text + " (last error " + std::to_string(GetLastError()) + ")";
  return false;
}

}  // namespace

bool SetDisplay(int bitsPerPixel) {
  return DesktopSetDisplayMode(bitsPerPixel, 1024, 768) != FALSE;
}

bool DrawState(const StateRow &row, std::vector<uint32_t> *argb, std::string *vendor,
               std::string *why, bool *coverKept) {
  Window w;
  w.hwnd = DesktopCreateWindow(kWindowX, kWindowY, kWidth, kHeight);
  if (!w.hwnd) return Fail(why, "DesktopCreateWindow failed");
  w.hdc = GetDC(w.hwnd);
  if (!w.hdc) return Fail(why, "GetDC failed");
  PIXELFORMATDESCRIPTOR got;
  if (!SetDepthFormat16(w.hdc, &got)) return Fail(why, "no pixel format could be set");
  // The chosen format is checked rather than assumed, since it may lack a back or depth buffer.
  if (!(got.dwFlags & PFD_DOUBLEBUFFER) || got.cDepthBits == 0)
    return Fail(why, "format without back or depth buffer");
  w.context = wglCreateContext(w.hdc);
  if (!w.context) return Fail(why, "wglCreateContext failed");
  if (!wglMakeCurrent(w.hdc, w.context)) return Fail(why, "wglMakeCurrent failed");
  const GLubyte *name = glGetString(GL_VENDOR);
  *vendor = name ? reinterpret_cast<const char *>(name) : "";
  std::vector<uint32_t> coverBefore(size_t(kCoverWidth) * kCoverHeight),
      coverAfter(coverBefore.size());
  // The cover's pixels are read before drawing, so drawing that spills onto it shows as a change.
  if (row.front) {
    w.cover = DesktopCreateWindow(kWindowX + kWidth / 2, kWindowY + kHeight / 3, kCoverWidth,
                                  kCoverHeight);
    if (!w.cover ||
        !DesktopReadWindow(w.cover, 0, 0, kCoverWidth, kCoverHeight, coverBefore.data()))
      return Fail(why, "no covering window");
    glDrawBuffer(GL_FRONT);
  }
  // Read while this context is current, since the destructor unbinds it on return.
  glGetIntegerv(GL_DEPTH_BITS, &g_depthBits);
  row.draw(row, kWidth, kHeight);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) return Fail(why, "GL error " + std::to_string(error));
  if (row.front) {
    // Front rows are not swapped; glFinish makes the drawing reach the screen before the cover is
    // read again.
    glFinish();
    if (!DesktopReadWindow(w.cover, 0, 0, kCoverWidth, kCoverHeight, coverAfter.data()))
      return Fail(why, "covering window unreadable");
  } else if (!SwapBuffers(w.hdc)) {
    return Fail(why, "SwapBuffers failed");
  }
  // For other rows both buffers stay zero-filled, so this reports true.
  if (coverKept) *coverKept = coverBefore == coverAfter;
  argb->assign(size_t(kWidth) * size_t(kHeight), 0);
  if (!DesktopReadWindow(w.hwnd, 0, 0, kWidth, kHeight, argb->data()))
    return Fail(why, "DesktopReadWindow failed");
  return true;
}

int LastDepthBits() { return g_depthBits; }

std::vector<uint16_t> ScreenPixels(const std::vector<uint32_t> &argb, int bitsPerPixel) {
  std::vector<uint16_t> pixels(argb.size());
  for (size_t i = 0; i < argb.size(); i++) {
    const uint32_t c = argb[i];
    // Keeps each channel's top bits: 0xFFFF8040 gives 31<<11|32<<5|8 = 0xFC08 at 16 bits, and
    // 31<<10|16<<5|8 = 0x7E08 at 15.
    pixels[i] = bitsPerPixel == 15
                    ? uint16_t((c >> 19 & 0x1F) << 10 | (c >> 11 & 0x1F) << 5 | (c >> 3 & 0x1F))
                    : uint16_t((c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F));
  }
  return pixels;
}

std::string DescribeComparison(const SiS6326Comparison &c) {
  static const char *const kNames[SIS6326_TOLERANCES] = {
      "none", "T2 colour", "T4 depth", "T4 depth tie",
      "T5 texel boundary", "T5 level switch", "T5 switch-over"};
  std::ostringstream s;
  s << c.differing << " of " << c.compared << " differ";
  for (uint32_t t = 0; t < SIS6326_TOLERANCES; t++)
    if (c.allowed[t]) s << ", " << kNames[t] << " " << c.allowed[t];
  s << "; largest " << c.largestDifference << ", mean " << c.meanDifference;
  // A negative x means no pixel failed.
  if (c.firstFailedX >= 0) s << "; first failing (" << c.firstFailedX << ", " << c.firstFailedY << ")";
  return s.str();
}

}  // namespace hwstates
