// What the guard heap's files share: the block records, the page arenas and
// the stacks. Nothing here may call malloc: these run inside it.
#pragma once

#include <signal.h>
#include <stddef.h>
#include <stdint.h>

namespace guard_heap {

constexpr uintptr_t kPage = 4096;
constexpr size_t kSmallest = 64;  // blocks this size and larger end at an inaccessible page
constexpr int kFrames = 12;

struct Stack {
  uintptr_t pc[kFrames];  // return addresses, innermost first; 0 ends the list
  uint32_t thread;
  bool scanned;  // frames after the first were found by scanning the stack
};

enum class State : uint8_t { kUnused, kLive, kQuarantined };

// One block. A paged block owns a run of pages whose last page is never
// accessible; the block ends at that page, or up to alignment - 1 bytes before
// it (the slack, filled with canary bytes like the bytes in front of the
// block). A small block lies at the start of a slot of a shared page, the rest
// of the slot filled with canary bytes; its record stays with the slot.
struct Block {
  uintptr_t user;
  size_t size;
  uintptr_t run;      // first page of a paged block's run; the slot of a small one
  uint32_t runPages;  // data pages and the guard page; 0 for a small block
  uint16_t slot;      // a small block's slot size
  State state;
  Block *next;        // in the quarantine, or in a free list
  Stack allocated, freed;
};

// A page of small slots of one size.
struct Slab {
  uintptr_t page;
  uint32_t slotSize;
  Block *slots[kPage / 16];
};

// ---- pages (guard_heap_pages.cpp) ----
// A run of `pages` pages, all inaccessible, reserved for one owner; 0 when no
// address space is left. Gives and takes back under the heap's lock.
uintptr_t TakeRun(uint32_t pages);
void GiveBackRun(uintptr_t run, uint32_t pages);
// The owner of the page holding `address`: a Block, a Slab (tagged with the
// low bit), 0 for a page of the heap that nothing owns, kNotOurs outside.
constexpr uintptr_t kNotOurs = ~uintptr_t(0);
uintptr_t OwnerOf(uintptr_t address);
void SetOwner(uintptr_t run, uint32_t pages, uintptr_t owner);
inline uintptr_t SlabOwner(const Slab *s) { return reinterpret_cast<uintptr_t>(s) | 1; }
inline Slab *AsSlab(uintptr_t owner) { return (owner & 1) ? reinterpret_cast<Slab *>(owner & ~uintptr_t(1)) : nullptr; }
inline Block *AsBlock(uintptr_t owner) { return (owner & 1) ? nullptr : reinterpret_cast<Block *>(owner); }
size_t ReservedBytes();
// Memory for the heap's own records, never given back.
void *RawMemory(size_t bytes);
// Makes pages accessible, or inaccessible. Closed pages keep their memory,
// in the quarantine and after it: a run handed out again needs no page
// faults and no zeroing by the system, which cost more than the heap's
// other work under an emulator.
bool OpenPages(uintptr_t start, size_t bytes);
void ClosePages(uintptr_t start, size_t bytes);

// ---- blocks (guard_heap_blocks.cpp) ----
void *Allocate(size_t size, size_t alignment, const Stack &stack);
// False (after a report) never returns: a bad free ends the process.
void Release(void *p, const Stack &stack);
// True, with its size, when p is the start of a live block.
bool LiveBlock(const void *p, size_t *size);
// The canaries of every live block and the fill of every quarantined small one.
void CheckEverything();
void LockHeap();
void UnlockHeap();

// ---- stacks (guard_heap_stacks.cpp) ----
// The calls that led to the frame `fp` (its caller first).
void CaptureStack(void *fp, Stack *stack);
// At a fault: the faulting instruction and the calls that led to it (the
// stack pointer is for code the unwinder cannot step through).
void CaptureFaultStack(uintptr_t pc, uintptr_t sp, Stack *stack);
uint32_t ThreadNumber();
// Stacks printed one line a frame, with the module, offset and (when
// addr2line is there) the function and line; one addr2line run a module.
struct Titled {
  const char *title;
  const Stack *stack;
  bool firstIsPc;  // the first frame is the faulting instruction, not a return address
};
void PrintStacks(const Titled *stacks, int count);

// ---- reports (guard_heap_report.cpp) ----
void Out(const char *text);
void OutHex(uintptr_t v);
void OutDec(uint64_t v);
// The block's line; adds its allocation and free stacks to `stacks`.
void DescribeBlock(const Block &b, Titled *stacks, int *count);
[[noreturn]] void Die();
// A fault at `address`: explained when it lies in the heap; false otherwise.
bool ReportFault(uintptr_t address, bool write, uintptr_t pc, uintptr_t sp);

// ---- signals (guard_heap_signals.cpp) ----
void InstallFaultHandler();

// ---- settings (guard_heap_entries.cpp) ----
struct Settings {
  size_t quarantineBytes = size_t(64) << 20;
  size_t minimumAlignment = 8;
  bool symbols = true;
};
extern Settings gSettings;

}  // namespace guard_heap
