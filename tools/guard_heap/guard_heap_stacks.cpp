// Stacks: taken at every allocation and free by following frame pointers
// (cheap, and safe: a frame is followed only while it lies on the thread's
// stack and above the one before), and at a fault by the unwinder, which
// also steps through functions without frame pointers. Printed with the
// module and offset of each frame, and the function and line from addr2line.
#include <dlfcn.h>
#include <elf.h>
#include <pthread.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unwind.h>

#include "tools/guard_heap/guard_heap_internal.h"

extern "C" void *__libc_stack_end;
extern char **environ;

namespace guard_heap {
namespace {

__thread uintptr_t tStackTop;
__thread uint32_t tThread;
__thread bool tFindingTop;

uintptr_t StackTop() {
  if (tStackTop != 0 || tFindingTop) return tStackTop;
  tFindingTop = true;  // pthread_getattr_np may allocate: those stacks stay empty
  if (pid_t(syscall(SYS_gettid)) == getpid()) {
    tStackTop = reinterpret_cast<uintptr_t>(__libc_stack_end);
  } else {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void *base = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &base, &size) == 0) {
        tStackTop = reinterpret_cast<uintptr_t>(base) + size;
      }
      pthread_attr_destroy(&attr);
    }
  }
  tFindingTop = false;
  return tStackTop;
}

void Walk(uintptr_t fp, Stack *stack, int from) {
  const uintptr_t top = StackTop();
  uintptr_t low = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  int n = from;
  while (n < kFrames && top != 0 && fp >= low && fp <= top - 8 && (fp & 3) == 0) {
    const uintptr_t *frame = reinterpret_cast<const uintptr_t *>(fp);
    if (frame[1] < kPage) break;
    stack->pc[n++] = frame[1];
    if (frame[0] <= fp) break;
    low = fp;
    fp = frame[0];
  }
  if (n < kFrames) stack->pc[n] = 0;
}

struct Unwinding {
  Stack *stack;
  uintptr_t faultPc;
  int n;
  bool found;
};

_Unwind_Reason_Code OnFrame(struct _Unwind_Context *context, void *data) {
  Unwinding &u = *static_cast<Unwinding *>(data);
  const uintptr_t ip = _Unwind_GetIP(context);
  if (!u.found) {
    // Frames of the handler itself, until the one that faulted.
    if (ip != u.faultPc) return _URC_NO_REASON;
    u.found = true;
  }
  if (u.n == kFrames) return _URC_END_OF_STACK;
  u.stack->pc[u.n++] = ip;
  return _URC_NO_REASON;
}

// A value on the stack that points just after a call in a module's code.
bool LooksLikeReturn(uintptr_t v) {
  Dl_info info;
  if (v < kPage || !dladdr(reinterpret_cast<void *>(v - 1), &info) || info.dli_fbase == nullptr) {
    return false;
  }
  // Within the module's mapped image, so the bytes before it can be read.
  const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  if (v - base < 8) return false;
  const uint8_t *b = reinterpret_cast<const uint8_t *>(v);
  if (b[-5] == 0xE8) return true;                          // call rel32
  if (b[-2] == 0xFF && (b[-1] & 0x38) == 0x10) return true;  // call reg
  if (b[-3] == 0xFF && (b[-2] & 0x38) == 0x10) return true;  // call [reg + disp8]
  if (b[-6] == 0xFF && (b[-5] & 0x38) == 0x10) return true;  // call [disp32]
  return false;
}

char gExe[512];
uintptr_t gExeBase;
bool gHaveAddr2line;

void FindTools() {
  static bool done;
  if (done) return;
  done = true;
  Dl_info self;
  if (dladdr(reinterpret_cast<void *>(&FindTools), &self)) {
    gExeBase = reinterpret_cast<uintptr_t>(self.dli_fbase);
  }
  const ssize_t n = readlink("/proc/self/exe", gExe, sizeof gExe - 1);
  gExe[n > 0 ? n : 0] = 0;
  gHaveAddr2line = access("/usr/bin/addr2line", X_OK) == 0;
}

void HexTo(char *out, uintptr_t v) {
  char text[16];
  int n = 0;
  do {
    text[n++] = "0123456789abcdef"[v & 15];
    v >>= 4;
  } while (v);
  *out++ = '0';
  *out++ = 'x';
  while (n) *out++ = text[--n];
  *out = 0;
}

// One frame to print: where it is, and what addr2line said of it.
struct Frame {
  uintptr_t pc;
  uintptr_t at;  // the byte looked up: a return address points after its call
  uintptr_t base, offset;
  const char *module;  // null when no module holds it (generated code)
  const char *symbol;
  const char *line;    // addr2line's text, null when there is none
};

constexpr int kMostFrames = 4 * kFrames;
Frame gFrames[kMostFrames];
char gText[16384];

// addr2line's line for each frame of one module, read through a pipe.
void Symbolise(Frame *frames, int count, const char *module, char **text, char *textEnd) {
  char where[kMostFrames][16];
  char *argv[7 + kMostFrames] = {const_cast<char *>("addr2line"), const_cast<char *>("-C"),
                                 const_cast<char *>("-f"), const_cast<char *>("-p"),
                                 const_cast<char *>("-e"),
                                 const_cast<char *>(module)};
  constexpr int kFixed = 6;
  int argc = kFixed;
  int which[kMostFrames];
  for (int i = 0; i < count; i++) {
    if (frames[i].module != module) continue;
    HexTo(where[argc - kFixed], frames[i].offset);
    which[argc - kFixed] = i;
    argv[argc] = where[argc - kFixed];
    argc++;
  }
  argv[argc] = nullptr;
  int fds[2];
  if (pipe(fds) != 0) return;
  // A bare fork: no handlers run, and the child only runs addr2line.
  const pid_t pid = pid_t(syscall(SYS_fork));
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    execve("/usr/bin/addr2line", argv, environ);
    _exit(127);
  }
  close(fds[1]);
  char *start = *text, *p = *text;
  while (pid > 0 && p < textEnd - 1) {
    const ssize_t n = read(fds[0], p, size_t(textEnd - 1 - p));
    if (n <= 0) break;
    p += n;
  }
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
  *p = 0;
  *text = p + 1;
  int entry = 0;
  for (char *line = start; line < p && *line && entry < argc - kFixed; entry++) {
    char *end = strchr(line, '\n');
    if (end) *end = 0;
    frames[which[entry]].line = line;
    if (!end) break;
    line = end + 1;
  }
}

}  // namespace

void PrintStacks(const Titled *stacks, int count) {
  FindTools();
  int n = 0;
  for (int s = 0; s < count; s++) {
    for (int i = 0; i < kFrames && stacks[s].stack->pc[i] != 0 && n < kMostFrames; i++) {
      Frame &f = gFrames[n++];
      f = {};
      f.pc = stacks[s].stack->pc[i];
      f.at = stacks[s].firstIsPc && i == 0 ? f.pc : f.pc - 1;
      Dl_info info;
      if (dladdr(reinterpret_cast<void *>(f.at), &info) && info.dli_fbase != nullptr) {
        f.base = reinterpret_cast<uintptr_t>(info.dli_fbase);
        f.module = f.base == gExeBase && gExe[0] ? gExe : info.dli_fname;
        const bool shared = reinterpret_cast<const Elf32_Ehdr *>(f.base)->e_type == ET_DYN;
        f.offset = shared ? f.at - f.base : f.at;
        f.symbol = info.dli_sname;
      }
    }
  }
  if (gSettings.symbols && gHaveAddr2line) {
    char *text = gText;
    for (int i = 0; i < n; i++) {
      bool first = gFrames[i].module != nullptr;
      for (int k = 0; k < i && first; k++) first = gFrames[k].module != gFrames[i].module;
      if (first) Symbolise(gFrames, n, gFrames[i].module, &text, gText + sizeof gText);
    }
  }
  n = 0;
  for (int s = 0; s < count; s++) {
    Out("  ");
    Out(stacks[s].title);
    Out(" (thread ");
    OutDec(stacks[s].stack->thread);
    Out(stacks[s].stack->scanned ? "; calls found by scanning the stack):\n" : "):\n");
    if (stacks[s].stack->pc[0] == 0) Out("    (no frames)\n");
    for (int i = 0; i < kFrames && stacks[s].stack->pc[i] != 0 && n < kMostFrames; i++) {
      const Frame &f = gFrames[n++];
      Out("    #");
      OutDec(uint64_t(i));
      Out(" ");
      OutHex(f.pc);
      if (f.module == nullptr) {
        Out(" (no module: generated code?)\n");
        continue;
      }
      const char *slash = strrchr(f.module, '/');
      Out(" in ");
      Out(slash ? slash + 1 : f.module);
      Out("+");
      OutHex(f.offset);
      Out(" ");
      Out(f.line ? f.line : f.symbol ? f.symbol : "");
      Out("\n");
    }
  }
}

uint32_t ThreadNumber() {
  if (tThread == 0) tThread = uint32_t(syscall(SYS_gettid));
  return tThread;
}

void CaptureStack(void *fp, Stack *stack) {
  stack->thread = ThreadNumber();
  stack->scanned = false;
  Walk(reinterpret_cast<uintptr_t>(fp), stack, 0);
}

void CaptureFaultStack(uintptr_t pc, uintptr_t sp, Stack *stack) {
  stack->thread = ThreadNumber();
  stack->scanned = false;
  Unwinding u = {stack, pc, 0, false};
  _Unwind_Backtrace(&OnFrame, &u);
  if (u.n >= 3) {
    if (u.n < kFrames) stack->pc[u.n] = 0;
    return;
  }
  // The unwinder could not step from the faulting code (generated code has
  // no unwinding tables): the words on the stack that are return addresses
  // into a module, the byte before each being the end of a call.
  stack->pc[0] = pc;
  stack->scanned = true;
  int n = 1;
  const uintptr_t top = StackTop();
  for (uintptr_t at = sp & ~uintptr_t(3); n < kFrames && at + 4 <= top && at < sp + 8192; at += 4) {
    const uintptr_t v = *reinterpret_cast<const uintptr_t *>(at);
    if (LooksLikeReturn(v)) stack->pc[n++] = v;
  }
  if (n < kFrames) stack->pc[n] = 0;
}

}  // namespace guard_heap
