// What the heap says when something is wrong: written with write(2) alone,
// since it may speak from inside malloc or a signal handler.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tools/guard_heap/guard_heap_internal.h"

namespace guard_heap {

// Explains heap faults and block records on standard error. The Out helpers build each line from
// strings and numbers in stack buffers; Out stops quietly when write fails or writes nothing.
// DescribeBlock prints one block and queues its stacks, and ReportFault sorts a faulting address
// by its page's owner before handing every gathered stack to PrintStacks in one call.
void Out(const char *text) {
  size_t n = strlen(text);
  while (n > 0) {
    const ssize_t w = write(2, text, n);
    if (w <= 0) return;
    text += w;
    n -= size_t(w);
  }
}

void OutHex(uintptr_t v) {
  char text[16];
  char *p = text + sizeof text;
  *--p = 0;
  // Digits are written backwards from the end of the buffer, then "0x" goes in front: 0x2a gives
  // 'a', '2', then "0x2a".
  do {
    *--p = "0123456789abcdef"[v & 15];
    v >>= 4;
  } while (v);
  *--p = 'x';
  *--p = '0';
  Out(p);
}

void OutDec(uint64_t v) {
  char text[24];
  char *p = text + sizeof text;
  *--p = 0;
  // The do-while writes one digit even for 0, so 0 prints as "0".
  do {
    *--p = char('0' + v % 10);
    v /= 10;
  } while (v);
  Out(p);
}

void DescribeBlock(const Block &b, Titled *stacks, int *count) {
  Out("  the block: ");
  OutHex(b.user);
  Out("..");
  OutHex(b.user + b.size);
  Out(" (");
  OutDec(b.size);
  Out(b.runPages ? " bytes, on pages of its own" : " bytes, in a slot of a shared page");
  Out(b.state == State::kLive ? ", live)\n" : b.state == State::kQuarantined ? ", freed)\n"
                                                                              : ", not in use)\n");
  // The allocation stack is always queued; the free stack only for a quarantined block whose free
  // was captured, so a caller needs room for two more entries.
  stacks[(*count)++] = {"allocated at", &b.allocated, false};
  if (b.state == State::kQuarantined && b.freed.pc[0] != 0) {
    stacks[(*count)++] = {"freed at", &b.freed, false};
  }
}

void Die() {
  Out("==guard heap== ending the process\n");
  abort();
}

bool ReportFault(uintptr_t address, bool write, uintptr_t pc, uintptr_t sp) {
  const uintptr_t owner = OwnerOf(address);
  if (owner == kNotOurs) return false;
  const Block *b = AsBlock(owner);
  Out("\n==guard heap== ");
  Out(write ? "a write" : "a read");
  if (b == nullptr) {
    Out(" in the heap's unused pages: memory freed long ago (out of the quarantine) or never "
        "given out\n");
  } else {
    // True when the address lies on the run's last page, its guard page.
    const bool past = address >= b->run + uintptr_t(b->runPages - 1) * kPage;
    Out(" at offset ");
    if (address < b->user) {
      Out("-");
      OutDec(b->user - address);
    } else {
      OutDec(address - b->user);
    }
    Out(" of a ");
    OutDec(b->size);
    Out("-byte block");
    if (past && b->state == State::kLive) {
      Out(", ");
      // An access at user + size counts as 1 byte past the end.
      OutDec(address - (b->user + b->size) + 1);
      Out(" byte(s) past its end\n");
    } else if (b->state == State::kQuarantined) {
      Out(" that was freed\n");
    } else {
      Out("\n");
    }
  }
  Out("  at address ");
  OutHex(address);
  Out("\n");
  Stack access;
  CaptureFaultStack(pc, sp, &access);
  Titled stacks[4] = {{"the access", &access, true}};
  int count = 1;
  if (b != nullptr) DescribeBlock(*b, stacks, &count);
  // A guard page also lies before the next run: the access may as well be
  // a write before the start of the block there.
  const uintptr_t page = address & ~(kPage - 1);
  // Only a fault on b's guard page is checked against the run that follows, and only a block whose
  // run starts on the very next page counts.
  const Block *next = b != nullptr && page == b->run + uintptr_t(b->runPages - 1) * kPage
                          ? AsBlock(OwnerOf(page + kPage))
                          : nullptr;
  if (next != nullptr && next != b && next->run == page + kPage) {
    Out("  or ");
    OutDec(next->user - address);
    Out(" byte(s) before the start of the next block:\n");
    Titled more[2];
    int moreCount = 0;
    DescribeBlock(*next, more, &moreCount);
    // Only the next block's allocation stack is kept; with the access and b's two stacks this
    // fills all four entries.
    stacks[count++] = {"the next block allocated at", more[0].stack, false};
  }
  PrintStacks(stacks, count);
  return true;
}

}  // namespace guard_heap
