// "__GL_FORCE_MMX", "__GL_FORCE_SSE2" and "__GL_FORCE_K3D", which the driver reads once per
// process: each case runs this program again in a fresh process with the
// case's environment, and the child reports the word a context got.
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/s_cpu.h"
#include "tests/core/services/cpu_reference.h"
#include "tests/core/services/service_context.h"

// environ is the POSIX array of "NAME=value" strings this process runs with; RunChild copies it so
// that a child keeps every inherited variable except the four it sets itself.
extern char **environ;

namespace {

// This variable both marks a process as a spawned child and carries the path of the file the child
// writes its word into.
constexpr const char *kReport = "VLX_CPU_REPORT";

// The child's side: the word of a fresh context, written to the named file.
TEST(CpuReport, WritesTheContextWord) {
  const char *path = getenv(kReport);
  // The skip lets an ordinary run of the binary pass over this test. Only a child started by
  // RunChild has the variable set.
  if (path == nullptr) GTEST_SKIP() << "runs only as the child of the override cases";
  ServiceContext ctx;
  // The override variables a case sets are in this child's own environment, so the word stored in
  // constants.cpuFlags reflects them.
  __glI386GetCPUFlags(ctx.gc());
  FILE *f = fopen(path, "w");
  ASSERT_NE(f, nullptr);
  // The word is written as an unsigned decimal, the form RunChild reads back with "%u".
  fprintf(f, "%u", ctx.gc()->constants.cpuFlags);
  fclose(f);
}

// Runs the child with the three variables as given (null: unset); the word
// it reports, or -1.
long RunChild(const char *mmx, const char *k3d, const char *sse2) {
  // mkstemp replaces the trailing six X's in place and creates the file, so the array must be
  // writable and must end in exactly those six characters.
  char path[] = "/tmp/vlx_cpu_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return -1;
  // Only the name is needed. The child opens the path for writing, and the parent reopens it after
  // the child has exited.
  close(fd);
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    // Each prefix is compared including its "=", so a variable that merely starts with the same
    // name, such as __GL_FORCE_MMXX, is kept. The counts are the prefix lengths: 15, 15, 16 and
    // 15. Dropping inherited copies means a case that leaves a variable unset really reaches the
    // child unset.
    if (strncmp(*e, "__GL_FORCE_MMX=", 15) && strncmp(*e, "__GL_FORCE_K3D=", 15) &&
        strncmp(*e, "__GL_FORCE_SSE2=", 16) && strncmp(*e, "VLX_CPU_REPORT=", 15)) {
      env.push_back(*e);
    }
  }
  // A null argument adds nothing, so the variable is absent. An empty string adds "NAME=" with an
  // empty value, which the table treats as a separate case.
  if (mmx) env.push_back(std::string("__GL_FORCE_MMX=") + mmx);
  if (k3d) env.push_back(std::string("__GL_FORCE_K3D=") + k3d);
  if (sse2) env.push_back(std::string("__GL_FORCE_SSE2=") + sse2);
  // The report variable is added last and always, so the child never takes the skip.
  env.push_back(std::string(kReport) + "=" + path);
  std::vector<char *> envp;
  // data() gives the mutable char* that posix_spawn's envp wants. env must not change after this
  // loop, or these pointers could be left dangling.
  for (std::string &s : env) envp.push_back(s.data());
  // posix_spawn needs the environment array to end with a null pointer.
  envp.push_back(nullptr);
  // The child is this same test binary, reached through the Linux link to the running executable.
  // The filter limits it to the CpuReport test, so the override cases do not run again in the
  // child.
  char self[] = "/proc/self/exe";
  char filter[] = "--gtest_filter=CpuReport.*";
  char *argv[] = {self, filter, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output, descriptor 1, goes to /dev/null so that its test-runner output
  // does not mix with the parent's.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // posix_spawn returns 0 or an error number; it does not return -1 with errno set.
  int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  long word = -1;
  int status = 0;
  // The file is read only when the child started, exited normally and exited with status 0. A
  // failed ASSERT or a crash in the child leaves word at -1.
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
      WEXITSTATUS(status) == 0) {
    FILE *f = fopen(path, "r");
    unsigned value;
    // An empty file, or one that does not hold a number, also leaves word at -1.
    if (f && fscanf(f, "%u", &value) == 1) word = value;
    if (f) fclose(f);
  }
  // The temporary file is removed on every path once it has been created, whether or not the child
  // reported.
  unlink(path);
  return word;
}

TEST(CpuOverrides, ForcedFeaturesInFreshProcesses) {
  // This marker makes a case's expected bit whatever the reference reading of the processor finds,
  // so the table holds on any machine.
  constexpr int kAsDetected = -1;
  // The rows expect a value to turn a feature on when its leading decimal number is nonzero and
  // off otherwise. So "abc", "" and "000" are off, while " 7", "12abc", "-1" and the 20-digit
  // value are on.
  struct Case {
    const char *mmx, *k3d, *sse2;     // null: unset
    int wantMmx, wantK3d, wantSse2;  // 0 or 1, or as detected
  } cases[] = {
      {nullptr, nullptr, nullptr, kAsDetected, kAsDetected, kAsDetected},
      {"0", nullptr, nullptr, 0, kAsDetected, kAsDetected},
      {"1", nullptr, nullptr, 1, kAsDetected, kAsDetected},
      {nullptr, "1", nullptr, kAsDetected, 1, kAsDetected},
      {nullptr, "0", nullptr, kAsDetected, 0, kAsDetected},
      {"0", "0", nullptr, 0, 0, kAsDetected},
      {"1", "0", nullptr, 1, 0, kAsDetected},
      {"0", "1", nullptr, 0, 1, kAsDetected},
      {"1", "1", nullptr, 1, 1, kAsDetected},
      {"abc", "abc", nullptr, 0, 0, kAsDetected},
      {"", "", nullptr, 0, 0, kAsDetected},
      {" 7", "12abc", nullptr, 1, 1, kAsDetected},
      {"-1", "0x10", nullptr, 1, 0, kAsDetected},  // decimal: "0x10" reads as 0
      {"99999999999999999999", "000", nullptr, 1, 0, kAsDetected},
      {nullptr, nullptr, "0", kAsDetected, kAsDetected, 0},
      {nullptr, nullptr, "1", kAsDetected, kAsDetected, 1},
      {"0", nullptr, "1", 0, kAsDetected, 1},
      {"1", "0", "0", 1, 0, 0},
      {nullptr, nullptr, "", kAsDetected, kAsDetected, 0},
  };
  // The reference reading comes from cpuid.h, apart from the driver, and supplies the bits a case
  // leaves as detected.
  GlCpuFlags detected = ProcessorFeatures();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("MMX=") + (c.mmx ? c.mmx : "(unset)") +
                 " K3D=" + (c.k3d ? c.k3d : "(unset)") + " SSE2=" + (c.sse2 ? c.sse2 : "(unset)"));
    GlCpuFlags want = 0;
    // Each bit comes from the reference when the case leaves it as detected, and from the row's 0
    // or 1 otherwise. For example, {"0", nullptr, nullptr} on a processor with MMX and SSE2 but no
    // 3DNow! gives want = __GL_CPU_SSE2 alone.
    if (c.wantMmx == kAsDetected ? (detected & __GL_CPU_MMX) : c.wantMmx) want |= __GL_CPU_MMX;
    if (c.wantK3d == kAsDetected ? (detected & __GL_CPU_K3D) : c.wantK3d) want |= __GL_CPU_K3D;
    if (c.wantSse2 == kAsDetected ? (detected & __GL_CPU_SSE2) : c.wantSse2)
      want |= __GL_CPU_SSE2;
    // A child that fails to report returns -1, and that value is compared like any other word.
    EXPECT_EQ(RunChild(c.mmx, c.k3d, c.sse2), static_cast<long>(want));
  }
}

}  // namespace
