// Internal: what the SiS 6326 stand-in's files share. Every function
// here expects ChipLock() to be held unless it says otherwise.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <mutex>

#include "platform/dd326.h"
#include "platform/sis6326/sis6326.h"

namespace platform {

// The chip's lock: a spin lock, since every register and vertex word the
// driver stores takes it and a libc mutex costs several times as many
// instructions. A waiter yields between tries: a fire holds the lock while
// it draws. The thread checkers know the spin lock's calls as they know a
// mutex's.
class ChipMutex {
 public:
  ChipMutex() { pthread_spin_init(&lock_, PTHREAD_PROCESS_PRIVATE); }
  void lock() {
    while (pthread_spin_trylock(&lock_) != 0) sched_yield();
  }
  void unlock() { pthread_spin_unlock(&lock_); }

 private:
  pthread_spinlock_t lock_;
};

// One lock for the chip: its window, queue, ports and log. Taken before
// ScreenLock(): a fire runs the drawing model, which looks surfaces up under
// ScreenLock(); nothing holding ScreenLock() may take this one.
// Never torn down (it has no destructor), so it serves from any constructor
// to any exit handler.
inline ChipMutex &ChipLock() {
  static ChipMutex lock;
  return lock;
}

using ChipGuard = std::lock_guard<ChipMutex>;

// The register window and the free-slot counter the display-information
// block points at (no lock needed: their addresses never change).
uint8_t *ChipWindow();
volatile short *ChipFreeSlotCounter();
// The display-information block itself, for the owner word.
DD326DISPINFO &DisplayInformationBlock();

// Logs, as plain stores, what changed in the window behind the stand-in.
void ChipFindDirectStores();

// The register window: the driver's read-only view, whose plain stores are
// tracked a page at a time, and (in `own`) the stand-in's writable view of
// the same memory. Called once, under no lock.
constexpr uint32_t kChipPageSize = 4096;
uint8_t *ChipMapWindow(uint8_t **own);
// The pages written through the driver's view since the last call, one bit
// each; they are tracked afresh from now on.
uint32_t ChipTakeWrittenPages();

// The decoder (its store entry is in sis6326_decoder.h).
void DecodeWait(uint32_t slots, uint32_t flags);
void DecodeSequencer(uint32_t index, uint32_t value);
void DecodePort(uint32_t port, uint32_t value);
// Closes a primitive still taking vertex words.
void DecodeFlush();
void DecoderReset();

// The ports and the PCI configuration at power-on.
void PortsReset();

}  // namespace platform
