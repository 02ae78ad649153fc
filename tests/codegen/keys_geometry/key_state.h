// Random GL states for the key checks of the geometry generators: a state is
// one value for each dimension of a table (arrays with their types, sizes,
// strides and pointers, lighting and material, texture-coordinate
// generation, matrices' kinds, clip planes, fog, culling, depth and the
// rest), set through the GL entries on the current context.
#pragma once

#include <stdint.h>

#include <string>

namespace keys_test {

enum Dimension {
  kVertexArray, kVertexSize, kVertexType, kVertexStride,
  kNormalArray, kNormalType, kNormalStride,
  kColorArray, kColorSize, kColorType, kColorStride,
  kIndexArray, kIndexType,
  kTexCoordArray, kTexCoordSize, kTexCoordType, kTexCoordStride,
  kEdgeFlagArray,
  kLighting, kLights, kLight0Kind, kLight1Kind, kLight2Kind, kLocalViewer, kTwoSide,
  kColorMaterial, kNormalize, kShininess,
  kFog, kFogHint,
  kTexture2D, kTexture1D, kTextureComplete, kGenS, kGenT, kGenR, kGenQ,
  kModelView, kModelViewDepth, kProjection, kClipPlanes,
  kShadeModel, kFrontMode, kBackMode, kCullVertex, kCullPoint, kCullFace,
  kDepthTest, kDepthMask, kDepthFunc, kBlend, kAlphaTest, kLock,
  kDimensionCount
};

struct KeyState {
  uint8_t v[kDimensionCount] = {};
};

// splitmix64: small, and the same on every host.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next();
  uint32_t Below(uint32_t n) { return uint32_t(Next() % n); }

 private:
  uint64_t s_;
};

const char *DimensionName(int d);
int ValueCount(int d);

KeyState DrawState(Rng &rng);
// `s` with dimension d moved to another of its values.
KeyState Varied(KeyState s, int d, Rng &rng);

// The objects the states refer to (textures, clip planes, materials), made
// once on the current context before the first Apply.
void PrepareContext();
void ApplyState(const KeyState &s);

std::string Describe(const KeyState &s);
// "name: a -> b" for every dimension in which the two differ.
std::string Differences(const KeyState &a, const KeyState &b);

}  // namespace keys_test
