// The SiS 6326 drawing model: a vertex's level of detail (F4). The sampler
// that runs per pixel is inline, in sis6326_model_sampler.h.
#include "platform/sis6326_model_texture.h"

namespace platform {

float VertexRho(const Gradients &g, float width, float height) {
  // The difference of s / q (t / q) between the neighbours one pixel either side.
  auto across = [](float v, float dv, float q, float dq) { return (v + dv) / (q + dq) - (v - dv) / (q - dq); };
  float sx = across(g.a, g.ax, g.c, g.cx) * width, tx = across(g.b, g.bx, g.c, g.cx) * height;
  float sy = across(g.a, g.ay, g.c, g.cy) * width, ty = across(g.b, g.by, g.c, g.cy) * height;
  float rx = sx * sx + tx * tx, ry = sy * sy + ty * ty;
  return (rx > ry ? rx : ry) * 0.25f;
}

}  // namespace platform
