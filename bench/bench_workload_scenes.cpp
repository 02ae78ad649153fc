#include "bench/bench_workload_scenes.h"

#include <vector>

#include "bench/bench_gl.h"
#include "bench/bench_shapes.h"

namespace bench {
namespace {

constexpr int kSmallCount = 10000;  // 10-pixel legs: 50 pixels each
constexpr int kLayers = 50;         // full-screen layers of two triangles
constexpr int kTextureSize = 256;
constexpr double kScreen = double(kSceneWidth) * kSceneHeight;

// The small triangles as an application keeps them: tight client arrays.
struct SmallTriangles {
  std::vector<float> xyz, rgba;
};

const SmallTriangles &Small() {
  static const SmallTriangles small = [] {
    SmallTriangles s;
    for (const Vertex &v : RightTriangles(50, kSmallCount, kSceneWidth, kSceneHeight, false)) {
      s.xyz.insert(s.xyz.end(), {v.x, v.y, v.z});
      s.rgba.insert(s.rgba.end(), {v.r, v.g, v.b, v.a});
    }
    return s;
  }();
  return small;
}

void SetUpSmall() {
  PixelProjection(kSceneWidth, kSceneHeight);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClearColor(0.1f, 0.1f, 0.2f, 1);
  glClearDepth(1);
  Small();
}

void SetUpArrays() {
  SetUpSmall();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, Small().xyz.data());
  glColorPointer(4, GL_FLOAT, 0, Small().rgba.data());
}

void DrawArraysFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDrawArrays(GL_TRIANGLES, 0, kSmallCount * 3);
  glFinish();
}

void BeginEndFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const float *xyz = Small().xyz.data(), *rgba = Small().rgba.data();
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < kSmallCount * 3; i++) {
    glColor4fv(rgba + 4 * i);
    glVertex3fv(xyz + 3 * i);
  }
  glEnd();
  glFinish();
}

void SetUpClear() {
  PixelProjection(kSceneWidth, kSceneHeight);
  glClearColor(0.3f, 0.2f, 0.1f, 1);
  glClearDepth(1);
}

void ClearFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
}

// One colour a triangle, no depth test, cleared once: shaded flat, or
// smooth as programs that set one colour before their vertices draw.
void SetUpLayers(GLenum shading) {
  PixelProjection(kSceneWidth, kSceneHeight);
  glShadeModel(shading);
  glDisable(GL_DITHER);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SetUpFlat() { SetUpLayers(GL_FLAT); }
void SetUpSmooth() { SetUpLayers(GL_SMOOTH); }

// A 256 x 256 RGBA pattern whose alpha varies too, bilinear both ways,
// repeated, modulating the flat colour.
void SetUpTexture() {
  std::vector<uint8_t> texels(size_t(kTextureSize) * kTextureSize * 4);
  for (int y = 0; y < kTextureSize; y++)
    for (int x = 0; x < kTextureSize; x++) {
      uint8_t *t = &texels[(size_t(y) * kTextureSize + x) * 4];
      const bool on = ((x >> 4) ^ (y >> 4)) & 1;
      t[0] = uint8_t(on ? 230 : x), t[1] = uint8_t(y), t[2] = uint8_t(x ^ y);
      t[3] = uint8_t(96 + (x + y) / 4);
    }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
}

void SetUpTextured() {
  SetUpFlat();
  SetUpTexture();
}

// The same texture sampled nearest both ways.
void SetUpNearest() {
  SetUpTextured();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Every level of the pattern, each the box average of the one above, bilinear
// within the nearest level; MipmapFrame draws it at half size, level 1.
void SetUpMipmap() {
  SetUpTextured();
  std::vector<uint8_t> level(size_t(kTextureSize) * kTextureSize * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  for (int size = kTextureSize / 2, n = 1; size >= 1; size /= 2, n++) {
    std::vector<uint8_t> next(size_t(size) * size * 4);
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++)
        for (int c = 0; c < 4; c++) {
          const auto at = [&](int dx, int dy) {
            return int(level[(size_t(2 * y + dy) * 2 * size + 2 * x + dx) * 4 + c]);
          };
          next[(size_t(y) * size + x) * 4 + c] =
              uint8_t((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
        }
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 next.data());
    level.swap(next);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
}

// Depth is cleared once and every layer lies at the same depth, so every
// pixel passes GL_LEQUAL and writes.
void SetUpBlended() {
  SetUpTextured();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// 50 layers, each the screen cut along its diagonal; the texture repeats
// `repeats` x 2.5 times across, about `repeats` texels a pixel. `full` gives
// each triangle a channel at 1 and one at 0, as programs' pure colours have.
void DrawLayers(float repeats, bool full) {
  const float w = kSceneWidth, h = kSceneHeight;
  const float s = repeats * w / kTextureSize, t = repeats * h / kTextureSize;
  glBegin(GL_TRIANGLES);
  for (int layer = 0; layer < kLayers; layer++) {
    const float shade = 0.5f + 0.5f * float(layer) / kLayers;
    glColor4f(full ? 1 : shade, 1 - shade / 2, full ? 0 : 0.75f, 0.8f);
    glTexCoord2f(0, 0), glVertex3f(0, 0, 0);
    glTexCoord2f(s, 0), glVertex3f(w, 0, 0);
    glTexCoord2f(s, t), glVertex3f(w, h, 0);
    glColor4f(full ? 0 : 1 - shade / 2, full ? 1 : shade, 0.5f, 0.6f);
    glTexCoord2f(0, 0), glVertex3f(0, 0, 0);
    glTexCoord2f(s, t), glVertex3f(w, h, 0);
    glTexCoord2f(0, t), glVertex3f(0, h, 0);
  }
  glEnd();
  glFinish();
}

void LayersFrame() { DrawLayers(1, false); }
void FullLayersFrame() { DrawLayers(1, true); }
void MipmapFrame() { DrawLayers(2, false); }

}  // namespace

const Workload kWorkloads[] = {
    {"small-drawarrays", Unit::kTriangle, kSmallCount, 1500, 2500, SetUpArrays, DrawArraysFrame},
    {"small-beginend", Unit::kTriangle, kSmallCount, 1800, 3000, SetUpSmall, BeginEndFrame},
    {"clear", Unit::kPixel, kScreen, 1, 2, SetUpClear, ClearFrame},
    {"large-smooth", Unit::kPixel, kLayers * kScreen, 5, 3, SetUpSmooth, LayersFrame},
    {"large-smooth-full", Unit::kPixel, kLayers * kScreen, 5, 3, SetUpSmooth, FullLayersFrame},
    {"large-flat", Unit::kPixel, kLayers * kScreen, 5, 3, SetUpFlat, LayersFrame},
    {"bilinear-modulate", Unit::kPixel, kLayers * kScreen, 15, 100, SetUpTextured, LayersFrame},
    {"nearest-modulate", Unit::kPixel, kLayers * kScreen, 10, 60, SetUpNearest, LayersFrame},
    {"mipmap-modulate", Unit::kPixel, kLayers * kScreen, 15, 100, SetUpMipmap, MipmapFrame},
    {"textured-lequal-blend", Unit::kPixel, kLayers * kScreen, 21, 150, SetUpBlended, LayersFrame},
};
const int kWorkloadCount = int(sizeof kWorkloads / sizeof kWorkloads[0]);

}  // namespace bench
