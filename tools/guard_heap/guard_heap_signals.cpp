// The heap's fault handler stays first for SIGSEGV and SIGBUS: the program's
// own sigaction and signal calls for them are kept here instead of being
// installed, and the handler passes every fault on to what the program asked
// for (the platform's dirty-page tracking, the fuzzer's report, the default
// action) after explaining those that hit the heap's pages, once each: a
// handler that returns makes the same access fault again.
#include <signal.h>
#include <string.h>
#include <ucontext.h>

#include "tools/guard_heap/guard_heap_internal.h"

extern "C" int __sigaction(int signal, const struct sigaction *action, struct sigaction *old);

namespace guard_heap {
namespace {

struct sigaction gProgram[2];  // what the program asked for SIGSEGV and SIGBUS
bool gInstalled;
__thread bool tInHandler;

// The heap fault whose handlers all returned: its access runs again at once
// and faults the same way, and was told of already.
struct Reported {
  uintptr_t address, pc, sp;
};
__thread Reported tAgain;

int Slot(int sig) { return sig == SIGSEGV ? 0 : sig == SIGBUS ? 1 : -1; }

void PassOn(int sig, siginfo_t *info, void *context) {
  struct sigaction &kept = gProgram[sig == SIGSEGV ? 0 : 1];
  struct sigaction program = kept;
  if (program.sa_flags & SA_RESETHAND) {
    memset(&kept, 0, sizeof kept);
    kept.sa_handler = SIG_DFL;
  }
  if (program.sa_flags & SA_SIGINFO) {
    if (program.sa_sigaction != nullptr) {
      program.sa_sigaction(sig, info, context);
      return;
    }
  } else if (program.sa_handler != SIG_DFL && program.sa_handler != SIG_IGN) {
    program.sa_handler(sig);
    return;
  }
  const bool sent = info->si_code <= 0;  // by kill or raise, not by a fault
  if (sent && program.sa_handler == SIG_IGN) return;
  // The default action: a fault happens again when the handler returns; a
  // sent signal is sent again.
  struct sigaction fallback;
  memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  __sigaction(sig, &fallback, nullptr);
  if (sent) raise(sig);
}

void OnFault(int sig, siginfo_t *info, void *context) {
  const greg_t *regs = static_cast<ucontext_t *>(context)->uc_mcontext.gregs;
  const Reported fault = {reinterpret_cast<uintptr_t>(info->si_addr), uintptr_t(regs[REG_EIP]),
                          uintptr_t(regs[REG_ESP])};
  bool ours = false;
  if (info->si_code > 0 && !tInHandler) {
    const Reported again = tAgain;
    tAgain = {};
    ours = again.address == fault.address && again.pc == fault.pc && again.sp == fault.sp;
    if (!ours) {
      tInHandler = true;
      ours = ReportFault(fault.address, (regs[REG_ERR] & 2) != 0, fault.pc, fault.sp);
      tInHandler = false;
    }
  }
  PassOn(sig, info, context);
  // Back here, the program's handler returned without moving on from the
  // access (a handler that left by a jump never gets here).
  if (ours && uintptr_t(regs[REG_EIP]) == fault.pc) tAgain = fault;
}

}  // namespace

void InstallFaultHandler() {
  struct sigaction ours;
  memset(&ours, 0, sizeof ours);
  ours.sa_sigaction = OnFault;
  ours.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&ours.sa_mask);
  __sigaction(SIGSEGV, &ours, &gProgram[0]);
  __sigaction(SIGBUS, &ours, &gProgram[1]);
  gInstalled = true;
}

}  // namespace guard_heap

using namespace guard_heap;

extern "C" __attribute__((visibility("default"))) int sigaction(int sig, const struct sigaction *action,
                                                                struct sigaction *old) noexcept {
  const int slot = Slot(sig);
  if (!gInstalled || slot < 0) return __sigaction(sig, action, old);
  const struct sigaction previous = gProgram[slot];
  if (action != nullptr) gProgram[slot] = *action;
  if (old != nullptr) *old = previous;
  return 0;
}

extern "C" __attribute__((visibility("default"))) __sighandler_t signal(int sig,
                                                                       __sighandler_t handler) noexcept {
  struct sigaction action, old;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;
  if (sigaction(sig, &action, &old) != 0) return SIG_ERR;
  return old.sa_handler;
}
