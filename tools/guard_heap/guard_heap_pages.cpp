// The heap's address space: arenas reserved inaccessible, handed out as runs
// of pages in next-fit order (so freed addresses come back as late as they
// can), with the owner of every page for the fault reports. Called under the
// heap's lock, except OwnerOf, which the fault handler calls without it.
#include <string.h>
#include <sys/mman.h>

#include "tools/guard_heap/guard_heap_internal.h"

namespace guard_heap {
namespace {

constexpr uint32_t kArenaPages = 16384;  // 64 MiB
constexpr int kMostArenas = 64;

struct Arena {
  uintptr_t base;
  uint32_t pages;
  uint32_t cursor;  // where the next search starts
  uint32_t usedPages;
  uint32_t *used;    // one bit a page
  uintptr_t *owner;  // one word a page
};

Arena gArenas[kMostArenas];
int gArenaCount;
size_t gReserved;

uintptr_t gRaw, gRawEnd;

void *MapNone(size_t bytes) {
  void *p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void *MapReadWrite(size_t bytes) {
  void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

bool IsUsed(const Arena &a, uint32_t page) { return (a.used[page >> 5] >> (page & 31)) & 1; }

void MarkUsed(Arena &a, uint32_t first, uint32_t count, bool used) {
  for (uint32_t p = first; p < first + count; p++) {
    if (used) {
      a.used[p >> 5] |= 1u << (p & 31);
    } else {
      a.used[p >> 5] &= ~(1u << (p & 31));
    }
  }
  a.usedPages = used ? a.usedPages + count : a.usedPages - count;
}

// The first page of `count` free pages in [from, to), or -1.
int64_t FindFree(const Arena &a, uint32_t from, uint32_t to, uint32_t count) {
  uint32_t start = from, run = 0;
  for (uint32_t p = from; p < to;) {
    if ((p & 31) == 0 && p + 32 <= to && a.used[p >> 5] == ~0u) {
      p += 32;
      start = p;
      run = 0;
      continue;
    }
    if (IsUsed(a, p)) {
      start = ++p;
      run = 0;
      continue;
    }
    if (++run == count) return start;
    p++;
  }
  return -1;
}

Arena *NewArena(uint32_t pages) {
  // A slot an arena left, or a new one.
  int slot = 0;
  while (slot < gArenaCount && gArenas[slot].pages != 0) slot++;
  if (slot == kMostArenas) return nullptr;
  const size_t words = (pages + 31) / 32;
  void *base = MapNone(size_t(pages) * kPage);
  void *used = MapReadWrite(words * 4);
  void *owner = MapReadWrite(size_t(pages) * sizeof(uintptr_t));
  if (base == nullptr || used == nullptr || owner == nullptr) {
    if (base) munmap(base, size_t(pages) * kPage);
    if (used) munmap(used, words * 4);
    if (owner) munmap(owner, size_t(pages) * sizeof(uintptr_t));
    return nullptr;
  }
  Arena &a = gArenas[slot];
  a.base = reinterpret_cast<uintptr_t>(base);
  a.cursor = a.usedPages = 0;
  a.used = static_cast<uint32_t *>(used);
  a.owner = static_cast<uintptr_t *>(owner);
  // Its size last: the fault handler reads the arenas without the lock.
  __atomic_store_n(&a.pages, pages, __ATOMIC_RELEASE);
  if (slot == gArenaCount) __atomic_store_n(&gArenaCount, gArenaCount + 1, __ATOMIC_RELEASE);
  gReserved += size_t(pages) * kPage;
  return &a;
}

// An arena made for one large run goes as soon as it is empty; its slot
// stays empty (size 0) until another takes it, so that no arena moves under
// a reader.
void DropArena(int i) {
  Arena &a = gArenas[i];
  const uint32_t pages = a.pages;
  __atomic_store_n(&a.pages, 0u, __ATOMIC_RELEASE);
  munmap(reinterpret_cast<void *>(a.base), size_t(pages) * kPage);
  munmap(a.used, (pages + 31) / 32 * 4);
  munmap(a.owner, size_t(pages) * sizeof(uintptr_t));
  gReserved -= size_t(pages) * kPage;
}

uintptr_t TakeFrom(Arena &a, uint32_t pages) {
  int64_t at = FindFree(a, a.cursor, a.pages, pages);
  if (at < 0) at = FindFree(a, 0, a.cursor + pages < a.pages ? a.cursor + pages : a.pages, pages);
  if (at < 0) return 0;
  MarkUsed(a, uint32_t(at), pages, true);
  a.cursor = uint32_t(at) + pages;
  if (a.cursor >= a.pages) a.cursor = 0;
  return a.base + uintptr_t(at) * kPage;
}

}  // namespace

uintptr_t TakeRun(uint32_t pages) {
  if (pages == 0 || pages > (uint32_t(-1) / kPage)) return 0;
  if (pages <= kArenaPages) {
    for (int i = 0; i < gArenaCount; i++) {
      // Only the shared arenas: not empty slots, not those of one large run.
      if (gArenas[i].pages != kArenaPages || gArenas[i].pages - gArenas[i].usedPages < pages) {
        continue;
      }
      if (uintptr_t run = TakeFrom(gArenas[i], pages)) return run;
    }
  }
  Arena *a = NewArena(pages <= kArenaPages ? kArenaPages : pages);
  return a == nullptr ? 0 : TakeFrom(*a, pages);
}

void GiveBackRun(uintptr_t run, uint32_t pages) {
  for (int i = 0; i < gArenaCount; i++) {
    Arena &a = gArenas[i];
    if (run < a.base || run - a.base >= uintptr_t(a.pages) * kPage) continue;
    const uint32_t first = uint32_t((run - a.base) / kPage);
    MarkUsed(a, first, pages, false);
    memset(a.owner + first, 0, pages * sizeof(uintptr_t));
    if (a.usedPages == 0 && a.pages != kArenaPages) DropArena(i);
    return;
  }
}

uintptr_t OwnerOf(uintptr_t address) {
  const int count = __atomic_load_n(&gArenaCount, __ATOMIC_ACQUIRE);
  for (int i = 0; i < count; i++) {
    const Arena &a = gArenas[i];
    const uint32_t pages = __atomic_load_n(&a.pages, __ATOMIC_ACQUIRE);
    if (address >= a.base && address - a.base < uintptr_t(pages) * kPage) {
      return __atomic_load_n(&a.owner[(address - a.base) / kPage], __ATOMIC_RELAXED);
    }
  }
  return kNotOurs;
}

void SetOwner(uintptr_t run, uint32_t pages, uintptr_t owner) {
  for (int i = 0; i < gArenaCount; i++) {
    Arena &a = gArenas[i];
    if (run < a.base || run - a.base >= uintptr_t(a.pages) * kPage) continue;
    const uint32_t first = uint32_t((run - a.base) / kPage);
    for (uint32_t p = 0; p < pages; p++) __atomic_store_n(&a.owner[first + p], owner, __ATOMIC_RELAXED);
    return;
  }
}

size_t ReservedBytes() { return gReserved; }

void *RawMemory(size_t bytes) {
  bytes = (bytes + 15) & ~size_t(15);
  if (gRawEnd - gRaw < bytes) {
    const size_t chunk = bytes > (size_t(1) << 20) ? bytes : size_t(1) << 20;
    void *p = MapReadWrite(chunk);
    if (p == nullptr) return nullptr;
    gRaw = reinterpret_cast<uintptr_t>(p);
    gRawEnd = gRaw + chunk;
  }
  void *p = reinterpret_cast<void *>(gRaw);
  gRaw += bytes;
  return p;
}

bool OpenPages(uintptr_t start, size_t bytes) {
  return mprotect(reinterpret_cast<void *>(start), bytes, PROT_READ | PROT_WRITE) == 0;
}

void ClosePages(uintptr_t start, size_t bytes) {
  mprotect(reinterpret_cast<void *>(start), bytes, PROT_NONE);
}

}  // namespace guard_heap
