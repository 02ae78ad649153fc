// Two threads draw one texture their contexts share, each under a texture
// environment of its own: every frame shows exactly what the thread drew
// with a texture of its own while no other thread drew, on both devices,
// whether the threads take turns frame by frame or draw at once.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/wgl/threads/threads_fixture.h"

namespace {

constexpr int kSlots[2] = {6, 7};
// Each thread's environment: the first modulates the shaded colours, the
// second replaces them.
constexpr GLenum kEnvironments[2] = {GL_MODULATE, GL_REPLACE};
constexpr int kVariants = 4;
constexpr int kFrames = 24;

// An 8 x 8 texture with its whole mipmap chain, every level of its own
// colours, sampled linearly between levels when minified and linearly when
// magnified: the frames read both filters and several levels.
void DefineTexture() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  unsigned char texels[8 * 8 * 4];
  for (int level = 0, size = 8; size >= 1; ++level, size /= 2) {
    for (int i = 0; i < size * size; ++i) {
      texels[4 * i + 0] = static_cast<unsigned char>(40 + 50 * level + (i % size) * 20);
      texels[4 * i + 1] = static_cast<unsigned char>(230 - (i / size) * 25);
      texels[4 * i + 2] = static_cast<unsigned char>(((i * 7) % 5) * 60);
      texels[4 * i + 3] = 255;
    }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels);
  }
}

// The state a thread draws every frame with, set once: frames change only
// vertices, so nothing makes a context pick its procedures again.
void SetDrawingState(GLenum environment) {
  glViewport(0, 0, kSceneWidth, kSceneHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, kSceneWidth, 0.0, kSceneHeight, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
  glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(environment));
  glEnable(GL_TEXTURE_2D);
}

// A shaded square of `side` pixels at (x, y) whose texture coordinates run
// from 0 to `repeats`: magnified below one repeat per 8 pixels, minified
// above.
void Square(float x, float y, float side, float repeats) {
  glBegin(GL_QUADS);
  glColor3f(1.0f, 0.3f, 0.3f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(x, y);
  glColor3f(0.3f, 1.0f, 0.3f);
  glTexCoord2f(repeats, 0.0f);
  glVertex2f(x + side, y);
  glColor3f(0.3f, 0.3f, 1.0f);
  glTexCoord2f(repeats, repeats);
  glVertex2f(x + side, y + side);
  glColor3f(1.0f, 1.0f, 0.3f);
  glTexCoord2f(0.0f, repeats);
  glVertex2f(x, y + side);
  glEnd();
}

// Frame `variant`: a magnified and a minified square, and textured lines
// across them (lines take the software's texturing on either device).
void DrawFrame(HDC hdc, int variant) {
  const float shift = float(variant);
  glClear(GL_COLOR_BUFFER_BIT);
  Square(1.0f + shift, 2.0f, 16.0f, 0.75f);
  Square(21.0f - shift, 3.0f + shift, 16.0f, 5.0f);
  glBegin(GL_LINES);
  for (int i = 0; i < 4; ++i) {
    const float y = 4.0f + 6.0f * float(i) + 0.5f;
    glColor3f(1.0f, 0.6f, 0.2f);
    glTexCoord2f(0.0f, 0.1f * float(i));
    glVertex2f(0.5f, y);
    glColor3f(0.2f, 0.6f, 1.0f);
    glTexCoord2f(1.0f + float(variant + i), 0.9f);
    glVertex2f(float(kSceneWidth) - 0.5f, y + shift);
  }
  glEnd();
  SwapBuffers(hdc);
}

// How the two threads' frames interleave.
enum Interleaving {
  kTurns,     // strictly one frame of one, then one of the other
  kTogether,  // both as fast as they go
};

struct Row {
  const char *name;
  BufferSet set;
  Interleaving interleaving;
};

void PrintTo(const Row &row, std::ostream *out) { *out << row.name; }

const Row kRows[] = {
    {"SoftTurns", kBufferSets[0], kTurns},
    {"SoftTogether", kBufferSets[0], kTogether},
    {"SiSTurns", kBufferSets[2], kTurns},
    {"SiSTogether", kBufferSets[2], kTogether},
};

// Thread t's turn at frame f, for threads that take turns frame by frame:
// the turn starts once the one before it has been passed.
int TurnOf(int t, int f) { return 2 * f + t; }

struct Painter {
  int me = 0;
  ThreadWindow window;
  std::vector<ScenePixels> reference;
  HGLRC context = nullptr;
  bool ready = false;
  bool deleted = false;
  int frames = 0;
  int wrongFrames = 0;
  std::string firstWrong;

  // The frames drawn with a context and a texture of this thread's own,
  // while the other thread waits.
  void DrawReference() {
    HGLRC own = wglCreateContext(window.hdc);
    if (own == nullptr || !wglMakeCurrent(window.hdc, own)) return;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    DefineTexture();
    SetDrawingState(kEnvironments[me]);
    for (int v = 0; v < kVariants; ++v) {
      DrawFrame(window.hdc, v);
      reference.push_back(ReadScene(window.hwnd));
    }
    glDeleteTextures(1, &texture);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(own);
  }

  void DrawOne() {
    const int variant = frames % kVariants;
    DrawFrame(window.hdc, variant);
    const SceneDifference d = CompareScenes(reference[size_t(variant)], ReadScene(window.hwnd));
    if (d.count != 0 && wrongFrames++ == 0)
      firstWrong = "frame " + std::to_string(frames) + ": " + DescribeDifference(d);
    ++frames;
  }
};

class SharedTextureThreads : public WglThreadsTest, public ::testing::WithParamInterface<Row> {};

TEST_P(SharedTextureThreads, EachFrameShowsItsOwnEnvironment) {
  UseBufferSet(GetParam().set);
  Painter painters[2];
  Stages stages;
  Stages turns;
  Rendezvous done(2);
  std::atomic<GLuint> shared{0};
  std::atomic<bool> shareFailed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      Painter &me = painters[t];
      me.me = t;
      // In turn: the references, one thread at a time.
      stages.WaitFor(t);
      if (me.window.Open(kSlots[t], true)) me.DrawReference();
      me.context = me.window.hdc ? wglCreateContext(me.window.hdc) : nullptr;
      stages.Reach(t + 1);
      // The second thread's context shares the first one's objects.
      if (t == 1) {
        if (!wglShareLists(painters[0].context, me.context)) shareFailed = true;
        stages.Reach(3);
      }
      // The first thread makes the texture, then the second binds it.
      stages.WaitFor(3 + t);
      if (me.context != nullptr && wglMakeCurrent(me.window.hdc, me.context)) {
        GLuint name = shared;
        if (t == 0) {
          glGenTextures(1, &name);
          glBindTexture(GL_TEXTURE_2D, name);
          DefineTexture();
          shared = name;
        } else {
          glBindTexture(GL_TEXTURE_2D, name);
        }
        SetDrawingState(kEnvironments[t]);
        me.ready = glGetError() == GL_NO_ERROR && name != 0 &&
                   me.reference.size() == size_t(kVariants);
      }
      stages.Reach(4 + t);
      stages.WaitFor(5);
      for (int f = 0; f < kFrames && me.ready; ++f) {
        if (GetParam().interleaving == kTurns) turns.WaitFor(TurnOf(t, f));
        me.DrawOne();
        if (GetParam().interleaving == kTurns) turns.Reach(TurnOf(t, f) + 1);
      }
      // A thread that could not draw still passes its turns.
      if (!me.ready && GetParam().interleaving == kTurns)
        for (int f = 0; f < kFrames; ++f) {
          turns.WaitFor(TurnOf(t, f));
          turns.Reach(TurnOf(t, f) + 1);
        }
      wglMakeCurrent(nullptr, nullptr);
      // Neither context goes while the other thread still draws.
      done.Meet();
      if (me.context) me.deleted = wglDeleteContext(me.context) != FALSE;
      me.window.Close(true);
    });
  }
  for (std::thread &t : threads) t.join();
  EXPECT_FALSE(shareFailed) << "wglShareLists refused";
  for (const Painter &p : painters) {
    EXPECT_TRUE(p.ready) << "thread " << p.me << ": no window, context or shared texture";
    EXPECT_TRUE(p.deleted) << "thread " << p.me;
    EXPECT_EQ(p.wrongFrames, 0) << "thread " << p.me << " ("
                                << (kEnvironments[p.me] == GL_MODULATE ? "GL_MODULATE"
                                                                       : "GL_REPLACE")
                                << "), " << p.frames << " frames; " << p.firstWrong;
  }
  // Environments that drew alike could not show a thread drawing with the
  // other's.
  if (painters[0].reference.size() == size_t(kVariants) &&
      painters[1].reference.size() == size_t(kVariants)) {
    for (int v = 0; v < kVariants; ++v) {
      EXPECT_NE(CompareScenes(painters[0].reference[size_t(v)], painters[1].reference[size_t(v)])
                    .count,
                0)
          << "variant " << v << " looks the same under both environments";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, SharedTextureThreads, ::testing::ValuesIn(kRows), RowName());

}  // namespace
