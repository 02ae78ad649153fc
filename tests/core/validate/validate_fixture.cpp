/*
 * Keeps one program-wide log of call names, plus the visuals and the texture that the validation
 * tests bind. The fixture points gWrappedReport at Record only while a context is bound: Bound
 * sets it and Unbinding clears it. The log is emptied at binding and at tear-down, so no test sees
 * calls left by another.
 */
#include "tests/core/validate/validate_fixture.h"

#include "core/current.h"

namespace validate_test {

std::vector<std::string> &Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void Record(const char *name) { Calls().push_back(name); }

std::vector<std::string> TakeCalls() {
  std::vector<std::string> calls;
  // Swapping hands the caller the whole log and leaves the shared one empty in one step, with no
  // copy.
  calls.swap(Calls());
  return calls;
}

GlModes Rgba16() { return TestModes(); }

GlModes Rgba32() {
  GlModes m = TestModes();
  m.redBits = m.greenBits = m.blueBits = 8;
  m.redMask = 0xFF0000, m.greenMask = 0x00FF00, m.blueMask = 0x0000FF;
  m.colorBits = m.indexBits = 32;
  return m;
}

GlModes RgbaAlpha() {
  GlModes m = TestModes();
  m.alphaBits = 8;
  return m;
}

GlModes ColorIndex8() { return TestModes(false, true, 16, 8, false); }

GlModes RgbaBare() { return TestModes(true, false, 0, 0, false); }

namespace {
// One object serves every UseTexture call, and each call resets it, so a context still pointing at
// it sees the newest filters.
GlTextureObject gTexture;
}  // namespace

void UseTexture(GlContext *gc, GLenum minFilter, GLenum magFilter) {
  // Resetting first drops any state a previous test left on the shared object.
  gTexture = GlTextureObject{};
  gTexture.minFilter = minFilter;
  gTexture.magFilter = magFilter;
  gc->texture.current = &gTexture;
  gc->texture.active = 1;
}

void UseNearestTexture(GlContext *gc) { UseTexture(gc, GL_NEAREST, GL_NEAREST); }

int gValidations;

void ValidateTest::TearDown() {
  BoundContextTest::TearDown();
  Calls().clear();
}

void (*gWrappedReport)(const char *name) = nullptr;

void ValidateTest::Bound() {
  TakeHanded();
  Calls().clear();
  gWrappedReport = Record;
}

void ValidateTest::Unbinding() { gWrappedReport = nullptr; }

}  // namespace validate_test
