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
  kDepthTest, kDepthMask, kDepthFunc, kBlend, kAlphaTest, kLock, kRenderMode,
  kDimensionCount
};

struct KeyState {
  uint8_t v[kDimensionCount] = {};
};

// Base `base` of `seed`. Each value is drawn from the seed, the base and
// the dimension's name, so that a base keeps its values when dimensions
// are added; a base always renders (select and feedback make no routines).
KeyState DrawState(uint64_t seed, int base);
// `s` with dimension d moved to another of its values.
KeyState Varied(KeyState s, int d, uint64_t seed, int base);

// The objects the states refer to (textures, clip planes, materials), made
// once on the current context before the first ApplyState.
void PrepareContext();
void ApplyState(const KeyState &s);

std::string Describe(const KeyState &s);
// "name: a -> b" for every dimension in which the two differ.
std::string Differences(const KeyState &a, const KeyState &b);

}  // namespace keys_test
