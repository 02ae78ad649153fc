// The entries the heap replaces: the C library's allocation functions and
// C++'s operator new and delete (so that an allocation's stack starts at the
// code that made it, not inside the standard library). Each takes its stack
// from its own frame.
#include <errno.h>
#include <malloc.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "tools/guard_heap/guard_heap.h"
#include "tools/guard_heap/guard_heap_internal.h"

namespace guard_heap {

Settings gSettings;

namespace {

size_t Number(const char *name, size_t fallback) {
  const char *text = getenv(name);
  if (text == nullptr || *text == 0) return fallback;
  char *end = nullptr;
  const unsigned long v = strtoul(text, &end, 10);
  return *end == 0 ? size_t(v) : fallback;
}

bool PowerOfTwo(size_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Read after the C library is up: allocations made before use the defaults.
__attribute__((constructor(101))) void Start() {
  gSettings.quarantineBytes = Number("VLX_GUARD_QUARANTINE_MB", 64) << 20;
  const size_t align = Number("VLX_GUARD_ALIGN", 8);
  if (PowerOfTwo(align) && align <= 16) gSettings.minimumAlignment = align;
  gSettings.symbols = Number("VLX_GUARD_SYMBOLS", 1) != 0;
  InstallFaultHandler();
  pthread_atfork(&LockHeap, &UnlockHeap, &UnlockHeap);
}

// Blocks never freed are checked too.
__attribute__((destructor)) void Finish() { CheckEverything(); }

void *NewOrThrow(size_t size, size_t alignment, const Stack &stack) {
  for (;;) {
    if (void *p = Allocate(size, alignment, stack)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace
}  // namespace guard_heap

using namespace guard_heap;

#define GUARD_STACK(s) \
  Stack s;             \
  CaptureStack(__builtin_frame_address(0), &s)

#pragma GCC visibility push(default)

extern "C" {

void *malloc(size_t size) noexcept {
  GUARD_STACK(s);
  return Allocate(size, 1, s);
}

void free(void *p) noexcept {
  if (p == nullptr) return;
  GUARD_STACK(s);
  Release(p, s);
}

void *calloc(size_t count, size_t size) noexcept {
  if (size != 0 && count > size_t(-1) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  GUARD_STACK(s);
  void *p = Allocate(count * size, 1, s);
  // Pages of their own come fresh from the system, already zero.
  if (p != nullptr && count * size < kSmallest) memset(p, 0, count * size);
  return p;
}

void *realloc(void *p, size_t size) noexcept {
  GUARD_STACK(s);
  if (p == nullptr) return Allocate(size, 1, s);
  size_t old = 0;
  if (!LiveBlock(p, &old)) Release(p, s);  // reports what p is and ends the process
  if (size == 0) {
    Release(p, s);
    return nullptr;
  }
  void *fresh = Allocate(size, 1, s);
  if (fresh == nullptr) return nullptr;
  memcpy(fresh, p, old < size ? old : size);
  Release(p, s);
  return fresh;
}

void *reallocarray(void *p, size_t count, size_t size) noexcept {
  if (size != 0 && count > size_t(-1) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, count * size);
}

int posix_memalign(void **out, size_t alignment, size_t size) noexcept {
  if (!PowerOfTwo(alignment) || alignment % sizeof(void *) != 0) return EINVAL;
  GUARD_STACK(s);
  void *p = Allocate(size, alignment, s);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

void *aligned_alloc(size_t alignment, size_t size) noexcept {
  if (!PowerOfTwo(alignment)) {
    errno = EINVAL;
    return nullptr;
  }
  GUARD_STACK(s);
  return Allocate(size, alignment, s);
}

void *memalign(size_t alignment, size_t size) noexcept {
  size_t rounded = 1;
  while (rounded < alignment && rounded != 0) rounded <<= 1;
  if (rounded == 0) {
    errno = EINVAL;
    return nullptr;
  }
  GUARD_STACK(s);
  return Allocate(size, rounded, s);
}

void *valloc(size_t size) noexcept {
  GUARD_STACK(s);
  return Allocate(size, kPage, s);
}

void *pvalloc(size_t size) noexcept {
  GUARD_STACK(s);
  return Allocate(size == 0 ? kPage : (size + kPage - 1) & ~(kPage - 1), kPage, s);
}

size_t malloc_usable_size(void *p) noexcept {
  size_t size = 0;
  return p != nullptr && LiveBlock(p, &size) ? size : 0;
}

void GuardHeapCheck(void) { CheckEverything(); }

}  // extern "C"

void *operator new(size_t size) {
  GUARD_STACK(s);
  return NewOrThrow(size, 1, s);
}
void *operator new[](size_t size) {
  GUARD_STACK(s);
  return NewOrThrow(size, 1, s);
}
void *operator new(size_t size, std::align_val_t alignment) {
  GUARD_STACK(s);
  return NewOrThrow(size, size_t(alignment), s);
}
void *operator new[](size_t size, std::align_val_t alignment) {
  GUARD_STACK(s);
  return NewOrThrow(size, size_t(alignment), s);
}
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  GUARD_STACK(s);
  return Allocate(size, 1, s);
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
  GUARD_STACK(s);
  return Allocate(size, 1, s);
}
void *operator new(size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  GUARD_STACK(s);
  return Allocate(size, size_t(alignment), s);
}
void *operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  GUARD_STACK(s);
  return Allocate(size, size_t(alignment), s);
}

// Every delete frees; the size and alignment forms need nothing more.
#define GUARD_DELETE(...)                      \
  void operator delete(__VA_ARGS__) noexcept { \
    if (p == nullptr) return;                  \
    GUARD_STACK(s);                            \
    Release(p, s);                             \
  }                                            \
  void operator delete[](__VA_ARGS__) noexcept { \
    if (p == nullptr) return;                    \
    GUARD_STACK(s);                              \
    Release(p, s);                               \
  }
GUARD_DELETE(void *p)
GUARD_DELETE(void *p, size_t)
GUARD_DELETE(void *p, std::align_val_t)
GUARD_DELETE(void *p, size_t, std::align_val_t)
GUARD_DELETE(void *p, const std::nothrow_t &)
GUARD_DELETE(void *p, std::align_val_t, const std::nothrow_t &)

#pragma GCC visibility pop
