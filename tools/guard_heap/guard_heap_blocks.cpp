// Blocks: where each is placed, its canaries, the quarantine of freed blocks
// and the checks made at free and on demand.
//
// A block of kSmallest bytes or more gets pages of its own and ends at an
// inaccessible page, to the byte when its size is a multiple of its alignment
// (the larger of the size's own alignment, up to 16, and the minimum). Up
// to alignment - 1 bytes of slack after it and the 32 bytes in front of it are
// canary bytes, checked when it is freed. A smaller block shares a page with
// others, at the start of a slot of 16 to 64 bytes whose rest is canary bytes.
// A freed block stays in the quarantine until the quarantine holds more than
// its limit in bytes: paged blocks inaccessible, small ones filled with a
// pattern checked when they leave it.
#include <errno.h>
#include <pthread.h>
#include <string.h>

#include "tools/guard_heap/guard_heap_internal.h"

namespace guard_heap {
namespace {

constexpr uint8_t kFreedFill = 0xFD;
constexpr uintptr_t kFrontCanary = 32;
constexpr int kSmallClasses = int(kSmallest / 16);

pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;

// Every record, in chunks, so that the checks can walk them all.
struct RecordChunk {
  RecordChunk *next;
  uint32_t count;
  Block records[256];
};
RecordChunk *gChunks;
Block *gUnusedRecords;  // records of paged blocks, free for reuse

struct Queue {
  Block *head = nullptr, *tail = nullptr;
  void Push(Block *b) {
    b->next = nullptr;
    if (tail) {
      tail->next = b;
    } else {
      head = b;
    }
    tail = b;
  }
  Block *Pop() {
    Block *b = head;
    if (b) {
      head = b->next;
      if (!head) tail = nullptr;
    }
    return b;
  }
};

Queue gQuarantine;
size_t gQuarantinedBytes;
Queue gFreeSlots[kSmallClasses];

struct Counts {
  uint64_t allocations;
  size_t liveBlocks, liveBytes, quarantinedBlocks;
} gCounts;

uint8_t CanaryAt(uintptr_t a) { return uint8_t(0xA5 ^ (a * 0x3B) ^ (a >> 7)); }

void FillCanary(uintptr_t from, uintptr_t to) {
  for (uintptr_t a = from; a < to; a++) *reinterpret_cast<uint8_t *>(a) = CanaryAt(a);
}

// The first damaged byte in [from, to), or 0.
uintptr_t FirstDamaged(uintptr_t from, uintptr_t to) {
  for (uintptr_t a = from; a < to; a++) {
    if (*reinterpret_cast<uint8_t *>(a) != CanaryAt(a)) return a;
  }
  return 0;
}

Block *NewRecord() {
  if (Block *b = gUnusedRecords) {
    gUnusedRecords = b->next;
    return b;
  }
  if (gChunks == nullptr || gChunks->count == 256) {
    RecordChunk *c = static_cast<RecordChunk *>(RawMemory(sizeof(RecordChunk)));
    if (c == nullptr) return nullptr;
    c->next = gChunks;
    c->count = 0;
    gChunks = c;
  }
  Block *b = &gChunks->records[gChunks->count++];
  memset(b, 0, sizeof *b);
  return b;
}

uintptr_t DataEnd(const Block &b) { return b.run + uintptr_t(b.runPages - 1) * kPage; }
uintptr_t FrontStart(const Block &b) {
  return b.user - b.run > kFrontCanary ? b.user - kFrontCanary : b.run;
}
size_t QuarantineCost(const Block &b) {
  return b.runPages ? size_t(b.runPages - 1) * kPage : size_t(b.slot);
}

bool NewSlab(uint32_t slotSize) {
  Slab *s = static_cast<Slab *>(RawMemory(sizeof(Slab)));
  const uintptr_t page = TakeRun(1);
  if (s == nullptr || page == 0) return false;
  if (!OpenPages(page, kPage)) {
    GiveBackRun(page, 1);
    return false;
  }
  s->page = page;
  s->slotSize = slotSize;
  Queue &slots = gFreeSlots[slotSize / 16 - 1];
  for (uintptr_t at = page; at + slotSize <= page + kPage; at += slotSize) {
    Block *b = NewRecord();
    if (b == nullptr) return false;
    b->run = b->user = at;
    b->runPages = 0;  // the record may have served a paged block
    b->slot = uint16_t(slotSize);
    b->state = State::kUnused;
    s->slots[(at - page) / slotSize] = b;
    slots.Push(b);
  }
  SetOwner(page, 1, SlabOwner(s));
  return true;
}

void Report(const char *what, const Block &b, uintptr_t at, const Stack *now, const char *nowTitle) {
  Out("\n==guard heap== ");
  Out(what);
  Out("\n");
  if (at != 0) {
    Out("  at address ");
    OutHex(at);
    Out("\n");
  }
  Titled stacks[3];
  int count = 0;
  DescribeBlock(b, stacks, &count);
  if (now) stacks[count++] = {nowTitle, now, false};
  PrintStacks(stacks, count);
  Die();
}

// A small slot leaving the quarantine: nothing may have written it.
void CheckFreedSlot(const Block &b) {
  for (uintptr_t a = b.user; a < b.user + b.size; a++) {
    if (*reinterpret_cast<uint8_t *>(a) != kFreedFill) {
      Report("a small block was written after it was freed", b, a, nullptr, nullptr);
    }
  }
  if (uintptr_t a = FirstDamaged(b.user + b.size, b.run + b.slot)) {
    Report("the canary after a freed small block was overwritten", b, a, nullptr, nullptr);
  }
}

void CheckCanaries(const Block &b, const Stack *now, const char *nowTitle) {
  const uintptr_t end = b.runPages ? DataEnd(b) : b.run + b.slot;
  if (uintptr_t a = FirstDamaged(b.user + b.size, end)) {
    Report("the canary after a block was overwritten (a write past its end)", b, a, now, nowTitle);
  }
  if (b.runPages) {
    if (uintptr_t a = FirstDamaged(FrontStart(b), b.user)) {
      Report("the canary before a block was overwritten (a write before its start)", b, a, now,
             nowTitle);
    }
  }
}

void Evict(Block *b) {
  gQuarantinedBytes -= QuarantineCost(*b);
  gCounts.quarantinedBlocks--;
  if (b->runPages) {
    GiveBackRun(b->run, b->runPages);
    b->state = State::kUnused;
    b->next = gUnusedRecords;
    gUnusedRecords = b;
  } else {
    CheckFreedSlot(*b);
    b->state = State::kUnused;
    gFreeSlots[b->slot / 16 - 1].Push(b);
  }
}

void EvictAll() {
  while (Block *b = gQuarantine.Pop()) Evict(b);
}

struct Hold {
  Hold() { pthread_mutex_lock(&gLock); }
  ~Hold() { pthread_mutex_unlock(&gLock); }
};

void *AllocateSmall(size_t size, const Stack &stack) {
  const uint32_t slot = uint32_t((size + 16) & ~size_t(15));
  Block *b;
  {
    Hold hold;
    Queue &slots = gFreeSlots[slot / 16 - 1];
    if (slots.head == nullptr && !NewSlab(slot)) return nullptr;
    b = slots.Pop();
    b->size = size;
    b->allocated = stack;
    b->freed.pc[0] = 0;
    b->state = State::kLive;
    gCounts.allocations++;
    gCounts.liveBlocks++;
    gCounts.liveBytes += size;
  }
  FillCanary(b->user + size, b->run + slot);
  return reinterpret_cast<void *>(b->user);
}

void *AllocatePaged(size_t size, size_t alignment, const Stack &stack) {
  uint32_t dataPages = uint32_t((size + kPage - 1) / kPage);
  if (dataPages == 0) dataPages = 1;
  if (alignment > kPage) dataPages += uint32_t(alignment / kPage - 1);
  Block *b;
  {
    Hold hold;
    b = NewRecord();
    if (b == nullptr) return nullptr;
    uintptr_t run = TakeRun(dataPages + 1);
    if (run == 0) {
      EvictAll();
      run = TakeRun(dataPages + 1);
    }
    if (run == 0) {
      b->next = gUnusedRecords;
      gUnusedRecords = b;
      return nullptr;
    }
    b->run = run;
    b->runPages = dataPages + 1;
    b->slot = 0;
    b->size = size;
    b->user = (DataEnd(*b) - size) & ~(alignment - 1);
    b->allocated = stack;
    b->freed.pc[0] = 0;
    b->state = State::kLive;
    SetOwner(run, dataPages + 1, reinterpret_cast<uintptr_t>(b));
    gCounts.allocations++;
    gCounts.liveBlocks++;
    gCounts.liveBytes += size;
  }
  if (!OpenPages(b->run, size_t(dataPages) * kPage)) {
    Hold hold;
    b->state = State::kQuarantined;
    gCounts.liveBlocks--;
    gCounts.liveBytes -= size;
    gCounts.quarantinedBlocks++;
    gQuarantinedBytes += QuarantineCost(*b);
    Evict(b);
    return nullptr;
  }
  FillCanary(FrontStart(*b), b->user);
  FillCanary(b->user + size, DataEnd(*b));
  return reinterpret_cast<void *>(b->user);
}

// The record of the block holding p (any byte of it, or of a paged block's
// guard page), or null.
Block *RecordOf(uintptr_t p, uintptr_t owner) {
  if (Slab *s = AsSlab(owner)) return s->slots[(p - s->page) / s->slotSize];
  return AsBlock(owner);
}

}  // namespace

void *Allocate(size_t size, size_t alignment, const Stack &stack) {
  if (alignment < gSettings.minimumAlignment) alignment = gSettings.minimumAlignment;
  // The block's own alignment: that of the largest power of two its size is
  // a multiple of, so that arrays of any type end at the page.
  size_t own = size & (~size + 1);
  if (own == 0 || own > 16) own = 16;
  if (own > alignment) alignment = own;
  if (size > (size_t(3) << 30)) {
    errno = ENOMEM;
    return nullptr;
  }
  void *p = size < kSmallest && alignment <= 16 ? AllocateSmall(size, stack)
                                                 : AllocatePaged(size, alignment, stack);
  if (p == nullptr) errno = ENOMEM;
  return p;
}

void Release(void *pointer, const Stack &stack) {
  const uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
  const uintptr_t owner = OwnerOf(p);
  Block *b = owner == kNotOurs || owner == 0 ? nullptr : RecordOf(p, owner);
  if (b == nullptr) {
    Out("\n==guard heap== free of an address the heap did not give\n  at address ");
    OutHex(p);
    Out("\n");
    const Titled freed = {"freed at", &stack, false};
    PrintStacks(&freed, 1);
    Die();
  }
  const char *problem = nullptr;
  {
    Hold hold;
    if (b->state == State::kLive && b->user == p) {
      b->state = State::kQuarantined;  // taken: a second free from now on is reported
      b->freed = stack;
    } else if (b->state == State::kQuarantined && b->user == p) {
      problem = "a block freed twice";
    } else {
      problem = "free of an address that is not the start of a live block";
    }
  }
  if (problem) Report(problem, *b, p, &stack, "freed again at");
  CheckCanaries(*b, nullptr, nullptr);
  if (b->runPages) {
    ClosePages(b->run, size_t(b->runPages - 1) * kPage);
  } else {
    memset(pointer, kFreedFill, b->size);
  }
  Hold hold;
  gCounts.liveBlocks--;
  gCounts.liveBytes -= b->size;
  gCounts.quarantinedBlocks++;
  gQuarantinedBytes += QuarantineCost(*b);
  gQuarantine.Push(b);
  while (gQuarantinedBytes > gSettings.quarantineBytes) Evict(gQuarantine.Pop());
}

bool LiveBlock(const void *pointer, size_t *size) {
  const uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
  const uintptr_t owner = OwnerOf(p);
  const Block *b = owner == kNotOurs || owner == 0 ? nullptr : RecordOf(p, owner);
  if (b == nullptr || b->user != p || b->state != State::kLive) return false;
  *size = b->size;
  return true;
}

void CheckEverything() {
  Hold hold;
  for (RecordChunk *c = gChunks; c; c = c->next) {
    for (uint32_t i = 0; i < c->count; i++) {
      const Block &b = c->records[i];
      if (b.state == State::kLive) {
        CheckCanaries(b, nullptr, nullptr);
      } else if (b.state == State::kQuarantined && b.runPages == 0) {
        CheckFreedSlot(b);
      }
    }
  }
}

void LockHeap() { pthread_mutex_lock(&gLock); }
void UnlockHeap() { pthread_mutex_unlock(&gLock); }

}  // namespace guard_heap

#include "tools/guard_heap/guard_heap.h"

extern "C" GuardHeapStats GuardHeapGetStats(void) {
  using namespace guard_heap;
  pthread_mutex_lock(&gLock);
  GuardHeapStats s = {gCounts.allocations, gCounts.liveBlocks, gCounts.liveBytes,
                      gCounts.quarantinedBlocks, gQuarantinedBytes, ReservedBytes()};
  pthread_mutex_unlock(&gLock);
  return s;
}
