// One scene through the road in a process of its own, through whichever
// driver library the loader opens (VLX_GL_DRIVER): the tests run it with the
// software-only device's library to compare its frames with the live
// device's, since one process holds one driver at a time.
//   scene_road_frame SCENE WIDTH HEIGHT
//   scene_road_frame --serve   (one such line of arguments after another)
// Writes the frame's depth and stencil bits (two 32-bit words), its vendor
// and renderer fields as they are, then WIDTH x HEIGHT 0xAARRGGBB pixels, top
// row first, to its standard output. Served, each frame makes and drops its
// own windows and contexts, as a run does; the driver stays loaded from one
// frame to the next, as in an application that draws one window after
// another.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <iterator>
#include <vector>

#include "tests/support/serve_loop.h"
#include "tools/scene_road.h"

namespace {

int DrawFrame(int argc, char **argv, std::vector<char> *out) {
  if (argc != 4) {
    fprintf(stderr, "usage: scene_road_frame SCENE WIDTH HEIGHT\n");
    return 2;
  }
  const SceneEntry *scene = nullptr;
  for (const SceneEntry &s : kScenes)
    if (strcmp(s.name, argv[1]) == 0) scene = &s;
  const int width = atoi(argv[2]), height = atoi(argv[3]);
  if (scene == nullptr || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    fprintf(stderr, "scene_road_frame: bad arguments\n");
    return 2;
  }
  if (!SceneRoadSetDisplay(width, height)) {
    fprintf(stderr, "scene_road_frame: no display for %dx%d\n", width, height);
    return 3;
  }
  std::vector<uint32_t> argb(size_t(width) * size_t(height));
  SceneFrame frame{};
  char why[256] = "";
  if (!SceneRoadRender(*scene, width, height, argb.data(), &frame, why, sizeof why)) {
    fprintf(stderr, "scene_road_frame: %s\n", why);
    return 3;
  }
  const int32_t bits[2] = {frame.depthBits, frame.stencilBits};
  ServedAppend(out, bits, std::size(bits));
  ServedAppend(out, frame.vendor, sizeof frame.vendor);
  ServedAppend(out, frame.renderer, sizeof frame.renderer);
  ServedAppend(out, argb.data(), argb.size());
  return 0;
}

}  // namespace

int main(int argc, char **argv) { return ServeOrRunOnce(argc, argv, DrawFrame); }
