#include "wgl/wgl_thread_hooks.h"

#include <mutex>
#include <vector>

namespace wgl {
namespace {

struct ThreadHookEntry {
  DWORD thread;
  HHOOK hook;
  bool left;  // its thread was detached, the hook is still on the chain
};

// Outside the process's attachment, which a failed detach ends: a lock and
// a list of their own.
std::mutex &HooksLock() {
  static std::mutex lock;
  return lock;
}
std::vector<ThreadHookEntry> &Hooks() {
  static std::vector<ThreadHookEntry> hooks;
  return hooks;
}

}  // namespace

void RememberHook(DWORD thread, HHOOK hook) {
  std::lock_guard<std::mutex> hold(HooksLock());
  for (ThreadHookEntry &e : Hooks())
    if (e.hook == hook) {
      e = {thread, hook, false};
      return;
    }
  Hooks().push_back({thread, hook, false});
}

void ForgetHook(HHOOK hook) {
  std::lock_guard<std::mutex> hold(HooksLock());
  std::vector<ThreadHookEntry> &hooks = Hooks();
  for (size_t i = 0; i < hooks.size(); i++)
    if (hooks[i].hook == hook) {
      hooks.erase(hooks.begin() + long(i));
      return;
    }
}

void HookLeftOnChain(HHOOK hook) {
  std::lock_guard<std::mutex> hold(HooksLock());
  for (ThreadHookEntry &e : Hooks())
    if (e.hook == hook) e.left = true;
}

HHOOK AdoptLeftHook(DWORD thread) {
  std::lock_guard<std::mutex> hold(HooksLock());
  for (ThreadHookEntry &e : Hooks())
    if (e.thread == thread && e.left) {
      e.left = false;
      return e.hook;
    }
  return nullptr;
}

HHOOK LeftHookOf(DWORD thread) {
  std::lock_guard<std::mutex> hold(HooksLock());
  for (const ThreadHookEntry &e : Hooks())
    if (e.thread == thread && e.left) return e.hook;
  return nullptr;
}

}  // namespace wgl
