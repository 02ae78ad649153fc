// Two contexts that share their textures, each current on a thread of its
// own, use texture 1 at the same time through the loader, on both devices:
// one defines its storage again and again while the other stores into it,
// draws with it or deletes it. Texels may come out either way, and a call
// may be refused (GL_INVALID_OPERATION), but the driver's memory stays
// whole: under the page-guard heap a store into a freed level, or a draw
// reading one, ends the program.
//
// Each pair runs as many rounds as it takes to fail, almost always, where
// the storage is changed outside the lock or without looking at the other
// holders (draws are slower than stores: fewer of them).
// VLX_TEXTURE_RACE_ROUNDS sets the rounds of every pair (the long form:
// some thousands).
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/loader_windows.h"
#include "tests/support/textured_square.h"

namespace {

constexpr int kWindow = 64;
constexpr GLuint kName = 1;
typedef void(APIENTRY *ColorTableProc)(GLenum, GLenum, GLsizei, GLenum, GLenum, const GLvoid *);

int Rounds(int shortForm) {
  const char *text = getenv("VLX_TEXTURE_RACE_ROUNDS");
  const int rounds = text ? atoi(text) : 0;
  return rounds > 0 ? rounds : shortForm;
}

// Texel bytes enough for every definition: 64 x 64 RGBA.
const unsigned char *Texels() {
  static unsigned char texels[kWindow * kWindow * 4];
  return texels;
}

// What one thread does in round i with texture 1, its context current.
typedef void (*Round)(int i);

// Level 0 again, 16 x 16 and 64 x 64 in turn (the reallocation).
void Define(int i) {
  const int size = i & 1 ? 64 : 16;
  glBindTexture(GL_TEXTURE_2D, kName);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, Texels());
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Level 0 again from the frame buffer, 16 x 16 and 64 x 64 in turn.
void CopyDefine(int i) {
  const int size = i & 1 ? 64 : 16;
  glBindTexture(GL_TEXTURE_2D, kName);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, size, size, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// A 16 x 16 corner of level 0 replaced.
void SubImage(int i) {
  unsigned char sub[16 * 16 * 4];
  memset(sub, 0x40 + (i & 0x3f), sizeof sub);
  glBindTexture(GL_TEXTURE_2D, kName);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, sub);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The texture over the window, magnified or 1:1, under an environment that
// draws through the texels (GL_MODULATE) or may copy the level's cooked
// copy (GL_REPLACE), and a line, which both devices texture in software.
void Draw(int i) {
  glBindTexture(GL_TEXTURE_2D, kName);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, i & 2 ? GL_REPLACE : GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  DrawTexturedSquare(0, 0, kWindow);
  glBegin(GL_LINES);
  glTexCoord2f(0, 0.5f);
  glVertex2f(0.5f, 20.5f);
  glTexCoord2f(1, 0.5f);
  glVertex2f(kWindow - 0.5f, 40.5f);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFlush();
}

// The name deleted, while bound in even rounds (which unbinds it first).
void Delete(int i) {
  if (i % 2 == 0) glBindTexture(GL_TEXTURE_2D, kName);
  glDeleteTextures(1, &kName);
}

// The texture's palette again, 16 and 256 entries in turn (the table grows
// each second round, which reallocates it).
void DefinePalette(int i) {
  static const ColorTableProc colorTable =
      ColorTableProc(wglGetProcAddress("glColorTableEXT"));
  static unsigned char entries[256 * 4];
  if (colorTable == nullptr) return;
  glBindTexture(GL_TEXTURE_2D, kName);
  colorTable(GL_TEXTURE_2D, GL_RGBA, i & 1 ? 256 : 16, GL_RGBA, GL_UNSIGNED_BYTE, entries);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// How texture 1 starts: 64 x 64 RGBA, or 64 x 64 colour indices for the
// palette's rows, sampled linearly at one level.
enum Start { kRgba, kIndices };

struct Race {
  const char *name;
  Round rounds[2];
  Start start;
  int shortForm;  // rounds
};

// The first row is the program the fault was found with.
const Race kRaces[] = {
    {"DefineAgainstSubImage", {Define, SubImage}, kRgba, 1500},
    {"DefineAgainstDraw", {Define, Draw}, kRgba, 200},
    {"DefineAgainstDelete", {Define, Delete}, kRgba, 1500},
    {"SubImageAgainstDraw", {SubImage, Draw}, kRgba, 200},
    {"CopyDefineAgainstSubImage", {CopyDefine, SubImage}, kRgba, 1500},
    {"CopyDefineAgainstDraw", {CopyDefine, Draw}, kRgba, 200},
    {"PaletteAgainstDraw", {DefinePalette, Draw}, kIndices, 200},
};

using Case = OnLoaderDevice<Race>;

class TextureRace : public LoaderWindows, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    if (GetParam().device.driver != nullptr) setenv("VLX_GL_DRIVER", GetParam().device.driver, 1);
    OpenWindows(kWindow, kWindow, 0);
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    for (HGLRC rc : rc_)
      if (rc != nullptr) wglDeleteContext(rc);
    LoaderWindows::TearDown();
    unsetenv("VLX_GL_DRIVER");
  }

  // Texture 1 as the race starts, made on the first context.
  void DefineStart() {
    glBindTexture(GL_TEXTURE_2D, kName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (GetParam().row.start == kIndices) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, kWindow, kWindow, 0, GL_COLOR_INDEX,
                   GL_UNSIGNED_BYTE, Texels());
      DefinePalette(0);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWindow, kWindow, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   Texels());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  HGLRC rc_[2] = {};
};

// Each thread's rounds, both starting together; a round's error may only
// be a refusal of a texture another context holds.
TEST_P(TextureRace, BothThreadsFinishWithTheirMemoryWhole) {
  for (int t = 0; t < 2; ++t) {
    rc_[t] = wglCreateContext(hdc_[t]);
    ASSERT_NE(rc_[t], nullptr);
  }
  ASSERT_TRUE(wglShareLists(rc_[0], rc_[1]));
  ASSERT_TRUE(wglMakeCurrent(hdc_[0], rc_[0]));
  DefineStart();
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));

  const int rounds = Rounds(GetParam().row.shortForm);
  std::atomic<int> ready{0};
  bool current[2] = {};
  GLenum unexpected[2] = {};
  auto work = [&](int t) {
    current[t] = wglMakeCurrent(hdc_[t], rc_[t]) != FALSE;
    UsePixelCoordinates(kWindow, kWindow);
    ++ready;
    while (ready < 2) std::this_thread::yield();
    for (int i = 0; i < rounds && current[t]; ++i) {
      GetParam().row.rounds[t](i);
      const GLenum error = glGetError();
      if (error != GL_NO_ERROR && error != GL_INVALID_OPERATION && unexpected[t] == 0)
        unexpected[t] = error;
    }
    wglMakeCurrent(nullptr, nullptr);
  };
  std::thread other(work, 1);
  work(0);
  other.join();
  for (int t = 0; t < 2; ++t) {
    EXPECT_TRUE(current[t]) << "thread " << t;
    EXPECT_EQ(unexpected[t], GLenum(0)) << "thread " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, TextureRace, testing::ValuesIn(OnEveryLoaderDevice(kRaces)),
                         OnLoaderDeviceName<Race>);

}  // namespace
