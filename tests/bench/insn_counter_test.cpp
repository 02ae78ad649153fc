// The instruction counter as the benchmarks run it: this program starts
// itself again under the counter, and there counts stretches of known
// length exactly, by class, and by routine of the program, of a shared
// object and of generated code.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "bench/bench_generated.h"
#include "bench/bench_insn.h"
#include "bench/bench_insn_profile.h"
#include "codegen/emitter/og_dump.h"

#define MARK(kind) VLX_INSN_MARK_ASM(VLX_INSN_MARK_##kind)

// A routine of this program that only its full symbol table names: 500
// turns of a two-instruction loop, 1002 instructions with the move and the
// return.
__asm__(".text\n"
        ".globl insn_test_loop\n"
        ".hidden insn_test_loop\n"
        ".type insn_test_loop, @function\n"
        "insn_test_loop:\n"
        "  mov $500, %ecx\n"
        "1: dec %ecx\n"
        "  jnz 1b\n"
        "  ret\n"
        ".size insn_test_loop, .-insn_test_loop\n");
extern "C" __attribute__((visibility("hidden"))) void insn_test_loop();

namespace {

std::string Self() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Outside the counter ---------------------------------------------------

TEST(InsnCounter, RunsThisProgramUnderTheEmulatorAndItsCountsHold) {
  if (bench::InsnCounted()) GTEST_SKIP() << "already under the counter";
  ASSERT_EQ("", bench::InsnCounterMissing());
  char directory[] = "/tmp/vlx-insn-test-XXXXXX";
  ASSERT_TRUE(mkdtemp(directory));
  const std::string command = bench::InsnCounterCommand(directory, true) + " '" + Self() +
                              "' --gtest_filter='CountedByTheEmulator.*' 2>&1";
  FILE *f = popen(command.c_str(), "r");
  ASSERT_TRUE(f);
  std::string output;
  char line[1024];
  while (fgets(line, sizeof line, f)) output += line;
  const int status = pclose(f);
  unlink((std::string(directory) + "/report").c_str());
  rmdir(directory);
  EXPECT_EQ(0, status) << output;
  // Every counted test ran: none skipped for want of the counter.
  EXPECT_NE(std::string::npos, output.find("[  PASSED  ]")) << output;
  EXPECT_EQ(std::string::npos, output.find("[  SKIPPED ]")) << output;
}

// A report left by an earlier run must not pass for a count: outside the
// counter the report marker writes nothing, and nothing is read.
TEST(InsnCounter, OutsideTheCounterAStaleReportIsNotRead) {
  if (bench::InsnCounted()) GTEST_SKIP() << "under the counter";
  char directory[] = "/tmp/vlx-insn-test-XXXXXX";
  ASSERT_TRUE(mkdtemp(directory));
  const std::string report = std::string(directory) + "/report";
  FILE *f = fopen(report.c_str(), "w");
  ASSERT_TRUE(f);
  fputs(VLX_INSN_REPORT_HEADER "\ntotal 5 0 0 0\n", f);
  fclose(f);
  setenv("VLX_INSN_REPORT", report.c_str(), 1);
  bench::InsnStart();
  bench::InsnStop();
  bench::InsnCounts counts;
  EXPECT_FALSE(bench::InsnRead(&counts, nullptr));
  EXPECT_EQ(0u, counts.all);
  unsetenv("VLX_INSN_REPORT");
  unlink(report.c_str());
  rmdir(directory);
}

// Under the counter -----------------------------------------------------

class CountedByTheEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bench::InsnCounted()) GTEST_SKIP() << "runs under the counter only";
    bench::InsnCounts earlier;
    ASSERT_TRUE(bench::InsnRead(&earlier, nullptr));  // what earlier tests left
  }
};

void IntegerLoop() {
  __asm__ __volatile__(MARK(START)
                       "mov $1000, %%ecx\n"
                       "1: add $1, %%eax\n"
                       "dec %%ecx\n"
                       "jnz 1b\n"
                       MARK(STOP) ::: "eax", "ecx", "cc", "memory");
}

// Prefixed x87 forms count as x87; FWAIT does not.
void X87Loop() {
  __asm__ __volatile__(MARK(START)
                       "fldz\n"
                       "mov $100, %%ecx\n"
                       "1: ds flds (%%esp)\n"
                       "faddp\n"
                       "dec %%ecx\n"
                       "jnz 1b\n"
                       "fstp %%st(0)\n"
                       "fwait\n"
                       MARK(STOP) ::: "ecx", "cc", "memory");
}

// Per turn: four forms on MMX registers (one converts to XMM), four on XMM
// registers, and an operand-size-prefixed 0F-map integer move.
void VectorLoop() {
  __asm__ __volatile__(MARK(START)
                       "mov $50, %%ecx\n"
                       "1: paddw %%mm1, %%mm0\n"
                       "pshufw $0x1b, %%mm1, %%mm0\n"
                       "movd %%mm0, %%eax\n"
                       "cvtpi2ps %%mm0, %%xmm0\n"
                       "paddw %%xmm1, %%xmm0\n"
                       "movd %%xmm0, %%eax\n"
                       "addss %%xmm1, %%xmm0\n"
                       "cvtsi2sd %%eax, %%xmm1\n"
                       "movzbw %%al, %%ax\n"
                       "dec %%ecx\n"
                       "jnz 1b\n"
                       "emms\n"
                       MARK(STOP) ::: "eax", "ecx", "mm0", "mm1", "xmm0", "xmm1", "cc", "memory");
}

void Nothing() { __asm__ __volatile__(MARK(START) MARK(STOP) ::: "memory"); }

// What runs between a stop and the next start is not counted.
void Paused() {
  __asm__ __volatile__(MARK(START) "inc %%eax\ninc %%eax\ninc %%eax\n" MARK(STOP)
                       "nop\nnop\nnop\nnop\nnop\n"
                       MARK(START) "inc %%eax\ninc %%eax\n" MARK(STOP) ::: "eax", "cc", "memory");
}

// A start while counting and a stop while not change nothing, and no marker
// is counted.
void Repeated() {
  __asm__ __volatile__(MARK(STOP) MARK(START) "inc %%eax\ninc %%eax\ninc %%eax\ninc %%eax\n"
                       MARK(START) "inc %%eax\ninc %%eax\n" MARK(STOP) MARK(STOP)
                       "inc %%eax\n" ::: "eax", "cc", "memory");
}

// Across a call into a routine and back.
void Called() {
  __asm__ __volatile__(MARK(START) "call insn_test_loop\n" MARK(STOP) ::: "ecx", "cc", "memory");
}

TEST_F(CountedByTheEmulator, CountsEachStretchExactlyByClass) {
  const struct {
    const char *name;
    void (*run)();
    uint64_t all, x87, mmx, sse;
  } stretches[] = {
      {"integer loop", IntegerLoop, 1 + 3 * 1000, 0, 0, 0},
      {"x87 loop", X87Loop, 1 + 1 + 4 * 100 + 2, 1 + 2 * 100 + 1, 0, 0},
      {"vector loop", VectorLoop, 1 + 11 * 50 + 1, 0, 4 * 50 + 1, 4 * 50},
      {"nothing", Nothing, 0, 0, 0, 0},
      {"paused", Paused, 3 + 2, 0, 0, 0},
      {"repeated markers", Repeated, 4 + 2, 0, 0, 0},
      {"a call", Called, 1 + 1002, 0, 0, 0},
  };
  for (const auto &s : stretches) {
    s.run();
    bench::InsnCounts counts;
    ASSERT_TRUE(bench::InsnRead(&counts, nullptr)) << s.name;
    EXPECT_EQ(s.all, counts.all) << s.name;
    EXPECT_EQ(s.x87, counts.x87) << s.name;
    EXPECT_EQ(s.mmx, counts.mmx) << s.name;
    EXPECT_EQ(s.sse, counts.sse) << s.name;
  }
}

TEST_F(CountedByTheEmulator, StretchesAddUpUntilReadAndAReadClearsThem) {
  IntegerLoop();
  IntegerLoop();
  bench::InsnCounts counts;
  ASSERT_TRUE(bench::InsnRead(&counts, nullptr));
  EXPECT_EQ(2u * 3001, counts.all);
  ASSERT_TRUE(bench::InsnRead(&counts, nullptr));
  EXPECT_EQ(0u, counts.all);
}

TEST_F(CountedByTheEmulator, NamesTheRoutinesOfTheProgramASharedObjectAndGeneratedCode) {
  const std::string dumped = bench::StartDumpingRoutines();
  ASSERT_FALSE(dumped.empty());
  void *library = dlopen(INSN_PROBE_LIB, RTLD_NOW);
  ASSERT_TRUE(library) << dlerror();
  const auto probe = reinterpret_cast<void (*)()>(dlsym(library, "insn_probe_run"));
  ASSERT_TRUE(probe);
  // mov $200, %ecx; 1: dec %ecx; jnz 1b; ret: 402 instructions.
  const uint8_t loop[] = {0xb9, 200, 0, 0, 0, 0x49, 0x75, 0xfd, 0xc3};
  void *page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS,
                    -1, 0);
  ASSERT_NE(MAP_FAILED, page);
  memcpy(page, loop, sizeof loop);
  ASSERT_TRUE(og_dump(nullptr, "probe-loop", page, sizeof loop));
  const auto generated = reinterpret_cast<void (*)()>(page);

  bench::InsnStart();
  insn_test_loop();
  probe();
  generated();
  bench::InsnStop();
  bench::InsnCounts total;
  std::vector<bench::InsnBlock> blocks;
  ASSERT_TRUE(bench::InsnRead(&total, &blocks));
  bench::RoutineNames names(dumped.c_str());
  const bench::InsnProfile profile = bench::ProfileInsns(blocks, &names);
  std::map<std::string, uint64_t> routines, files;
  for (const bench::InsnShare &s : profile.routines) routines[s.name] = s.counts.all;
  for (const bench::InsnShare &s : profile.files) files[s.name] = s.counts.all;

  EXPECT_EQ(total.all, profile.total.all);
  EXPECT_EQ(1002u, routines["insn_test_loop (bench_insn_counter_test)"]);
  EXPECT_EQ(2u, routines["insn_probe_run (libinsn_probe.so)"]);
  EXPECT_EQ(602u, routines["insn_probe_hidden (libinsn_probe.so)"]);
  EXPECT_EQ(402u, routines["probe-loop (generated)"]);
  EXPECT_EQ(604u, files["libinsn_probe.so"]);
  EXPECT_EQ(402u, files["generated"]);
  // Most of it is in the routines above; the rest is this test's calls.
  EXPECT_LT(total.all, 1002u + 604 + 402 + 100);

  og_dump_directory(nullptr);
  bench::StopDumpingRoutines(dumped);
  munmap(page, 4096);
  dlclose(library);
}

}  // namespace
