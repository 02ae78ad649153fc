// The driver library: loading it, its entries, and DllMain as the platform
// calls it. One driver is loaded at a time; each load and each unload starts
// a new generation, and a thread whose state is of an older generation starts
// afresh at its next call (LoaderThreadEnter).
#pragma once

#include <stdint.h>

#include <atomic>

#include "loader/driver_entries.h"
#include "loader/thread_state.h"

// The loaded driver's entries, loading it first when none is loaded. Null,
// with the last-error value set, when no driver could be loaded; a failed
// load is not tried again until DriverUnload, and none after process exit.
const DriverEntries *DriverEnsureLoaded(void);
// The driver's entries when one is loaded, else null (nothing set).
const DriverEntries *DriverIfLoaded(void);
// Process detach and unload; contexts and thread states become stale.
bool DriverUnload(void);

// The current generation.
uint32_t DriverGeneration(void);

extern "C" {
// The generation itself; the forwarders compare a thread's with it from
// assembly, where a plain load is an acquire load.
__attribute__((visibility("hidden"))) extern std::atomic<uint32_t> __vlxglGeneration;
}
static_assert(sizeof(std::atomic<uint32_t>) == 4 && std::atomic<uint32_t>::is_always_lock_free,
              "read by the forwarders as a plain word");

// The calling thread's state, brought up to date with the driver first: a
// thread of an older generation gets a fresh state, and its thread attach
// when a driver is loaded. Every export starts with this, which is how a
// thread's first call into the loader becomes its thread attach; a thread
// the driver attached gets its thread detach when it ends (not by exiting
// the process), after its current context was released.
LoaderThread &LoaderThreadEnter(void);
