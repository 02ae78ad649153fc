/*
 * Describes and sets the random GL states of the key check. A KeyState holds one value index per
 * dimension, named in kTable, whose rows must follow the Dimension order. DrawState takes each
 * index from a hash of seed, base and dimension name, and Varied moves one dimension to a
 * different value. ApplyState sets a state through the GL entries in a fixed order: client arrays,
 * lighting, textures, matrices, raster. PrepareContext must run once first, because it makes the
 * textures, planes and buffers these calls rely on, and pushes the client attribute that Arrays
 * pops and pushes again. Describe and Differences print states through the same table.
 */
#include "tests/codegen/keys_geometry/key_state.h"

#include <sstream>

#include "core/gl_api.h"
#include "core/gl_get_enums.h"
#include "tests/codegen/keys_common.h"

namespace keys_test {

namespace {

using keys_common::Enable;
using keys_common::Mix;

// ValueCount stops at the first null or after 8, so a row with 8 values needs no null.
struct DimensionInfo {
  Dimension d;
  const char *name;
  const char *values[8];  // null after the last
};

// Arrays: "no pointer" is enabled without ever having been given one.
constexpr DimensionInfo kTable[kDimensionCount] = {
    {kVertexArray, "vertex array", {"on", "off"}},
    {kVertexSize, "vertex size", {"2", "3", "4"}},
    {kVertexType, "vertex type", {"short", "int", "float", "double"}},
    {kVertexStride, "vertex stride", {"packed", "48"}},
    {kNormalArray, "normal array", {"off", "on", "no pointer"}},
    {kNormalType, "normal type", {"byte", "short", "int", "float", "double"}},
    {kNormalStride, "normal stride", {"packed", "40"}},
    {kColorArray, "colour array", {"off", "on", "no pointer"}},
    {kColorSize, "colour size", {"3", "4"}},
    {kColorType, "colour type",
     {"byte", "unsigned byte", "short", "unsigned short", "int", "unsigned int", "float", "double"}},
    {kColorStride, "colour stride", {"packed", "36"}},
    {kIndexArray, "index array", {"off", "on", "no pointer"}},
    {kIndexType, "index type", {"unsigned byte", "short", "float"}},
    {kTexCoordArray, "texture coordinate array", {"off", "on", "no pointer"}},
    {kTexCoordSize, "texture coordinate size", {"1", "2", "3", "4"}},
    {kTexCoordType, "texture coordinate type", {"short", "int", "float", "double"}},
    {kTexCoordStride, "texture coordinate stride", {"packed", "44"}},
    {kEdgeFlagArray, "edge flag array", {"off", "on"}},
    {kLighting, "lighting", {"off", "on"}},
    {kLights, "lights on", {"none", "0", "1", "0 1", "2", "0 2", "1 2", "0 1 2"}},
    {kLight0Kind, "light 0", {"directional", "positional", "spot"}},
    {kLight1Kind, "light 1", {"directional", "positional", "spot"}},
    {kLight2Kind, "light 2", {"directional", "positional", "spot"}},
    {kLocalViewer, "local viewer", {"off", "on"}},
    {kTwoSide, "two-sided lighting", {"off", "on"}},
    {kColorMaterial, "colour material", {"off", "on"}},
    {kNormalize, "normalize", {"off", "on"}},
    {kShininess, "shininess", {"0", "20"}},
    {kFog, "fog", {"off", "on"}},
    {kFogHint, "fog hint", {"don't care", "nicest"}},
    {kTexture2D, "2D texture", {"off", "on"}},
    {kTexture1D, "1D texture", {"off", "on"}},
    {kTextureComplete, "bound textures", {"complete", "without image"}},
    {kGenS, "s generation", {"off", "object linear", "eye linear", "sphere map"}},
    {kGenT, "t generation", {"off", "object linear", "eye linear", "sphere map"}},
    {kGenR, "r generation", {"off", "eye linear"}},
    {kGenQ, "q generation", {"off", "object linear"}},
    {kModelView, "modelview",
     {"identity", "2D scale and move", "2D rotation", "3D rotation", "projective"}},
    {kModelViewDepth, "modelview depth", {"1", "2"}},
    {kProjection, "projection", {"identity", "ortho", "frustum"}},
    {kClipPlanes, "clip planes on", {"none", "0", "1", "0 1", "2", "0 2", "1 2", "0 1 2"}},
    {kShadeModel, "shade model", {"smooth", "flat"}},
    {kFrontMode, "front polygon mode", {"fill", "line"}},
    {kBackMode, "back polygon mode", {"fill", "point"}},
    {kCullVertex, "cull vertex", {"off", "on"}},
    {kCullPoint, "cull point", {"eye w 0", "eye w 1", "object w 1"}},
    {kCullFace, "cull face", {"back", "front", "front and back"}},
    {kDepthTest, "depth test", {"off", "on"}},
    {kDepthMask, "depth mask", {"on", "off"}},
    {kDepthFunc, "depth func", {"less", "always"}},
    {kBlend, "blend", {"off", "on"}},
    {kAlphaTest, "alpha test", {"off", "on"}},
    {kLock, "lock", {"none", "0 .. 39", "7 .. 26"}},
    {kRenderMode, "render mode", {"render", "select", "feedback"}},
};

constexpr bool TableInOrder() {
  for (int d = 0; d < kDimensionCount; d++)
    if (kTable[d].d != d) return false;
  return true;
}
static_assert(TableInOrder(), "one row per dimension, in order");

// Given to GL in PrepareContext, so the select and feedback render modes have somewhere to write.
GLuint selectBuffer[64];
GLfloat feedbackBuffer[64];

// Element bytes for every array: never read, since nothing is drawn, but
// real memory all the same.
alignas(8) uint8_t arrayBytes[6][512];

// Indexed by value index, in the order of kTable's names; texture coordinates reuse kVertexTypes.
const GLenum kVertexTypes[] = {GL_SHORT, GL_INT, GL_FLOAT, GL_DOUBLE};
const GLenum kNormalTypes[] = {GL_BYTE, GL_SHORT, GL_INT, GL_FLOAT, GL_DOUBLE};
const GLenum kColorTypes[] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT,
                              GL_INT, GL_UNSIGNED_INT, GL_FLOAT, GL_DOUBLE};
const GLenum kIndexTypes[] = {GL_UNSIGNED_BYTE, GL_SHORT, GL_FLOAT};
// Entry 0 stands for off, and Textures makes no glTexGeni call for it.
const GLenum kGenModes[] = {0, GL_OBJECT_LINEAR, GL_EYE_LINEAR, GL_SPHERE_MAP};
const GLenum kGenREyeLinear[] = {0, GL_EYE_LINEAR};
const GLenum kGenQObjectLinear[] = {0, GL_OBJECT_LINEAR};

// Texture names: complete and imageless, 2D and 1D.
constexpr GLuint kComplete2D = 11, kEmpty2D = 12, kComplete1D = 13, kEmpty1D = 14;

void Client(GLenum array, bool on) {
  if (on)
    glEnableClientState(array);
  else
    glDisableClientState(array);
}

void Arrays(const uint8_t *v) {
  // Back to the client state of a new context: no array, no pointer, no lock.
  glPopClientAttrib();
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  // Value 0 means on for the vertex array. Size is 2 plus the index, and a stride value of 0 means
  // packed.
  glVertexPointer(2 + v[kVertexSize], kVertexTypes[v[kVertexType]], v[kVertexStride] ? 48 : 0,
                  arrayBytes[0]);
  Client(GL_VERTEX_ARRAY, v[kVertexArray] == 0);
  // Value 2, "no pointer", enables the array without ever calling the pointer entry.
  if (v[kNormalArray] == 1)
    glNormalPointer(kNormalTypes[v[kNormalType]], v[kNormalStride] ? 40 : 0, arrayBytes[1]);
  Client(GL_NORMAL_ARRAY, v[kNormalArray] != 0);
  if (v[kColorArray] == 1)
    glColorPointer(3 + v[kColorSize], kColorTypes[v[kColorType]], v[kColorStride] ? 36 : 0,
                   arrayBytes[2]);
  Client(GL_COLOR_ARRAY, v[kColorArray] != 0);
  if (v[kIndexArray] == 1) glIndexPointer(kIndexTypes[v[kIndexType]], 0, arrayBytes[3]);
  Client(GL_INDEX_ARRAY, v[kIndexArray] != 0);
  if (v[kTexCoordArray] == 1)
    glTexCoordPointer(1 + v[kTexCoordSize], kVertexTypes[v[kTexCoordType]],
                      v[kTexCoordStride] ? 44 : 0, arrayBytes[4]);
  Client(GL_TEXTURE_COORD_ARRAY, v[kTexCoordArray] != 0);
  if (v[kEdgeFlagArray]) glEdgeFlagPointer(0, arrayBytes[5]);
  Client(GL_EDGE_FLAG_ARRAY, v[kEdgeFlagArray] != 0);
  // Lock value 1 locks 40 elements from 0, and value 2 locks 20 from 7, giving "0 .. 39" and "7 ..
  // 26".
  if (v[kLock] == 1) glLockArraysVLX(0, 40);
  if (v[kLock] == 2) glLockArraysVLX(7, 20);
}

void Lighting(const uint8_t *v) {
  Enable(GL_LIGHTING, v[kLighting]);
  const int kinds[3] = {v[kLight0Kind], v[kLight1Kind], v[kLight2Kind]};
  for (int i = 0; i < 3; i++) {
    const GLenum light = GLenum(GL_LIGHT0 + i);
    // w is 0 for a directional light and 1 otherwise; only a spot gets a cutoff below 180.
    const GLfloat position[4] = {0.25f * float(i + 1), 0.5f, 1.0f, kinds[i] == 0 ? 0.0f : 1.0f};
    glLightfv(light, GL_POSITION, position);
    glLightf(light, GL_SPOT_CUTOFF, kinds[i] == 2 ? 30.0f : 180.0f);
    // Bit i of the value enables light i: value 5, "0 2", enables lights 0 and 2.
    Enable(light, (v[kLights] >> i) & 1);
  }
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, v[kLocalViewer]);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, v[kTwoSide]);
  Enable(GL_COLOR_MATERIAL, v[kColorMaterial]);
  Enable(GL_NORMALIZE, v[kNormalize]);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, v[kShininess] ? 20.0f : 0.0f);
  Enable(GL_FOG, v[kFog]);
  glHint(GL_FOG_HINT, v[kFogHint] ? GL_NICEST : GL_DONT_CARE);
}

void Textures(const uint8_t *v) {
  const bool complete = v[kTextureComplete] == 0;
  // Binding comes before enabling, so each state picks the complete or imageless texture of both
  // targets.
  glBindTexture(GL_TEXTURE_2D, complete ? kComplete2D : kEmpty2D);
  glBindTexture(GL_TEXTURE_1D, complete ? kComplete1D : kEmpty1D);
  Enable(GL_TEXTURE_2D, v[kTexture2D]);
  Enable(GL_TEXTURE_1D, v[kTexture1D]);
  const struct {
    GLenum coord, enable;
    Dimension d;
    const GLenum *modes;  // by value; 0: off
  } gens[4] = {{GL_S, GL_TEXTURE_GEN_S, kGenS, kGenModes},
               {GL_T, GL_TEXTURE_GEN_T, kGenT, kGenModes},
               {GL_R, GL_TEXTURE_GEN_R, kGenR, kGenREyeLinear},
               {GL_Q, GL_TEXTURE_GEN_Q, kGenQ, kGenQObjectLinear}};
  for (const auto &g : gens) {
    // R and Q offer only one mode besides off, hence their two-entry tables.
    const GLenum mode = g.modes[v[g.d]];
    if (mode) glTexGeni(g.coord, GL_TEXTURE_GEN_MODE, GLint(mode));
    Enable(g.enable, mode != 0);
  }
}

void Matrices(const uint8_t *v) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (v[kProjection] == 1) glOrtho(-2, 2, -1.5, 1.5, -3, 3);
  if (v[kProjection] == 2) glFrustum(-1, 1, -0.75, 0.75, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  GLint depth = 1;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // A previous state may have pushed, so the stack is brought back to depth 1 before loading
  // identity.
  for (; depth > 1; depth--) glPopMatrix();
  glLoadIdentity();
  // With depth value 1, the transform below goes onto the pushed second matrix.
  if (v[kModelViewDepth]) glPushMatrix();
  switch (v[kModelView]) {
    case 1:
      glTranslatef(0.5f, -0.25f, 0.0f);
      glScalef(2.0f, 3.0f, 1.0f);
      break;
    case 2:
      glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
      break;
    case 3:
      glRotatef(30.0f, 1.0f, 2.0f, 3.0f);
      glTranslatef(0.0f, 0.0f, -2.0f);
      break;
    case 4: {
      // Column-major, so the bottom row is (0.25, 0, −0.5, 1), which makes it projective.
      const GLfloat m[16] = {1, 0, 0, 0.25f, 0, 1, 0, 0, 0, 0, 1, -0.5f, 0, 0, -2, 1};
      glLoadMatrixf(m);
      break;
    }
    default:
      break;
  }
  // The planes themselves were set once in PrepareContext; here they are only enabled, bit i for
  // plane i.
  for (int i = 0; i < 3; i++) Enable(GLenum(GL_CLIP_PLANE0 + i), (v[kClipPlanes] >> i) & 1);
}

void Raster(const uint8_t *v) {
  glShadeModel(v[kShadeModel] ? GL_FLAT : GL_SMOOTH);
  glPolygonMode(GL_FRONT, v[kFrontMode] ? GL_LINE : GL_FILL);
  glPolygonMode(GL_BACK, v[kBackMode] ? GL_POINT : GL_FILL);
  Enable(GL_CULL_VERTEX_VLX, v[kCullVertex]);
  // Value 0 gives w 0; values 1 and 2 give w 1, and value 2 also switches to the object position.
  GLfloat point[4] = {0.0f, 0.0f, 1.0f, v[kCullPoint] ? 1.0f : 0.0f};
  glCullParameterfvVLX(
      v[kCullPoint] == 2 ? GL_CULL_VERTEX_OBJECT_POSITION_VLX : GL_CULL_VERTEX_EYE_POSITION_VLX,
      point);
  const GLenum faces[3] = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};
  glCullFace(faces[v[kCullFace]]);
  Enable(GL_DEPTH_TEST, v[kDepthTest]);
  // Value 0 is "on", so it maps to GL_TRUE.
  glDepthMask(v[kDepthMask] ? GL_FALSE : GL_TRUE);
  glDepthFunc(v[kDepthFunc] ? GL_ALWAYS : GL_LESS);
  Enable(GL_BLEND, v[kBlend]);
  Enable(GL_ALPHA_TEST, v[kAlphaTest]);
  const GLenum modes[3] = {GL_RENDER, GL_SELECT, GL_FEEDBACK};
  glRenderMode(modes[v[kRenderMode]]);
}

// Vertex size gives 3, and colour type gives 8.
int ValueCount(int d) {
  int n = 0;
  while (n < 8 && kTable[d].values[n]) n++;
  return n;
}

// A number from the seed, the base, the dimension's name and a salt.
uint32_t Draw(uint64_t seed, int base, int d, uint32_t salt) {
  uint64_t name = 0xCBF29CE484222325ull;
  for (const char *c = kTable[d].name; *c; c++) name = (name ^ uint8_t(*c)) * 0x100000001B3ull;
  uint64_t z = Mix(seed + 0x9E3779B97F4A7C15ull);
  z = Mix(z ^ uint64_t(uint32_t(base)));
  z = Mix(z ^ name);
  return uint32_t(Mix(z ^ salt));
}

}  // namespace

KeyState DrawState(uint64_t seed, int base) {
  KeyState s;
  for (int d = 0; d < kDimensionCount; d++)
    s.v[d] = uint8_t(Draw(seed, base, d, 0) % uint32_t(ValueCount(d)));
  // Base states always render; a variant of the render-mode dimension can still select or feed
  // back.
  s.v[kRenderMode] = 0;
  return s;
}

KeyState Varied(KeyState s, int d, uint64_t seed, int base) {
  const uint32_t n = uint32_t(ValueCount(d));
  // The step is 1 to n−1, so the value always changes. With n 3, value 2 and a draw of 1, the
  // result is (2 + 1 + 1) % 3 = 1. Every row has at least two values, so n − 1 is never 0.
  s.v[d] = uint8_t((s.v[d] + 1 + Draw(seed, base, d, 1) % (n - 1)) % n);
  return s;
}

void PrepareContext() {
  const GLubyte texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, kComplete2D);
  // With a nearest min filter, one level is enough for the texture to be complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // Binding an unused name creates the imageless texture.
  glBindTexture(GL_TEXTURE_2D, kEmpty2D);
  glBindTexture(GL_TEXTURE_1D, kComplete1D);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glBindTexture(GL_TEXTURE_1D, kEmpty1D);
  const GLfloat specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  for (int i = 0; i < 3; i++) glLightfv(GLenum(GL_LIGHT0 + i), GL_SPECULAR, specular);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  for (int i = 0; i < 3; i++) {
    // Plane i has normal along axis i and an offset of 0.5.
    const GLdouble plane[4] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0, 0.5};
    glClipPlane(GLenum(GL_CLIP_PLANE0 + i), plane);
  }
  glSelectBuffer(64, selectBuffer);
  // This push is the client state that Arrays pops back to for every state.
  glFeedbackBuffer(64, GL_4D_COLOR_TEXTURE, feedbackBuffer);
  // The client state every state starts from.
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
}

// Each state sets every dimension again, so nothing from the previous state's values is relied on.
void ApplyState(const KeyState &s) {
  Arrays(s.v);
  Lighting(s.v);
  Textures(s.v);
  Matrices(s.v);
  Raster(s.v);
}

std::string Describe(const KeyState &s) {
  std::ostringstream out;
  for (int d = 0; d < kDimensionCount; d++)
    out << (d ? ", " : "") << kTable[d].name << ": " << kTable[d].values[s.v[d]];
  return out.str();
}

// Lists only the changed dimensions, as "name: old -> new" joined by "; ", and gives an empty
// string for equal states.
std::string Differences(const KeyState &a, const KeyState &b) {
  std::ostringstream out;
  for (int d = 0; d < kDimensionCount; d++) {
    if (a.v[d] == b.v[d]) continue;
    if (!out.str().empty()) out << "; ";
    out << kTable[d].name << ": " << kTable[d].values[a.v[d]] << " -> " << kTable[d].values[b.v[d]];
  }
  return out.str();
}

}  // namespace keys_test
