// The entries the heap replaces: the C library's allocation functions and
// C++'s operator new and delete (so that an allocation's stack starts at the
// code that made it, not inside the standard library). Each takes its stack
// from its own frame.
#include <dlfcn.h>
#include <errno.h>
#include <malloc.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "tools/guard_heap/guard_heap.h"
#include "tools/guard_heap/guard_heap_internal.h"

extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *p);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace guard_heap {

Settings gSettings;

namespace {

// VLX_GUARD_HEAP=0: from the start of main on, every request goes to the C
// library's allocator (blocks the heap gave before are still freed here), so
// that a program's cost can be measured with and without it.
bool gOff;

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
  gOff = Number("VLX_GUARD_HEAP", 1) == 0;
  if (gOff) return;
  gSettings.quarantineBytes = Number("VLX_GUARD_QUARANTINE_MB", 64) << 20;
  const size_t align = Number("VLX_GUARD_ALIGN", 8);
  if (PowerOfTwo(align) && align <= 16) gSettings.minimumAlignment = align;
  gSettings.symbols = Number("VLX_GUARD_SYMBOLS", 1) != 0;
  InstallFaultHandler();
  pthread_atfork(&LockHeap, &UnlockHeap, &UnlockHeap);
}

// Blocks never freed are checked too.
__attribute__((destructor)) void Finish() { CheckEverything(); }

void *Get(size_t size, size_t alignment, const Stack &stack) {
  if (!gOff) return Allocate(size, alignment, stack);
  return alignment <= 8 ? __libc_malloc(size) : __libc_memalign(alignment, size);
}

void Put(void *p, const Stack &stack) {
  if (gOff && OwnerOf(reinterpret_cast<uintptr_t>(p)) == kNotOurs) {
    __libc_free(p);
  } else {
    Release(p, stack);
  }
}

void *NewOrThrow(size_t size, size_t alignment, const Stack &stack) {
  for (;;) {
    if (void *p = Get(size, alignment, stack)) return p;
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
  if (!gOff) CaptureStack(__builtin_frame_address(0), &s)

#pragma GCC visibility push(default)

extern "C" {

void *malloc(size_t size) noexcept {
  GUARD_STACK(s);
  return Get(size, 1, s);
}

void free(void *p) noexcept {
  if (p == nullptr) return;
  GUARD_STACK(s);
  Put(p, s);
}

void *calloc(size_t count, size_t size) noexcept {
  if (size != 0 && count > size_t(-1) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  if (gOff) return __libc_calloc(count, size);
  GUARD_STACK(s);
  void *p = Allocate(count * size, 1, s);
  // Pages come back with what their last block left in them.
  if (p != nullptr) memset(p, 0, count * size);
  return p;
}

void *realloc(void *p, size_t size) noexcept {
  GUARD_STACK(s);
  if (p == nullptr) return Get(size, 1, s);
  if (gOff && OwnerOf(reinterpret_cast<uintptr_t>(p)) == kNotOurs) return __libc_realloc(p, size);
  size_t old = 0;
  if (!LiveBlock(p, &old)) Release(p, s);  // reports what p is and ends the process
  if (size == 0) {
    Release(p, s);
    return nullptr;
  }
  void *fresh = Get(size, 1, s);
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
  void *p = Get(size, alignment, s);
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
  return Get(size, alignment, s);
}

void *memalign(size_t alignment, size_t size) noexcept {
  size_t rounded = 1;
  while (rounded < alignment && rounded != 0) rounded <<= 1;
  if (rounded == 0) {
    errno = EINVAL;
    return nullptr;
  }
  GUARD_STACK(s);
  return Get(size, rounded, s);
}

void *valloc(size_t size) noexcept {
  GUARD_STACK(s);
  return Get(size, kPage, s);
}

void *pvalloc(size_t size) noexcept {
  GUARD_STACK(s);
  return Get(size == 0 ? kPage : (size + kPage - 1) & ~(kPage - 1), kPage, s);
}

size_t malloc_usable_size(void *p) noexcept {
  if (p == nullptr) return 0;
  if (gOff && OwnerOf(reinterpret_cast<uintptr_t>(p)) == kNotOurs) {
    static auto real = reinterpret_cast<size_t (*)(void *)>(dlsym(RTLD_NEXT, "malloc_usable_size"));
    return real ? real(p) : 0;
  }
  size_t size = 0;
  return LiveBlock(p, &size) ? size : 0;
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
  return Get(size, 1, s);
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
  GUARD_STACK(s);
  return Get(size, 1, s);
}
void *operator new(size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  GUARD_STACK(s);
  return Get(size, size_t(alignment), s);
}
void *operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  GUARD_STACK(s);
  return Get(size, size_t(alignment), s);
}

// Every delete frees; the size and alignment forms need nothing more.
#define GUARD_DELETE(...)                        \
  void operator delete(__VA_ARGS__) noexcept {   \
    if (p == nullptr) return;                    \
    GUARD_STACK(s);                              \
    Put(p, s);                                   \
  }                                              \
  void operator delete[](__VA_ARGS__) noexcept { \
    if (p == nullptr) return;                    \
    GUARD_STACK(s);                              \
    Put(p, s);                                   \
  }
GUARD_DELETE(void *p)
GUARD_DELETE(void *p, size_t)
GUARD_DELETE(void *p, std::align_val_t)
GUARD_DELETE(void *p, size_t, std::align_val_t)
GUARD_DELETE(void *p, const std::nothrow_t &)
GUARD_DELETE(void *p, std::align_val_t, const std::nothrow_t &)

#pragma GCC visibility pop
