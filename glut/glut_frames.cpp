/*
 * Saves a shown window's client area as a PNG, but only when a frame folder is set. The colour map
 * is realized first so index windows show their current colours. The pixels are read as packed
 * ARGB, repacked to RGB and named from the window id and the main loop's pass, with a counter for
 * repeated pictures within one pass.
 */
#include "glut/glut_frames.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "glut/glut_colormap.h"
#include "glut/glut_error.h"
#include "glut/glut_options.h"

// The PNG encoder the scene tool uses too, private to this library.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#if __has_include(<stb/stb_image_write.h>)
#include <stb/stb_image_write.h>
#else
#include <stb_image_write.h>
#endif
#pragma GCC diagnostic pop

namespace {

// Made once; a folder that cannot be made is a fatal error, as no picture
// could be kept.
const std::string &Folder() {
  // The folder is read from the options and made on the first call only; later calls reuse it.
  static std::string folder;
  static bool made = false;
  if (!made) {
    folder = GlutRunOptions().frameDir;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
      GlutFatal("VLX_GLUT_FRAME_DIR: cannot make the folder %s.", folder.c_str());
    made = true;
  }
  return folder;
}

}  // namespace

void GlutWriteFrame(GlutWindow &window) {
  if (GlutRunOptions().frameDir.empty() || !window.shown) return;
  GlutRealizeColormap(window);
  RECT client = {};
  GetClientRect(window.hwnd, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  std::vector<unsigned int> argb(size_t(width) * size_t(height));
  if (!DesktopReadWindow(window.hwnd, 0, 0, width, height, argb.data())) return;
  std::vector<unsigned char> rgb(argb.size() * 3);
  for (size_t i = 0; i < argb.size(); i++) {
    // Each 0xAARRGGBB word is split into its red, green and blue bytes, and alpha is dropped.
    rgb[3 * i] = (unsigned char)(argb[i] >> 16);
    rgb[3 * i + 1] = (unsigned char)(argb[i] >> 8);
    rgb[3 * i + 2] = (unsigned char)argb[i];
  }
  const GlutState &g = Glut();
  if (window.lastFramePass == g.frame) {
    window.framesThisPass++;
  } else {
    window.lastFramePass = g.frame;
    window.framesThisPass = 1;
  }
  char name[64];
  // Window 1's first picture in pass 12 is window1-00012.png; a second in the same pass is
  // window1-00012-2.png.
  if (window.framesThisPass == 1)
    snprintf(name, sizeof name, "/window%d-%05lld.png", window.id, (long long)g.frame);
  else
    snprintf(name, sizeof name, "/window%d-%05lld-%d.png", window.id, (long long)g.frame,
             window.framesThisPass);
  const std::string path = Folder() + name;
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3))
    GlutWarning("cannot write %s.", path.c_str());
}
