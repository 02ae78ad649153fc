// Turning a pixel-format descriptor into the GlModes a context and a
// drawable carry, and the element sizes of a drawable's buffers.
#include "wgl/wgl_modes.h"

#include <stdlib.h>
#include <string.h>

#include "wgl/wgl_drawable.h"

namespace {

// Shifts as the processor does them: both counts taken modulo 32.
uint32_t ComponentMask(uint32_t bits, uint32_t shift) {
  return ((1u << (bits & 31)) - 1) << (shift & 31);
}

// The fewest depth bits a depth buffer keeps: the core holds every depth of
// 16 bits or fewer in 16-bit words.
constexpr uint32_t kLeastDepthBits = 16;

// "GLFORCEZBITS" read as a decimal integer. A value that is not a number, or
// outside 0..32, is not a depth any buffer can hold and is ignored; fewer
// bits than a buffer keeps are raised to what it keeps, so the drawable's
// buffer and the context's words always agree.
bool ForcedDepthBits(uint32_t *bits) {
  const char *text = getenv("GLFORCEZBITS");
  if (text == nullptr) return false;
  char *end = nullptr;
  const long value = strtol(text, &end, 10);
  if (end == text || *end != '\0') return false;
  if (value < 0 || value > 32) return false;
  *bits = value < long(kLeastDepthBits) ? kLeastDepthBits : uint32_t(value);
  return true;
}

// Whole bytes holding `bits`; a buffer without any still takes one.
uint32_t BytesFor(uint32_t bits) { return bits == 0 ? 1 : (bits - 1) / 8 + 1; }

}  // namespace

void __wglFormatGLModes(GlModes *modes, const PIXELFORMATDESCRIPTOR *descriptor) {
  memset(modes, 0, sizeof *modes);
  const PIXELFORMATDESCRIPTOR &d = *descriptor;
  modes->rgbMode = d.iPixelType == PFD_TYPE_RGBA;
  modes->colorIndexMode = d.iPixelType == PFD_TYPE_COLORINDEX;
  modes->doubleBufferMode = uint8_t(d.dwFlags & PFD_DOUBLEBUFFER);
  modes->stereoMode = uint8_t(d.dwFlags & PFD_STEREO);
  modes->haveAccumBuffer = d.cAccumBits != 0;
  modes->haveDepthBuffer = d.cDepthBits != 0;
  modes->haveStencilBuffer = d.cStencilBits != 0;
  modes->redBits = d.cRedBits;
  modes->greenBits = d.cGreenBits;
  modes->blueBits = d.cBlueBits;
  modes->alphaBits = d.cAlphaBits;
  modes->redMask = ComponentMask(d.cRedBits, d.cRedShift);
  modes->greenMask = ComponentMask(d.cGreenBits, d.cGreenShift);
  modes->blueMask = ComponentMask(d.cBlueBits, d.cBlueShift);
  modes->alphaMask = ComponentMask(d.cAlphaBits, d.cAlphaShift);
  modes->colorBits = d.cColorBits;
  modes->indexBits = d.cColorBits;
  modes->accumRedBits = d.cAccumRedBits;
  modes->accumGreenBits = d.cAccumGreenBits;
  modes->accumBlueBits = d.cAccumBlueBits;
  modes->accumAlphaBits = d.cAccumAlphaBits;
  modes->depthBits = d.cDepthBits;
  ForcedDepthBits(&modes->depthBits);
  modes->stencilBits = d.cStencilBits;
}

uint32_t __wglDepthElementSize(uint32_t depthBits) {
  // The core keeps every depth above 16 bits in a 32-bit word and every
  // other in a 16-bit one.
  return depthBits > kLeastDepthBits ? 4 : 2;
}

uint32_t __wglBufferElementSize(const GlDrawableBuffer *buffer,
                                const WglDrawablePrivate *drawable, uint32_t depth) {
  if (drawable && buffer == &drawable->drawable.depth) return __wglDepthElementSize(depth);
  return BytesFor(depth);
}
