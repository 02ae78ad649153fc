#include "glut/glut_pixel_format.h"

#include <stdlib.h>

#include "glut/glut_state.h"

namespace {

// Bits a buffer the mode asks for is best given; so both devices give the
// same buffers where they can.
constexpr int kLikedDepth = 16, kLikedStencil = 8, kLikedAlpha = 8, kLikedAccum = 64;

// How far a buffer of `bits` is from what the mode asks (lower is better),
// or -1 when it cannot serve: too small when asked for. A buffer not asked
// for is best absent.
int BufferCost(bool asked, int bits, int least, int liked) {
  if (!asked) return bits;
  if (bits < (least > 0 ? least : 1)) return -1;
  return abs(bits - (least > liked ? least : liked));
}

// The cost of the format for the wish, or -1 when it has not what the mode
// needs: the colour type, the buffering, drawing to a window with OpenGL.
int FormatCost(const PIXELFORMATDESCRIPTOR &f, const GlutFormatWish &wish, int displayBits) {
  const unsigned int mode = wish.mode;
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if ((f.dwFlags & needed) != needed || f.iLayerType != PFD_MAIN_PLANE) return -1;
  if ((f.iPixelType == PFD_TYPE_COLORINDEX) != ((mode & GLUT_INDEX) != 0)) return -1;
  if (((f.dwFlags & PFD_DOUBLEBUFFER) != 0) != ((mode & GLUT_DOUBLE) != 0)) return -1;
  if (f.dwFlags & PFD_STEREO) return -1;
  const int costs[] = {
      BufferCost(mode & GLUT_ALPHA, f.cAlphaBits, wish.minAlphaBits, kLikedAlpha),
      BufferCost(mode & GLUT_DEPTH, f.cDepthBits, wish.minDepthBits, kLikedDepth),
      BufferCost(mode & GLUT_STENCIL, f.cStencilBits, wish.minStencilBits, kLikedStencil),
      BufferCost(mode & GLUT_ACCUM, f.cAccumBits, wish.minAccumBits, kLikedAccum)};
  int total = abs(int(f.cColorBits) - displayBits);
  for (int cost : costs) {
    if (cost < 0) return -1;
    total += cost;
  }
  return total;
}

}  // namespace

GlutFormatWish GlutInitialWish() {
  const GlutState &g = Glut();
  GlutFormatWish wish;
  wish.mode = g.initMode;
  wish.minDepthBits = g.minDepthBits;
  wish.minStencilBits = g.minStencilBits;
  wish.minAlphaBits = g.minAlphaBits;
  wish.minAccumBits = g.minAccumBits;
  return wish;
}

int GlutChooseFormat(HDC dc, const GlutFormatWish &wish, PIXELFORMATDESCRIPTOR *described) {
  // Stereo, multisampling and luminance windows do not exist here.
  if (wish.mode & (GLUT_STEREO | GLUT_MULTISAMPLE | GLUT_LUMINANCE)) return 0;
  const int displayBits = GetDeviceCaps(dc, BITSPIXEL);
  const int count = DescribePixelFormat(dc, 1, 0, nullptr);
  int best = 0, bestCost = -1;
  for (int format = 1; format <= count; format++) {
    PIXELFORMATDESCRIPTOR f = {};
    if (!DescribePixelFormat(dc, format, sizeof f, &f)) continue;
    const int cost = FormatCost(f, wish, displayBits);
    if (cost < 0 || (bestCost >= 0 && cost >= bestCost)) continue;
    best = format, bestCost = cost;
    *described = f;
  }
  return best;
}
