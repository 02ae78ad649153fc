/*
 * Runs a body in a forked child and reports how the child ended and the step it ended in. The
 * child writes fixed-size Message records into a pipe, and the parent reads until end of file,
 * keeping the last step started and the last step that failed.
 */
#include "tests/fuzz/fuzz_child.h"

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// This stays at -1 in the parent, so Send does nothing outside a child.
int gReportFd = -1;

struct Message {
  int failed;  // 0: the step started; 1: it failed
  int step;
};

// write is async-signal-safe, so this works from a signal handler.
void Send(int failed, int step) {
  if (gReportFd < 0) return;
  const Message m = {failed, step};
  (void)!write(gReportFd, &m, sizeof m);
}

}  // namespace

void FuzzStepStarted(int step) { Send(0, step); }
void FuzzStepFailed(int step) { Send(1, step); }

FuzzChildResult FuzzRunInChild(const std::function<bool()> &body, bool quiet) {
  FuzzChildResult r;
  int fds[2];
  if (pipe(fds) != 0) return {false, -1, 0, -1};
  // Without this, output still buffered would be written by both processes.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Exit code 4 marks a stderr that could not be redirected.
    if (quiet && freopen("/dev/null", "w", stderr) == nullptr) _exit(4);
    gReportFd = fds[1];
    _exit(body() ? 0 : 1);
  }
  close(fds[1]);
  int started = -1, failed = -1;
  Message m;
  while (read(fds[0], &m, sizeof m) == sizeof m) (m.failed ? failed : started) = m.step;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.ok = r.signal == 0 && r.exitCode == 0;
  // A reported failure wins. Otherwise the last started step is used: a child started at step 7
  // and killed by SIGSEGV gives 7.
  r.failStep = r.ok ? -1 : failed >= 0 ? failed : started;
  return r;
}

bool FuzzSameEnd(const FuzzChildResult &a, const FuzzChildResult &b) {
  // Exit codes are compared only when neither child was killed by a signal.
  return a.ok == b.ok && a.signal == b.signal && (a.signal != 0 || a.exitCode == b.exitCode);
}
