// The page-guard heap: a replacement of malloc and its relatives (and of
// operator new and delete) linked into the programs of the checking build,
// where AddressSanitizer cannot run. A block of 64 bytes or more ends at an
// inaccessible page; the bytes around a block are canaries checked when it is
// freed; a freed block stays inaccessible (or, when small, filled and
// checked) in a quarantine bounded by bytes. A fault prints the address, the
// block it belongs to and where the block was allocated and freed, then
// lets the program's own handler of the signal run.
//
// Settings, read when the program starts:
//   VLX_GUARD_HEAP           0: the C library's allocator serves every request
//                            from then on (to measure what the heap costs)
//   VLX_GUARD_QUARANTINE_MB  the quarantine's limit (default 64)
//   VLX_GUARD_ALIGN          the least alignment of a block (default 8; 1 puts
//                            every block's end at the page, to the byte)
//   VLX_GUARD_SYMBOLS        0: stacks name modules and offsets only (default:
//                            functions and lines from addr2line too)
//
// Programs call the controls below through weak references, so that they
// link with or without the heap.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef struct GuardHeapStats {
  uint64_t allocations;  // since the start
  size_t liveBlocks, liveBytes;
  size_t quarantinedBlocks, quarantinedBytes;  // bytes of the pages or slots held
  size_t reservedBytes;                        // address space the heap holds
} GuardHeapStats;

extern "C" {
// Checks the canaries of every live block and the fill of every quarantined
// small one; a damaged one is reported and ends the process.
__attribute__((weak)) void GuardHeapCheck(void);
__attribute__((weak)) GuardHeapStats GuardHeapGetStats(void);
}

// True when the program runs on the guard heap.
inline bool GuardHeapLinked() { return &GuardHeapCheck != nullptr; }
