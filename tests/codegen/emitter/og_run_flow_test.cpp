// Generated control flow run from executable memory: every conditional
// jump in its four reaches, test, loops, string moves, calls and jump
// tables. Each result is compared with what compiled code computes, and
// every run checks that the routine kept ebx, esi, edi, ebp and esp.
#include <random>
#include <string>
#include <vector>

#include "tests/codegen/emitter/og_run_support.h"

using namespace og;

namespace {

// ---- Conditional jumps ----------------------------------------------------------

struct Condition {
  const char *name;
  OgCode *(*jump)(OgState *, OgCode *);
  bool (*holds)(int32_t a, int32_t b);  // after cmp a, b
};

bool Overflows(int32_t a, int32_t b) {
  const int64_t d = int64_t(a) - int64_t(b);
  return d < INT32_MIN || d > INT32_MAX;
}
int32_t Difference(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

const Condition kConditions[] = {
    {"ja", ja, [](int32_t a, int32_t b) { return uint32_t(a) > uint32_t(b); }},
    {"jae", jae, [](int32_t a, int32_t b) { return uint32_t(a) >= uint32_t(b); }},
    {"jb", jb, [](int32_t a, int32_t b) { return uint32_t(a) < uint32_t(b); }},
    {"jbe", jbe, [](int32_t a, int32_t b) { return uint32_t(a) <= uint32_t(b); }},
    {"jge", jge, [](int32_t a, int32_t b) { return a >= b; }},
    {"jl", jl, [](int32_t a, int32_t b) { return a < b; }},
    {"jle", jle, [](int32_t a, int32_t b) { return a <= b; }},
    {"jg", jg, [](int32_t a, int32_t b) { return a > b; }},
    {"je", je, [](int32_t a, int32_t b) { return a == b; }},
    {"jne", jne, [](int32_t a, int32_t b) { return a != b; }},
    {"jo", jo, Overflows},
    {"jno", jno, [](int32_t a, int32_t b) { return !Overflows(a, b); }},
    {"js", js, [](int32_t a, int32_t b) { return Difference(a, b) < 0; }},
    {"jns", jns, [](int32_t a, int32_t b) { return Difference(a, b) >= 0; }},
};

enum Reach { kNearForward, kFarForward, kBackward, kFarBackward };

// cmp a, b; jcc taken; return 0; taken: return 1. The far backward reach
// puts 150 bytes between the jump and its target.
void EmitCompare(Gen &g, const Condition &c, Reach reach) {
  OgState *ogs = &g.gc->ogs;
  OgCode *taken = reach == kNearForward ? near_label(ogs) : label(ogs);
  if (reach == kBackward || reach == kFarBackward) {
    OgCode *start = label(ogs);
    g.E(jmp(ogs, start));
    g.Place(taken);
    g.E(mov(ogs, eax, g.V(1)));
    g.E(ret(ogs));
    if (reach == kFarBackward)
      for (int i = 0; i < 150; i++) g.E(nop(ogs));
    g.Place(start);
  }
  g.E(mov(ogs, eax, g.Arg(1)));
  g.E(cmp(ogs, eax, g.Arg(2)));
  g.E(c.jump(ogs, taken));
  g.E(xor_(ogs, eax, eax));
  g.E(ret(ogs));
  if (reach == kNearForward || reach == kFarForward) {
    g.Place(taken);
    g.E(mov(ogs, eax, g.V(1)));
    g.E(ret(ogs));
  }
}

TEST_F(RunTest, ConditionalJumpsFollowTheFlagsOfCmp) {
  for (const Condition &c : kConditions) {
    for (Reach reach : {kNearForward, kFarForward, kBackward, kFarBackward}) {
      SCOPED_TRACE(std::string(c.name) + " reach " + std::to_string(reach));
      Gen g = Start();
      EmitCompare(g, c, reach);
      const void *routine = Done(g);
      for (int32_t a : kEdges)
        for (int32_t b : kEdges)
          ASSERT_EQ(RunChecked(routine, {uint32_t(a), uint32_t(b)}), c.holds(a, b) ? 1u : 0u)
              << a << " vs " << b;
    }
  }
}

// test sets ZF from the AND of its operands, in each of its forms.
TEST_F(RunTest, TestSetsZeroFromTheAnd) {
  enum Form { kRegReg, kRegImm, kMemReg, kMemImm };
  for (Form form : {kRegReg, kRegImm, kMemReg, kMemImm}) {
    for (int32_t mask : {0, 1, 0x80, -1, 0x0F0F0F0F}) {
      Gen g = Start();
      OgState *ogs = &g.gc->ogs;
      OgCode *zero = near_label(ogs);
      g.E(mov(ogs, eax, g.Arg(1)));
      g.E(mov(ogs, ecx, g.V(mask)));
      switch (form) {
        case kRegReg: g.E(test(ogs, eax, ecx)); break;
        case kRegImm: g.E(test(ogs, eax, g.V(mask))); break;
        case kMemReg: g.E(test(ogs, g.Arg(1), ecx)); break;
        case kMemImm: g.E(test(ogs, g.Arg(1), g.V(mask))); break;
      }
      g.E(je(ogs, zero));
      g.E(mov(ogs, eax, g.V(7)));
      g.E(ret(ogs));
      g.Place(zero);
      g.E(mov(ogs, eax, g.V(3)));
      g.E(ret(ogs));
      const void *routine = Done(g);
      for (int32_t a : kEdges)
        EXPECT_EQ(RunChecked(routine, {uint32_t(a)}), (a & mask) == 0 ? 3u : 7u)
            << "form " << form << " mask " << mask << " a " << a;
    }
  }
}

// ---- Loops, string moves, calls -------------------------------------------------------

// sum(p, n): a counted loop with a forward exit and a backward jump; the
// padding moves the loop's end out of short reach.
TEST_F(RunTest, LoopsSumAnArray) {
  std::mt19937 random(7);
  std::vector<int32_t> values(300);
  for (int32_t &v : values) v = int32_t(random());
  for (int padding : {0, 130}) {
    for (bool nearExit : {true, false}) {
      if (padding && nearExit) continue;
      Gen g = Start();
      OgCode *done = nearExit ? near_label(ogs) : label(ogs);
      OgCode *loop = label(ogs);
      g.E(push(ogs, esi));
      g.E(push(ogs, ebx));
      g.E(mov(ogs, esi, mem2(ogs, g.V(12), esp)));
      g.E(mov(ogs, ecx, mem2(ogs, g.V(16), esp)));
      g.E(xor_(ogs, eax, eax));
      g.E(test(ogs, ecx, ecx));
      g.E(je(ogs, done));
      g.E(xor_(ogs, ebx, ebx));
      loop->data.label.where = g.cb;
      g.E(add(ogs, eax, mem(ogs, nullptr, esi, ebx, 4)));
      for (int i = 0; i < padding; i++) g.E(nop(ogs));
      g.E(inc(ogs, ebx));
      g.E(cmp(ogs, ebx, ecx));
      g.E(jl(ogs, loop));
      g.Place(done);
      g.E(pop(ogs, ebx));
      g.E(pop(ogs, esi));
      g.E(ret(ogs));
      const void *routine = Done(g);
      for (uint32_t n : {0u, 1u, 2u, 17u, 300u}) {
        uint32_t want = 0;
        for (uint32_t i = 0; i < n; i++) want += uint32_t(values[i]);
        EXPECT_EQ(RunChecked(routine, {uint32_t(uintptr_t(values.data())), n}), want)
            << "n " << n << " padding " << padding;
      }
    }
  }
}

TEST_F(RunTest, RepMovsdCopiesWords) {
  Gen g = Start();
  g.E(push(ogs, esi));
  g.E(push(ogs, edi));
  g.E(mov(ogs, edi, mem2(ogs, g.V(12), esp)));
  g.E(mov(ogs, esi, mem2(ogs, g.V(16), esp)));
  g.E(mov(ogs, ecx, mem2(ogs, g.V(20), esp)));
  g.E(rep(ogs));
  g.E(movsd(ogs));
  g.E(mov(ogs, eax, edi));
  g.E(pop(ogs, edi));
  g.E(pop(ogs, esi));
  g.E(ret(ogs));
  const void *routine = Done(g);
  for (uint32_t n : {0u, 1u, 5u, 64u}) {
    std::vector<uint32_t> from(n + 2), to(n + 2, 0xDEADBEEFu);
    for (uint32_t i = 0; i < n + 2; i++) from[i] = i * 2654435761u;
    const uint32_t end = RunChecked(routine, {uint32_t(uintptr_t(to.data())),
                                              uint32_t(uintptr_t(from.data())), n});
    EXPECT_EQ(end, uint32_t(uintptr_t(to.data() + n)));
    for (uint32_t i = 0; i < n; i++) EXPECT_EQ(to[i], from[i]);
    EXPECT_EQ(to[n], 0xDEADBEEFu);
  }
}

extern "C" int32_t OgTriple(int32_t x) { return 3 * x; }

// Calls of a compiled procedure by absolute label, through a register and
// through memory; a subroutine inside the code; a stdcall-style return.
TEST_F(RunTest, CallsReachCompiledAndGeneratedProcedures) {
  static void *pointer = reinterpret_cast<void *>(OgTriple);
  enum How { kLabel, kRegister, kMemory, kInside };
  for (How how : {kLabel, kRegister, kMemory, kInside}) {
    Gen g = Start();
    OgCode *proc = label(ogs);
    OgCode *inside = label(ogs);
    if (how == kLabel) {
      proc->data.label.where = reinterpret_cast<uint8_t *>(OgTriple);
      proc->data.label.name = "OgTriple";
    }
    g.E(push(ogs, g.Arg(1)));
    switch (how) {
      case kLabel: g.E(call(ogs, proc)); break;
      case kRegister:
        g.E(mov(ogs, eax, g.V(int32_t(uintptr_t(pointer)))));
        g.E(call(ogs, eax));
        break;
      case kMemory: g.E(call(ogs, mem2(ogs, g.V(int32_t(uintptr_t(&pointer))), nullptr))); break;
      case kInside: g.E(call(ogs, inside)); break;
    }
    g.E(add(ogs, esp, g.V(4)));
    g.E(inc(ogs, eax));
    g.E(ret(ogs));
    g.Place(inside);  // triples its argument too
    g.E(mov(ogs, eax, g.Arg(1)));
    g.E(imul(ogs, eax, g.V(3)));
    g.E(ret(ogs));
    const void *routine = Done(g);
    for (int32_t x : {0, 1, -5, 1000})
      EXPECT_EQ(int32_t(RunChecked(routine, {uint32_t(x)})), 3 * x + 1) << "how " << how;
  }

  Gen g = Start();  // callee pops its two arguments
  g.E(mov(ogs, eax, g.Arg(1)));
  g.E(sub(ogs, eax, g.Arg(2)));
  g.E(retn(ogs, g.V(8)));
  const void *routine = Done(g);
  const uint32_t args[] = {50, 8};
  OgCallResult r = {};
  OgCallChecked(routine, args, 2, &r);
  EXPECT_EQ(r.eax, 42u);
  EXPECT_EQ(r.espDelta, 8);
  EXPECT_EQ(r.ebx, kSentinelEbx);
}

// A jump table filled from the places of labels, taken with jmpi.
TEST_F(RunTest, JumpTablesReachPlacedLabels) {
  static uint32_t table[4];
  Gen g = Start();
  OgCode *cases[4];
  g.E(mov(ogs, ecx, g.Arg(1)));
  g.E(jmpi(ogs, mem(ogs, g.V(int32_t(uintptr_t(table))), nullptr, ecx, 4)));
  for (int i = 0; i < 4; i++) {
    cases[i] = label(ogs);
    g.Place(cases[i]);
    g.E(mov(ogs, eax, g.V(100 + i * i)));
    g.E(ret(ogs));
  }
  for (int i = 0; i < 4; i++) table[i] = uint32_t(uintptr_t(cases[i]->data.label.where));
  const void *routine = Done(g);
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(RunChecked(routine, {i}), 100 + i * i);

  g = Start();  // the same through a register
  g.E(mov(ogs, ecx, g.Arg(1)));
  g.E(mov(ogs, edx, mem(ogs, g.V(int32_t(uintptr_t(table))), nullptr, ecx, 4)));
  g.E(jmpi(ogs, edx));
  Done(g);
  // The table still points at the routine above, which this one replaced:
  // rebuild the cases after the jump.
  for (int i = 0; i < 4; i++) {
    cases[i] = label(ogs);
    g.Place(cases[i]);
    g.E(mov(ogs, eax, g.V(7 * i)));
    g.E(ret(ogs));
    table[i] = uint32_t(uintptr_t(cases[i]->data.label.where));
  }
  routine = Done(g);
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(RunChecked(routine, {i}), 7 * i);
}

}  // namespace
