// Jobs on other threads: one or two threads at once, each binding a context
// (made on the thread, or borrowed from the world when no thread holds it)
// to one of the world's drawables, making a few GL steps with the checks
// after each, and then releasing the context, deleting it, or ending with it
// still current (the loader releases it as the thread ends). Two jobs may
// duel over one texture: their contexts share their textures, and both
// bind, define, replace, filter, push and pop, draw and delete the same
// name at once. The surfaces may be lost while they draw.
#include <atomic>
#include <thread>

#include "platform/control.h"
#include "tests/fuzz/fuzz_calls.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_world.h"

struct FuzzWorld::JobTools {
  FuzzMemory memory;
  FuzzCalls calls{memory};
};

// What one job is given and what it brings back.
struct FuzzJob {
  enum class JobEnd { kRelease, kLeaveCurrent, kDelete };
  FuzzWorld::JobTools *tools = nullptr;
  uint64_t seed = 0, stream = 0;
  HDC hdc = nullptr;
  HGLRC rc = nullptr;  // null: the job makes its own
  int format = 0;
  bool window = false;
  JobEnd end = JobEnd::kRelease;
  unsigned duel = 0;  // the texture name of a duel; 0: any steps
  // Where the jobs of a duel meet once bound, so that their steps overlap.
  std::atomic<int> *meeting = nullptr;
  bool verbose = false;
  // Results.
  HGLRC made = nullptr;
  bool deleted = false;
  std::string what, problem;

  void Run() {
    FuzzRng rng(seed, stream);
    if (rc == nullptr) {
      made = rc = wglCreateContext(hdc);
      what += made ? " made a context" : " could not make a context";
    }
    const bool bound = rc != nullptr && wglMakeCurrent(hdc, rc) != FALSE;
    // Both jobs of a duel arrive, bound or not.
    if (meeting != nullptr) {
      ++*meeting;
      while (*meeting < 2) std::this_thread::yield();
    }
    if (rc == nullptr) return;
    if (!bound) {
      what += " (refused the binding)";
      return;
    }
    if (made != nullptr) FuzzWorld::PointArraysAt(tools->memory);
    tools->calls.verbose = verbose;
    const int steps = duel ? rng.Range(10, 40) : rng.Range(1, 10);
    for (int i = 0; i < steps && problem.empty(); i++) {
      std::string call;
      if (duel)
        tools->calls.TextureDuel(rng, duel, &call);
      else
        tools->calls.Act(rng, &call);
      what += call;
      if (!FuzzCheckErrors(&problem) || !FuzzCheckRanges(&problem)) {
        problem += " (on a job's thread, after" + call + ")";
      }
    }
    switch (end) {
      case JobEnd::kRelease:
        wglMakeCurrent(nullptr, nullptr);
        break;
      case JobEnd::kLeaveCurrent:
        what += ", ends with it current";
        break;
      case JobEnd::kDelete:
        what += ", deletes it";
        deleted = wglDeleteContext(rc) != FALSE;
        break;
    }
  }
};

void FuzzWorld::RunJobs(FuzzRng &rng, int step, std::string *what) {
  std::vector<size_t> usable;
  for (size_t d = 0; d < drawables_.size(); d++) {
    if (drawables_[d].format != 0) usable.push_back(d);
  }
  if (usable.empty()) return;
  const bool duel = rng.Percent(25);
  const int count = duel || rng.Percent(30) ? 2 : 1;
  FuzzJob jobs[2];
  for (int k = 0; k < count; k++) {
    if (jobTools_[k] == nullptr) jobTools_[k] = new JobTools;
    const FuzzDrawable &d = drawables_[usable[rng.Below(uint32_t(usable.size()))]];
    HGLRC rc = nullptr;
    if (rng.Percent(50)) {
      // A context no thread holds, of the drawable's format.
      for (size_t c = 0; c < contexts_.size(); c++) {
        if (int(c) != current_ && contexts_[c].format == d.format) rc = contexts_[c].rc;
      }
    }
    const unsigned e = rng.Below(100);
    using End = FuzzJob::JobEnd;
    const End end = e < 55 ? End::kRelease : e < 80 ? End::kLeaveCurrent : End::kDelete;
    FuzzJob &j = jobs[k];
    j.tools = jobTools_[k];
    j.seed = seed_;
    j.stream = uint64_t(step) * 4 + uint64_t(k) + (uint64_t(1) << 40);
    j.hdc = d.hdc;
    j.rc = rc;
    j.format = d.format;
    j.window = d.hwnd != nullptr;
    j.end = end;
    j.verbose = verbose;
  }
  *what = "thread jobs:";
  std::atomic<int> meeting{0};
  if (duel) {
    // A duel: contexts of one share group, made here for jobs that would
    // make their own (sharing takes a context no thread holds).
    const unsigned name = unsigned(rng.Range(1, 3));
    for (FuzzJob &j : jobs) {
      if (j.rc == nullptr) j.made = j.rc = wglCreateContext(j.hdc);
      j.duel = name;
      j.meeting = &meeting;
    }
    const bool shared = jobs[0].rc && jobs[1].rc && (jobs[0].rc == jobs[1].rc ||
                                                     wglShareLists(jobs[0].rc, jobs[1].rc));
    *what += " duel over texture " + Num(long(name)) + (shared ? "" : " (not shared)");
  }
  // Now and then the display is taken while the jobs draw, the screen's
  // surface not to be restored: a window makes it again under the others.
  const bool lose = rng.Percent(15);
  std::thread threads[2];
  for (int k = 0; k < count; k++) threads[k] = std::thread([&jobs, k] { jobs[k].Run(); });
  if (lose) {
    PlatformArmFault({"Restore", "primary", 0, 1, 0});
    PlatformLoseSurfaces();
    *what += " (surfaces lost meanwhile)";
  }
  for (int k = 0; k < count; k++) threads[k].join();
  for (int k = 0; k < count; k++) {
    FuzzJob &j = jobs[k];
    *what += " [" + Num(k) + j.what + "]";
    if (j.deleted) {
      for (size_t c = 0; c < contexts_.size(); c++) {
        if (contexts_[c].rc == j.rc) {
          DeleteContextRecord(c);
          break;
        }
      }
    } else if (j.made != nullptr && contexts_.size() < 8) {
      contexts_.push_back({j.made, j.format, j.window, true});
    } else if (j.made != nullptr) {
      wglDeleteContext(j.made);
    }
    if (!j.problem.empty() && jobProblem_.empty()) jobProblem_ = j.problem;
  }
}

bool FuzzWorld::TakeJobProblem(std::string *problem) {
  if (jobProblem_.empty()) return false;
  *problem = jobProblem_;
  jobProblem_.clear();
  return true;
}

void FuzzWorld::ForgetJobExtensions(JobTools *tools) {
  if (tools != nullptr) tools->calls.ForgetExtensions();
}

void FuzzWorld::DropJobTools() {
  for (JobTools *&tools : jobTools_) {
    delete tools;
    tools = nullptr;
  }
}
