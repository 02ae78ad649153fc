// The SiS 6326 drawing model: a vertex's level of detail (F4). The sampler
// that runs per pixel is inline, in sis6326_model_sampler.h.
#include <cmath>

#include "platform/sis6326/sis6326_model_texture.h"

namespace platform {

float VertexTerm(const Gradients &g, float width, float height) {
  // Each derivative of A / C (B / C) times C², linear in window x and y,
  // with dA/dx as half the difference of A one pixel either side.
  auto times = [](float v, float dv, float q, float dq) {
    return ((v + dv) - (v - dv)) * (0.5f * q) - v * dq;
  };
  float sx = times(g.a, g.ax, g.c, g.cx) * width, tx = times(g.b, g.bx, g.c, g.cx) * height;
  float sy = times(g.a, g.ay, g.c, g.cy) * width, ty = times(g.b, g.by, g.c, g.cy) * height;
  float rx = sx * sx + tx * tx, ry = sy * sy + ty * ty;
  return std::sqrt(rx > ry ? rx : ry);
}

}  // namespace platform
