// The page-guard heap (tools/guard_heap): what a correct program may do
// without a word from it, what it refuses, and the faults it reports with the
// block and its stacks.
#include <errno.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <setjmp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tools/guard_heap/guard_heap.h"

namespace {

// The test's own allocation, so that the reports can be seen to name it.
__attribute__((noinline)) uint8_t *GuardTestAllocate(size_t size) {
  uint8_t *p = static_cast<uint8_t *>(malloc(size));
  asm volatile("" ::"r"(p) : "memory");
  return p;
}

__attribute__((noinline)) void GuardTestFree(void *p) {
  free(p);
  asm volatile("" ::: "memory");
}

// A value the compiler cannot see through (faults it would warn of).
template <class T>
T Hide(T v) {
  asm volatile("" : "+r"(v));
  return v;
}

// A read the compiler keeps.
uint8_t Read(const uint8_t *p) { return *static_cast<const volatile uint8_t *>(p); }
void Write(uint8_t *p, uint8_t v) { *static_cast<volatile uint8_t *>(p) = v; }

bool EndsAtPage(const void *p, size_t size) {
  return ((reinterpret_cast<uintptr_t>(p) + size) & 4095) == 0;
}

TEST(GuardHeap, IsLinked) { ASSERT_TRUE(GuardHeapLinked()); }

// Every entry, every size class, every alignment: each byte of the block is
// written and read back, and nothing is reported.
TEST(GuardHeap, CorrectUseIsNeverReported) {
  struct Entry {
    const char *name;
    std::function<void *(size_t)> allocate;
    std::function<void(void *)> release;
    size_t alignment;
  };
  auto aligned = [](size_t a) {
    return [a](size_t n) {
      void *p = nullptr;
      return posix_memalign(&p, a, n) == 0 ? p : nullptr;
    };
  };
  const Entry entries[] = {
      {"malloc", malloc, free, 1},
      {"calloc", [](size_t n) { return calloc(n, 1); }, free, 1},
      {"posix_memalign 8", aligned(8), free, 8},
      {"posix_memalign 64", aligned(64), free, 64},
      {"posix_memalign 8192", aligned(8192), free, 8192},
      {"aligned_alloc 32", [](size_t n) { return aligned_alloc(32, n); }, free, 32},
      {"memalign 16", [](size_t n) { return memalign(16, n); }, free, 16},
      {"valloc", valloc, free, 4096},
      {"new[]", [](size_t n) -> void * { return new uint8_t[n]; },
       [](void *p) { delete[] static_cast<uint8_t *>(p); }, 1},
      {"aligned new", [](size_t n) { return operator new(n, std::align_val_t(64)); },
       [](void *p) { operator delete(p, std::align_val_t(64)); }, 64},
  };
  const size_t sizes[] = {0, 1, 7, 8, 13, 16, 48, 63, 64, 65, 100, 4095, 4096, 4097, 70000};
  for (const Entry &e : entries) {
    for (size_t size : sizes) {
      uint8_t *p = static_cast<uint8_t *>(e.allocate(size));
      ASSERT_NE(p, nullptr) << e.name << " " << size;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % e.alignment, 0u) << e.name << " " << size;
      EXPECT_EQ(malloc_usable_size(p), size) << e.name;
      if (!strcmp(e.name, "calloc")) {
        for (size_t i = 0; i < size; i++) ASSERT_EQ(p[i], 0) << size << " at " << i;
      }
      for (size_t i = 0; i < size; i++) p[i] = uint8_t(i * 7 + size);
      for (size_t i = 0; i < size; i++) ASSERT_EQ(p[i], uint8_t(i * 7 + size)) << e.name;
      // A block of 64 bytes or more whose size is a multiple of 8 ends at
      // the page, to the byte.
      if (size >= 64 && size % 8 == 0 && e.alignment <= 8) {
        EXPECT_TRUE(EndsAtPage(p, size)) << e.name << " " << size;
      }
      e.release(p);
    }
  }
  GuardHeapCheck();
}

TEST(GuardHeap, ReallocKeepsTheContentsAndMovesTheBlock) {
  uint8_t *p = static_cast<uint8_t *>(malloc(10));
  for (int i = 0; i < 10; i++) p[i] = uint8_t(i + 1);
  for (size_t size : {size_t(40), size_t(5000), size_t(70), size_t(3)}) {
    uint8_t *q = static_cast<uint8_t *>(realloc(p, size));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p) << "a moved block leaves the old one in the quarantine";
    for (size_t i = 0; i < std::min<size_t>(size, 10); i++) EXPECT_EQ(q[i], i + 1) << size;
    for (size_t i = 10; i < size; i++) q[i] = 0;
    p = q;
  }
  EXPECT_EQ(realloc(p, 0), nullptr);
  uint16_t *array = static_cast<uint16_t *>(reallocarray(nullptr, 100, 2));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(malloc_usable_size(array), 200u);
  free(array);
  GuardHeapCheck();
}

// Requests it cannot meet are refused as the C library refuses them, and
// the heap goes on working afterwards.
TEST(GuardHeap, RefusesWhatItCannotGive) {
  struct Case {
    const char *name;
    std::function<void *()> call;
    int error;
  } const cases[] = {
      {"malloc of all memory", [] { return malloc(Hide(SIZE_MAX)); }, ENOMEM},
      {"malloc of 3.5 GiB", [] { return malloc(Hide(size_t(3584) << 20)); }, ENOMEM},
      {"calloc whose product overflows", [] { return calloc(Hide(size_t(1) << 20), size_t(1) << 20); },
       ENOMEM},
      {"reallocarray whose product overflows",
       [] { return reallocarray(nullptr, Hide(size_t(1) << 20), size_t(1) << 20); }, ENOMEM},
      {"aligned_alloc of no power of two", [] { return aligned_alloc(24, 48); }, EINVAL},
  };
  for (const Case &c : cases) {
    errno = 0;
    EXPECT_EQ(c.call(), nullptr) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
  }
  void *p = &p;
  for (size_t alignment : {size_t(0), size_t(2), size_t(12)}) {
    EXPECT_EQ(posix_memalign(&p, alignment, 16), EINVAL) << alignment;
  }
  EXPECT_EQ(p, &p) << "a refused posix_memalign leaves its pointer alone";

  // Address space runs out: blocks of 256 MiB until one is refused, then
  // the same again once they are freed.
  for (int round = 0; round < 2; round++) {
    std::vector<void *> held;
    for (int i = 0; i < 32; i++) {
      void *big = malloc(size_t(256) << 20);
      if (big == nullptr) {
        EXPECT_EQ(errno, ENOMEM);
        break;
      }
      held.push_back(big);
    }
    EXPECT_GE(held.size(), 1u) << round;
    EXPECT_LT(held.size(), 32u) << "a 32-bit process cannot hold 8 GiB";
    for (void *big : held) free(big);
  }
  void *after = malloc(100);
  EXPECT_NE(after, nullptr);
  free(after);
}

// Freed blocks cost address space and memory while they wait: the
// quarantine holds no more than its limit, and the space is used again once
// it moves on.
TEST(GuardHeap, TheQuarantineIsBoundedByBytes) {
  const GuardHeapStats before = GuardHeapGetStats();
  for (int i = 0; i < 300; i++) {
    void *p = malloc(size_t(1) << 20);
    ASSERT_NE(p, nullptr);
    free(p);
    const GuardHeapStats now = GuardHeapGetStats();
    ASSERT_LE(now.quarantinedBytes, size_t(64) << 20) << i;
  }
  const GuardHeapStats after = GuardHeapGetStats();
  EXPECT_GE(after.quarantinedBytes, size_t(60) << 20) << "the quarantine fills to its limit";
  EXPECT_LE(after.reservedBytes, before.reservedBytes + (size_t(192) << 20))
      << "300 MiB freed in turn needs little more than the quarantine's space";
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
  // The records of the blocks that left it serve small blocks next.
  std::vector<uint8_t *> small;
  for (size_t i = 0; i < 3000; i++) {
    small.push_back(static_cast<uint8_t *>(malloc(8 + i % 48)));
    memset(small.back(), 1, 8 + i % 48);
  }
  for (uint8_t *p : small) free(p);
  GuardHeapCheck();
}

TEST(GuardHeap, ThreadsAllocateAndFreeTogether) {
  auto work = [](unsigned seed) {
    std::vector<std::pair<uint8_t *, size_t>> held;
    for (int i = 0; i < 3000; i++) {
      seed = seed * 1103515245u + 12345u;
      if (held.size() < 40 && (seed >> 16) % 3 != 0) {
        const size_t size = (seed >> 8) % 2 ? (seed >> 4) % 64 : (seed >> 4) % 9000;
        uint8_t *p = static_cast<uint8_t *>(malloc(size));
        memset(p, int(size & 0xFF), size);
        held.push_back({p, size});
      } else if (!held.empty()) {
        auto [p, size] = held[(seed >> 12) % held.size()];
        for (size_t k = 0; k < size; k++) ASSERT_EQ(p[k], uint8_t(size & 0xFF));
        held.erase(std::find(held.begin(), held.end(), std::make_pair(p, size)));
        free(p);
      }
    }
    for (auto [p, size] : held) free(p);
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; t++) threads.emplace_back(work, t + 1);
  // Meanwhile blocks larger than a shared arena come and go with arenas of
  // their own.
  threads.emplace_back([] {
    for (int i = 0; i < 20; i++) {
      uint8_t *big = static_cast<uint8_t *>(malloc(size_t(70) << 20));
      ASSERT_NE(big, nullptr);
      big[0] = big[(size_t(70) << 20) - 1] = 1;
      free(big);
    }
  });
  for (std::thread &t : threads) t.join();
  GuardHeapCheck();
}

// A handler the program installs for SIGSEGV still gets the faults that are
// not the heap's (as the platform's dirty-page tracking relies on).
uint8_t *gProbePage;
int gProbeFaults;
void OnProbeFault(int, siginfo_t *info, void *) {
  if (info->si_addr == gProbePage) {
    gProbeFaults++;
    mprotect(gProbePage, 4096, PROT_READ | PROT_WRITE);
  }
}

TEST(GuardHeap, TheProgramsOwnFaultHandlerStillRuns) {
  gProbePage = static_cast<uint8_t *>(
      mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  struct sigaction mine = {}, saved = {}, back = {};
  mine.sa_sigaction = OnProbeFault;
  mine.sa_flags = SA_SIGINFO;
  ASSERT_EQ(sigaction(SIGSEGV, &mine, &saved), 0);
  Write(gProbePage, 5);
  EXPECT_EQ(gProbeFaults, 1);
  EXPECT_EQ(Read(gProbePage), 5);
  ASSERT_EQ(sigaction(SIGSEGV, &saved, &back), 0);
  EXPECT_EQ(back.sa_sigaction, &OnProbeFault) << "what the program set, it reads back";
  munmap(gProbePage, 4096);
}

// ---- the faults ----

// Each case faults, and the heap's report must match `expect`.
struct Fault {
  const char *name;
  std::function<void()> act;
  const char *expect;
};

void OverflowInAThread() {
  std::thread t([] { Write(GuardTestAllocate(128) + 128, 1); });
  t.join();
}

void OnProgramHandler(int) {
  const char text[] = "the program's handler ran\n";
  (void)!write(2, text, sizeof text - 1);
  _exit(3);
}

const Fault kFaults[] = {
    {"one byte past a 64-byte block", [] { Write(GuardTestAllocate(64) + 64, 1); },
     "a write at offset 64 of a 64-byte block, 1 byte\\(s\\) past its end.*"
     "the block: 0x[0-9a-f]+..0x[0-9a-f]+ \\(64 bytes, on pages of its own, live\\).*"
     "the access \\(thread [0-9]+\\):.*guard_heap_test.cpp.*"
     "allocated at \\(thread [0-9]+\\):.*GuardTestAllocate"},
    {"a read one byte past a 4096-byte block", [] { Read(GuardTestAllocate(4096) + 4096); },
     "a read at offset 4096 of a 4096-byte block, 1 byte\\(s\\) past its end.*GuardTestAllocate"},
    {"one byte past a 13-byte block, found at free",
     [] {
       uint8_t *p = GuardTestAllocate(13);
       Write(p + 13, 0);
       GuardTestFree(p);
     },
     "the canary after a block was overwritten.*13 bytes, in a slot of a shared page.*"
     "allocated at.*GuardTestAllocate.*freed at.*GuardTestFree"},
    {"one byte past a 100-byte block, in its slack, found at free",
     [] {
       uint8_t *p = GuardTestAllocate(100);
       Write(p + 100, 0);
       GuardTestFree(p);
     },
     "the canary after a block was overwritten.*100 bytes, on pages of its own.*GuardTestFree"},
    {"one byte before a 256-byte block, found at free",
     [] {
       uint8_t *p = GuardTestAllocate(256);
       Write(p - 1, 0);
       GuardTestFree(p);
     },
     "the canary before a block was overwritten.*256 bytes.*allocated at.*GuardTestAllocate"},
    {"a read after free",
     [] {
       uint8_t *p = GuardTestAllocate(100);
       GuardTestFree(p);
       Read(p + 10);
     },
     "a read at offset 10 of a 100-byte block that was freed.*allocated at.*GuardTestAllocate.*"
     "freed at.*GuardTestFree"},
    {"a write after free, into a block that was moved by realloc",
     [] {
       uint8_t *p = GuardTestAllocate(200);
       const uintptr_t stale = reinterpret_cast<uintptr_t>(p);
       uint8_t *q = static_cast<uint8_t *>(realloc(p, 300));
       Write(reinterpret_cast<uint8_t *>(Hide(stale)), 1);
       free(q);
     },
     "a write at offset 0 of a 200-byte block that was freed.*freed at.*guard_heap_test.cpp"},
    {"a small block written after free",
     [] {
       uint8_t *p = GuardTestAllocate(24);
       GuardTestFree(p);
       Write(p + 3, 0);
       GuardHeapCheck();
     },
     "a small block was written after it was freed.*24 bytes.*freed at.*GuardTestFree"},
    {"a block freed twice",
     [] {
       uint8_t *p = GuardTestAllocate(300);
       GuardTestFree(p);
       free(p);
     },
     "a block freed twice.*allocated at.*GuardTestAllocate.*freed at.*GuardTestFree.*freed again at"},
    {"free of an address inside a block",
     [] { free(Hide(GuardTestAllocate(80) + 8)); },
     "free of an address that is not the start of a live block.*80 bytes"},
    {"free of an address the heap never gave", [] { static int x; free(Hide(&x)); },
     "free of an address the heap did not give"},
    {"one element past an array from new[]",
     [] {
       int *a = Hide(new int[16]);
       static_cast<volatile int *>(a)[Hide(16)] = 1;
     },
     "a write at offset 64 of a 64-byte block.*allocated at.*guard_heap_test.cpp"},
    {"a fault in another thread", OverflowInAThread,
     "a write at offset 128 of a 128-byte block.*the access \\(thread [0-9]+\\).*"
     "allocated at \\(thread [0-9]+\\)"},
    {"a write far before a block, into the guard page of the block before",
     [] {
       uint8_t *before = GuardTestAllocate(4096);
       uint8_t *p = GuardTestAllocate(64);
       // Both runs are fresh: the second follows the first's guard page.
       ASSERT_EQ(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(4095),
                 reinterpret_cast<uintptr_t>(before) + 8192);
       Write(p - 4096, 1);
     },
     "a write at offset 8128 of a 4096-byte block, 4033 byte\\(s\\) past its end.*"
     "or 4096 byte\\(s\\) before the start of the next block:.*64 bytes.*"
     "the next block allocated at.*GuardTestAllocate"},
    {"a live block's canary, found by the check",
     [] {
       Write(GuardTestAllocate(44) + 44, 9);
       GuardHeapCheck();
     },
     "the canary after a block was overwritten.*44 bytes.*live"},
};

TEST(GuardHeapDeathTest, FaultsAreReportedWithTheBlockAndItsStacks) {
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const Fault &f : kFaults) {
    EXPECT_DEATH(f.act(), f.expect) << f.name;
  }
}

// After its report the heap lets the program's own handler run: the fuzzer
// prints its seed and step from there.
TEST(GuardHeapDeathTest, TheProgramsHandlerRunsAfterTheReport) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        signal(SIGSEGV, OnProgramHandler);
        Write(GuardTestAllocate(96) + 96, 1);
      },
      testing::ExitedWithCode(3), "1 byte\\(s\\) past its end.*the program's handler ran");
}

// ---- handlers that return ----

// A program's handler that returns lets the faulting access run again; the
// heap must not tell of the same fault once more, however often that
// happens, yet a fault the program got away from by a jump and then made
// again is a new one.
int gReturns;        // how often the handler below returns before giving up
sigjmp_buf gEscape;  // where the jumping handler goes

void Say(const char *text) { (void)!write(2, text, strlen(text)); }

void ReturnThenDefault(int) {
  Say("handler ran\n");
  if (gReturns-- <= 0) signal(SIGSEGV, SIG_DFL);
}

void ReturnOnce(int) { Say("handler ran\n"); }

void JumpAway(int) {
  Say("handler ran\n");
  siglongjmp(gEscape, 1);
}

// The write one past a block, from the same place each time.
__attribute__((noinline)) void OverflowAt(uint8_t *block) { Write(block + 64, 1); }

struct Child {
  std::string err;
  int status = 0;
};

// Runs `act` in a child process and collects what it wrote to stderr.
Child RunInChild(const std::function<void()> &act) {
  Child result;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // it is meant to die of the fault
    dup2(pipeEnds[1], 2);
    close(pipeEnds[0]);
    act();
    _exit(0);
  }
  close(pipeEnds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) result.err.append(buffer, size_t(n));
  close(pipeEnds[0]);
  waitpid(pid, &result.status, 0);
  return result;
}

int Occurrences(const std::string &text, const char *what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

TEST(GuardHeap, AFaultIsToldOnceWhenTheProgramsHandlerReturns) {
  struct Case {
    const char *name;
    std::function<void()> act;
    int reports, handlerRuns;
    bool killed;  // by the fault in the end, rather than a normal exit
  } const cases[] = {
      {"a handler that puts the default back and returns",
       [] {
         gReturns = 0;
         signal(SIGSEGV, ReturnThenDefault);
         OverflowAt(GuardTestAllocate(64));
       },
       1, 1, true},
      {"a handler that returns a few times first",
       [] {
         gReturns = 3;
         signal(SIGSEGV, ReturnThenDefault);
         OverflowAt(GuardTestAllocate(64));
       },
       1, 4, true},
      {"a handler the system resets before it runs",
       [] {
         struct sigaction once = {};
         once.sa_handler = ReturnOnce;
         once.sa_flags = SA_RESETHAND;
         sigaction(SIGSEGV, &once, nullptr);
         OverflowAt(GuardTestAllocate(64));
       },
       1, 1, true},
      {"the same fault made again after a jump out of the handler",
       [] {
         signal(SIGSEGV, JumpAway);
         uint8_t *block = GuardTestAllocate(64);
         static volatile int round;
         round = 0;
         while (round < 2) {
           if (sigsetjmp(gEscape, 1) == 0) OverflowAt(block);
           round = round + 1;
         }
       },
       2, 2, false},
  };
  for (const Case &c : cases) {
    const Child child = RunInChild(c.act);
    EXPECT_EQ(Occurrences(child.err, "==guard heap== a write at offset 64"), c.reports)
        << c.name << ":\n" << child.err;
    EXPECT_EQ(Occurrences(child.err, "handler ran"), c.handlerRuns) << c.name;
    if (c.killed) {
      EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGSEGV) << c.name;
    } else {
      EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << c.name;
    }
  }
}

}  // namespace
