// The window system as the fuzzer drives it: windows of every pixel format
// the device offers, memory device contexts with DIB sections and
// compatible bitmaps (selected in and out under bound contexts), contexts
// created, shared, copied, made current, released and deleted (handles of
// an unloaded driver too), windows moved, resized, overlapped and destroyed
// under bound contexts, display-mode changes, palettes, layer planes,
// swaps, platform calls made to fail (release calls above all), the
// environment switches changed, the driver unloaded mid-run, jobs run on
// other threads with contexts of their own or borrowed, and surfaces lost to
// another program.
#pragma once

#include <string>
#include <vector>

#include "platform/vlxdesktop.h"
#include "tests/fuzz/fuzz_memory.h"
#include "tests/fuzz/fuzz_rng.h"
#include "tests/fuzz/fuzz_switches.h"

class FuzzCalls;

struct FuzzDrawable {
  HWND hwnd = nullptr;  // null for a memory device context
  HDC hdc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  HPALETTE previousPalette = nullptr;  // before the fuzzer selected one
  int format = 0;  // 0 while none is set
};

struct FuzzContext {
  HGLRC rc = nullptr;
  int format = 0;
  bool window = false;      // created on a window
  bool arraysSet = false;   // its array pointers point at the fuzzer's regions
};

class FuzzWorld {
 public:
  FuzzWorld(int displayBits, FuzzMemory &memory, FuzzSwitches &switches, uint64_t seed);
  ~FuzzWorld();

  // One window-system action; `what` describes it. `step` seeds the jobs
  // run on other threads.
  void Act(FuzzRng &rng, int step, std::string *what);
  // A problem a job's checks found since the last call, if any.
  bool TakeJobProblem(std::string *problem);
  // How many times the driver was unloaded: entries got from it before are gone.
  unsigned Unloads() const { return unloads_; }
  bool verbose = false;
  // A context current on some drawable, made so when none is (for the GL
  // steps); false when nothing can be bound.
  bool EnsureCurrent(FuzzRng &rng, std::string *what);
  bool HasCurrent() const { return current_ >= 0; }

  // Releases and deletes every context, destroys every drawable.
  void TearDown();
  // The oldest living context made on a window, or -1, and its format.
  int SurvivingWindowContext() const;
  const FuzzContext &Context(int i) const { return contexts_[size_t(i)]; }
  void ForgetCurrent() { current_ = -1; }
  int DisplayBits() const { return displayBits_; }
  void SetDisplay(int bits);

 private:
  // A number as the action descriptions write it.
  static std::string Num(long v) { return std::to_string(v); }
  int NewWindow(FuzzRng &rng);
  int NewMemory(FuzzRng &rng);
  void DestroyDrawable(size_t i);
  void DeleteContext(size_t i);
  bool MakeCurrent(size_t context, size_t drawable);
  int PickFormat(FuzzRng &rng, HDC hdc, DWORD need);
  // A format of the kind `need` set on the drawable (0 when none took).
  void SetFormat(FuzzRng &rng, FuzzDrawable *d, DWORD need);
  static void PointArraysAt(FuzzMemory &memory);
  // Forgets a context another thread deleted.
  void DeleteContextRecord(size_t i);
  HDC SomeDC(FuzzRng &rng);
  void ActPalette(FuzzRng &rng, std::string *what);
  void ActBitmap(FuzzRng &rng, std::string *what);
  void ActLayerPlane(FuzzRng &rng, std::string *what);
  void ActFault(FuzzRng &rng, std::string *what);
  void ActStale(FuzzRng &rng, std::string *what);
  // Video memory cut to little more than the screen (new surfaces fall
  // back to memory, and a read past the screen faults), or back to its
  // full size.
  void ActVideoMemory(std::string *what);
  void RestoreVideoMemory();
  void Unload(std::string *what);
  struct JobTools;
  void RunJobs(FuzzRng &rng, int step, std::string *what);
  HBITMAP NewBitmap(FuzzRng &rng, HDC hdc);
  void DropJobTools();
  static void ForgetJobExtensions(JobTools *tools);

  int displayBits_;
  int baseBits_;
  FuzzMemory &memory_;
  FuzzSwitches &switches_;
  uint64_t seed_;
  std::vector<FuzzDrawable> drawables_;
  std::vector<FuzzContext> contexts_;
  std::vector<HGLRC> stale_;  // handles of contexts made before an unload
  std::vector<HPALETTE> palettes_;
  int current_ = -1;  // context index
  int currentDrawable_ = -1;
  unsigned unloads_ = 0;
  bool smallVideoMemory_ = false;
  std::string jobProblem_;
  // What jobs on other threads draw with: made at the first job.
  JobTools *jobTools_[2] = {};
  friend struct FuzzJob;
};
