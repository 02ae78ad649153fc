#include "tests/fuzz/fuzz_run.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "platform/control.h"
#include "tests/fuzz/fuzz_child.h"
#include "tests/fuzz/fuzz_calls.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_multipass.h"
#include "tests/fuzz/fuzz_scene.h"
#include "tests/fuzz/fuzz_switches.h"
#include "tests/fuzz/fuzz_world.h"
#include "tools/guard_heap/guard_heap.h"

namespace {

// Where the run is, for the signal handlers (written before each step).
char g_where[128] = "vlx_fuzz: before the first step";
int g_step = -1;

void OnSignal(int sig) {
  char text[200];
  const int n = snprintf(text, sizeof text, "%s: %s\n", g_where,
                         sig == SIGALRM ? "hang (watchdog)" : strsignal(sig));
  if (n > 0) (void)!write(2, text, size_t(n));
  FuzzStepFailed(g_step);
  if (sig == SIGALRM) _exit(3);
  signal(sig, SIG_DFL);
  raise(sig);
}

void Where(uint64_t seed, int step, const char *phase) {
  g_step = step;
  FuzzStepStarted(step);
  snprintf(g_where, sizeof g_where, "vlx_fuzz: FAILED seed %llu step %d%s",
           (unsigned long long)seed, step, phase);
}

bool Fail(const std::string &problem) {
  fprintf(stderr, "%s: %s\n", g_where, problem.c_str());
  FuzzStepFailed(g_step);
  return false;
}

constexpr int kSceneWidth = 64, kSceneHeight = 48;

// The scene in a fresh window of `format`, by `rc`; false when the window
// cannot take the format or the context. Before it, in an RGBA window with
// a depth buffer, the multipass check: the pixels it missed.
bool SceneInFreshWindow(int x, int format, HGLRC rc, bool reset, unsigned variant,
                        std::vector<unsigned> *shown, int *missed, HWND *window) {
  HWND hwnd = DesktopCreateWindow(x, 700, kSceneWidth, kSceneHeight);
  *window = hwnd;
  HDC hdc = GetDC(hwnd);
  PIXELFORMATDESCRIPTOR pfd;
  if (!DescribePixelFormat(hdc, format, sizeof pfd, &pfd) || !SetPixelFormat(hdc, format, &pfd)) {
    return false;
  }
  if (rc == nullptr) rc = wglCreateContext(hdc);
  if (rc == nullptr || !wglMakeCurrent(hdc, rc)) return false;
  const bool doubleBuffered = (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
  if (reset) FuzzResetState(doubleBuffered);
  *missed = 0;
  if (pfd.iPixelType == PFD_TYPE_RGBA && pfd.cDepthBits > 0)
    *missed = FuzzMultipassMissed(kSceneWidth, kSceneHeight, variant);
  FuzzDrawScene(kSceneWidth, kSceneHeight, pfd.iPixelType == PFD_TYPE_RGBA);
  if (doubleBuffered) SwapBuffers(hdc);
  shown->assign(size_t(kSceneWidth * kSceneHeight), 0);
  DesktopReadWindow(hwnd, 0, 0, kSceneWidth, kSceneHeight, shown->data());
  return true;
}

// The fuzzed context, reset, draws the scene as a fresh one does, and both
// pass the multipass check.
bool EndCheck(FuzzWorld &world, unsigned variant, bool drawsEveryTriangle, std::string *problem) {
  // A failure armed by the last steps must not reach one scene alone.
  PlatformClearFaults();
  const int c = world.SurvivingWindowContext();
  if (c < 0) return true;
  const FuzzContext &context = world.Context(c);
  std::vector<unsigned> fuzzed, fresh;
  HWND windows[2] = {};
  bool ok = true;
  int missed[2] = {0, 0};
  if (SceneInFreshWindow(700, context.format, context.rc, true, variant, &fuzzed, &missed[0],
                         &windows[0])) {
    HGLRC freshContext = nullptr;
    if (SceneInFreshWindow(800, context.format, nullptr, false, variant, &fresh, &missed[1],
                           &windows[1])) {
      freshContext = wglGetCurrentContext();
      for (int k = 0; k < 2 && ok && drawsEveryTriangle; k++) {
        if (missed[k] == 0) continue;
        char text[160];
        snprintf(text, sizeof text,
                 "a second pass with GL_EQUAL (variant %u) missed %d pixels the first won, %s",
                 variant, missed[k], k == 0 ? "after the sequence" : "in a fresh context");
        *problem = text;
        ok = false;
      }
      for (size_t i = 0; i < fresh.size() && ok; i++) {
        if (fuzzed[i] != fresh[i]) {
          char text[160];
          snprintf(text, sizeof text,
                   "the reference scene differs at (%zu, %zu): 0x%08x after the sequence, "
                   "0x%08x from a fresh context",
                   i % kSceneWidth, i / kSceneWidth, fuzzed[i], fresh[i]);
          *problem = text;
          ok = false;
        }
      }
    }
    wglMakeCurrent(nullptr, nullptr);
    if (freshContext != nullptr) wglDeleteContext(freshContext);
  }
  wglMakeCurrent(nullptr, nullptr);
  world.ForgetCurrent();
  for (HWND w : windows) {
    if (w != nullptr) DestroyWindow(w);
  }
  return ok;
}

}  // namespace

bool FuzzRunSequence(const FuzzOptions &o) {
  static const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGALRM};
  for (int s : kSignals) signal(s, OnSignal);

  const PlatformHeapStats before = PlatformGetHeapStats();
  bool ok = true;
  // Drawn before the driver loads: some are read once a load.
  FuzzSwitches switches;
  FuzzRng start(o.seed, ~uint64_t(0));
  switches.DrawAtStart(start);
  if (o.verbose) fprintf(stderr, "switches: %s\n", switches.Describe().c_str());
  unsigned releasesFailed = 0;
  {
    FuzzMemory memory;
    FuzzWorld world(o.displayBits, memory, switches, o.seed);
    world.verbose = o.verbose;
    FuzzCalls calls(memory);
    calls.verbose = o.verbose;
    std::string problem;
    for (int step = 0; step < o.steps && ok; step++) {
      if (o.only != nullptr && o.only->count(step) == 0) continue;
      Where(o.seed, step, "");
      alarm(o.watchdogSeconds);
      FuzzRng rng(o.seed, uint64_t(step));
      std::string what;
      const unsigned unloads = world.Unloads();
      if (rng.Percent(8)) {
        world.Act(rng, step, &what);
      } else if (world.EnsureCurrent(rng, &what)) {
        calls.Act(rng, &what);
      }
      if (world.Unloads() != unloads) calls.ForgetExtensions();
      if (o.verbose) fprintf(stderr, "step %d:%s%s\n", step, what.empty() ? "" : " ",
                             what.c_str());
      if (world.TakeJobProblem(&problem)) ok = Fail(problem);
      if (ok && world.HasCurrent() && wglGetCurrentContext() != nullptr) {
        if (!FuzzCheckErrors(&problem) || !FuzzCheckRanges(&problem)) {
          ok = Fail(problem + " (after" + what + ")");
        }
      }
    }
    // The end check and the tear-down run with every call working. A block
    // whose GlobalFree failed stays, as the platform says.
    releasesFailed = PlatformFaultsFired("GlobalFree");
    PlatformClearFaults();
    if (ok && o.endCheck) {
      Where(o.seed, o.steps, " (end of sequence)");
      alarm(o.watchdogSeconds);
      if (!EndCheck(world, unsigned(o.seed), switches.DrawsEveryTriangle(), &problem))
        ok = Fail(problem);
    }
    world.TearDown();
  }
  VlxGlUnloadDriver();
  // On the guard heap: the canaries of the blocks still alive, and the small
  // blocks freed, are looked at before the child ends without its exit work.
  if (GuardHeapLinked()) GuardHeapCheck();
  alarm(0);
  const PlatformHeapStats after = PlatformGetHeapStats();
  if (ok && o.endCheck && releasesFailed == 0 &&
      (after.liveBlocks != before.liveBlocks || after.liveVirtual != before.liveVirtual)) {
    Where(o.seed, o.steps, " (after unloading)");
    ok = Fail("heap blocks " + std::to_string(before.liveBlocks) + " -> " +
              std::to_string(after.liveBlocks) + ", virtual " +
              std::to_string(before.liveVirtual) + " -> " + std::to_string(after.liveVirtual));
  }
  return ok;
}
