// The core's scoped holds: each takes its lock once and lets go exactly once,
// at an early unlock() or at the end of its scope, through the slot or
// procedure installed when it lets go; a slot or procedure that is missing
// is no lock. The drawable hold writes the caller's lock site.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/s_scoped_lock.h"
#include "tests/core/context/life_fixture.h"

namespace life_test {
namespace {

std::vector<std::string> gLog;

class Holds : public testing::Test {
 protected:
  void SetUp() override {
    gc = std::make_unique<GlContext>();
    gc->imports.other = &wgl;
    gc->drawablePrivate = window.drawable();
    gLog.clear();
  }
  void Uninstall() {
    gc->lockBuffers = nullptr;
    gc->unlockBuffers = nullptr;
    gc->lockDevice = gc->unlockDevice = nullptr;
    window.drawable()->depth.lock = window.drawable()->depth.unlock = nullptr;
  }
  // Installs the context's buffer and device locks and the drawable's
  // depth-buffer lock, each writing what it was called with.
  void InstallRecorders() {
    gc->lockBuffers = [](GlContext *, uint32_t mask) {
      gLog.push_back("lock buffers " + std::to_string(mask));
    };
    gc->unlockBuffers = [](GlContext *, uint32_t mask) {
      gLog.push_back("unlock buffers " + std::to_string(mask));
    };
    gc->lockDevice = [](GlContext *) { gLog.push_back("lock device"); };
    gc->unlockDevice = [](GlContext *) { gLog.push_back("unlock device"); };
    GlDrawableBuffer &depth = window.drawable()->depth;
    depth.lock = [](GlDrawableBuffer *b, GlDrawable *d) {
      gLog.push_back(std::string("lock depth") + (&d->depth == b ? "" : " of another drawable"));
    };
    depth.unlock = [](GlDrawableBuffer *b, GlDrawable *d) {
      gLog.push_back(std::string("unlock depth") + (&d->depth == b ? "" : " of another drawable"));
    };
  }

 public:
  TestWindow window{16, 8};
  WglContext wgl{};
  std::unique_ptr<GlContext> gc;
};

// Each hold, made and ended in a scope, and made and ended early.
TEST_F(Holds, EachLetsGoOnceThroughWhatIsInstalled) {
  struct Case {
    const char *what;
    bool installed;
    std::function<void(Holds &)> scoped, early;
    std::vector<std::string> log;
  } cases[] = {
      {"buffers", true, [](Holds &t) { GlBufferHold hold(t.gc.get(), 0x21); },
       [](Holds &t) {
         GlBufferHold hold(t.gc.get(), 0x21);
         hold.unlock();
         hold.unlock();
         gLog.push_back("after");
       },
       {"lock buffers 33", "unlock buffers 33"}},
      {"device", true, [](Holds &t) { GlDeviceHold hold(t.gc.get()); }, nullptr,
       {"lock device", "unlock device"}},
      {"one drawable buffer", true,
       [](Holds &t) { GlDrawableBufferHold hold(&t.window.drawable()->depth, t.window.drawable()); },
       nullptr, {"lock depth", "unlock depth"}},
      {"buffers, none installed", false, [](Holds &t) { GlBufferHold hold(t.gc.get(), 0x21); },
       nullptr, {}},
      {"device, none installed", false, [](Holds &t) { GlDeviceHold hold(t.gc.get()); }, nullptr,
       {}},
      {"a drawable buffer without procedures", false,
       [](Holds &t) { GlDrawableBufferHold hold(&t.window.drawable()->depth, t.window.drawable()); },
       nullptr, {}},
      {"no drawable buffer", true,
       [](Holds &t) { GlDrawableBufferHold hold(nullptr, t.window.drawable()); }, nullptr, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Uninstall();
    if (c.installed) InstallRecorders();
    gLog.clear();
    c.scoped(*this);
    EXPECT_EQ(gLog, c.log);
    if (c.early) {
      gLog.clear();
      c.early(*this);
      std::vector<std::string> early = c.log;
      early.push_back("after");
      EXPECT_EQ(gLog, early) << "let go at unlock(), and only there";
    }
  }
}

// The slot installed when the hold lets go is the one called: validation
// under a hold may pick other locks.
TEST_F(Holds, TheBufferHoldLetsGoThroughTheSlotInstalledThen) {
  InstallRecorders();
  {
    GlBufferHold hold(gc.get(), 4);
    gc->unlockBuffers = [](GlContext *, uint32_t mask) {
      gLog.push_back("picked unlock " + std::to_string(mask));
    };
  }
  EXPECT_EQ(gLog, (std::vector<std::string>{"lock buffers 4", "picked unlock 4"}));
}

TEST_F(Holds, TheDrawableHoldTracesItsSiteAndLetsGoOnce) {
  GlDrawable *d = window.drawable();
  {
    const int line = __LINE__ + 1;
    GlDrawableHold hold(gc.get(), "here");
    EXPECT_EQ(d->lockDepth, 1);
    EXPECT_EQ(d->mutex->owner, GetCurrentThreadId());
    EXPECT_EQ(d->lockLines[0], line);
    EXPECT_STREQ(d->lockFiles[0], "here");
    {
      GlDrawableHold inner(gc.get(), "inner", 7);
      EXPECT_EQ(d->mutex->depth, 2);
      EXPECT_EQ(d->lockLines[1], 7);
      inner.unlock();
      EXPECT_EQ(d->mutex->depth, 1);
      EXPECT_EQ(d->lockFiles[1], nullptr);
    }
    EXPECT_EQ(d->mutex->depth, 1) << "an early unlock does not let go twice";
  }
  EXPECT_EQ(d->lockDepth, 0);
  EXPECT_EQ(d->mutex->depth, 0);
  EXPECT_EQ(d->mutex->owner, 0u);
  EXPECT_EQ(d->lockFiles[0], nullptr);
}

TEST_F(Holds, AnUnboundContextsDrawableHoldLocksNothing) {
  gc->drawablePrivate = nullptr;
  {
    GlDrawableHold hold(gc.get(), "unbound");
  }
  EXPECT_EQ(window.drawable()->mutex->depth, 0);
  EXPECT_EQ(window.drawable()->lockFiles[0], nullptr);
}

// Another thread enters the names lock only once the hold lets go, early or
// at the end of its scope.
TEST(NamesHold, KeepsOtherThreadsOutUntilItLetsGo) {
  for (bool early : {false, true}) {
    SCOPED_TRACE(early ? "unlock()" : "end of scope");
    std::atomic<bool> started{false}, entered{false};
    std::thread other;
    {
      GlNamesHold hold;
      other = std::thread([&] {
        started = true;
        GlNamesHold theirs;
        entered = true;
      });
      while (!started.load()) std::this_thread::yield();
      for (int i = 0; i < 1000; i++) std::this_thread::yield();
      EXPECT_FALSE(entered.load()) << "the lock is held";
      if (early) {
        hold.unlock();
        other.join();
        EXPECT_TRUE(entered.load());
      }
    }
    if (!early) other.join();
    EXPECT_TRUE(entered.load());
  }
}

}  // namespace
}  // namespace life_test
