// A process detach while other threads keep entering the window hook, as
// messages arrive on their own whatever the process is doing: the hook
// finds the process attached and takes the global lock in one step, so the
// detach never destroys the lock between the two, nor while a thread waits
// for it or holds it. Before, a thread that had seen the lock alive entered
// it after its destruction (the platform stops the process for that).
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/vlxdesktop.h"
#include "tests/wgl/attach/attach_fixture.h"
#include "wgl/wgl_attach.h"
#include "wgl/wgl_hook.h"

namespace attach_test {
namespace {

constexpr int kThreads = 3;
constexpr int kRounds = 40;
// Hook calls each thread makes after it saw the detach end, with the lock
// gone.
constexpr int kCallsAfterDetach = 8;

// Without progress for this long a thread is stuck, as one entering a lock
// destroyed under it can be: the program stops rather than waiting for the
// test runner's time limit.
constexpr auto kStuck = std::chrono::seconds(60);

void Spin() { std::this_thread::yield(); }

// Stops the program when `progress` stays still for kStuck, until done.
class StuckWatch {
 public:
  explicit StuckWatch(const std::atomic<int> &progress)
      : watch_([this, &progress] {
          int last = progress.load();
          auto since = std::chrono::steady_clock::now();
          while (!done_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const int now = progress.load();
            if (now != last) {
              last = now;
              since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > kStuck) {
              fprintf(stderr, "the hook or the process detach is stuck\n");
              abort();
            }
          }
        }) {}
  ~StuckWatch() {
    done_ = true;
    watch_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread watch_;
};

TEST_F(AttachTest, ProcessDetachWhileThreadsEnterTheHook) {
  HWND window = DesktopCreateWindow(10, 10, 16, 16);
  ASSERT_NE(window, nullptr);
  // The messages the hook handles under the lock (a window without a
  // drawable, a display change) and one it only passes on.
  const CWPSTRUCT messages[] = {
      {0, 0, WM_WINDOWPOSCHANGED, window},
      {MAKELPARAM(1024, 768), 16, WM_DISPLAYCHANGE, nullptr},
      {0, 0, WM_PALETTECHANGED, window},
      {0, 0, 0x000F, window},  // WM_PAINT
  };
  std::atomic<int> attached{0}, detached{0};  // the last round each step ended
  std::atomic<int> threadsIn{0}, threadsOut{0}, calls{0};

  auto enterHook = [&] {
    for (int round = 1; round <= kRounds; round++) {
      while (attached.load() < round) Spin();
      DllMain(nullptr, 2, nullptr);
      threadsIn++;
      for (int i = 0, after = 0; after < kCallsAfterDetach; i++) {
        if (detached.load() >= round) after++;
        const CWPSTRUCT &m = messages[size_t(i) % std::size(messages)];
        __wglMonitorWindowChanges(HC_ACTION, 0, reinterpret_cast<LPARAM>(&m));
        calls++;
      }
      threadsOut++;
    }
  };
  StuckWatch watch(calls);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) threads.emplace_back(enterHook);

  bool allAttached = true;
  for (int round = 1; round <= kRounds; round++) {
    allAttached = allAttached && DllMain(nullptr, 1, nullptr);
    attached = round;
    while (threadsIn.load() < round * kThreads) Spin();
    // Every thread is inside the hook's loop before the detach starts.
    const int before = calls.load();
    while (calls.load() < before + 2 * kThreads) Spin();
    DllMain(nullptr, 0, nullptr);
    detached = round;
    while (threadsOut.load() < round * kThreads) Spin();
  }
  for (std::thread &t : threads) t.join();
  DestroyWindow(window);
  EXPECT_TRUE(allAttached);
}

}  // namespace
}  // namespace attach_test
