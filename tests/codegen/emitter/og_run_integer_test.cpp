// Generated integer arithmetic run from executable memory: the ALU family
// in all its operand forms, imul, idiv, the shifts, byte registers,
// extensions, lea, inc and dec. Each result is compared with the same
// operation done by compiled code, and every run checks that the routine
// kept ebx, esi, edi, ebp and esp.
#include "tests/codegen/emitter/og_run_support.h"

using namespace og;

namespace {

// ---- The ALU family, imul and shifts -----------------------------------------------

struct Binary {
  // Shown with the instruction and carry in failure messages.
  const char *name;
  OgCode *(*op)(OgState *, OgCode *, OgCode *);
  // Computes the expected 32-bit result in compiled code; the third parameter is the incoming
  // carry (0 or 1), and only adc and sbb read it.
  uint32_t (*model)(uint32_t a, uint32_t b, uint32_t carry);
  bool usesCarry;
  bool hasMemoryDestination;  // imul has only register destinations
};

// Each entry is tried in every AluForm its flags allow; imul's model multiplies as signed 64-bit
// and keeps the low 32 bits, so 0x10000 * 0x10000 is expected to give 0.
const Binary kBinaries[] = {
    {"add", add, [](uint32_t a, uint32_t b, uint32_t) { return a + b; }, false, true},
    {"sub", sub, [](uint32_t a, uint32_t b, uint32_t) { return a - b; }, false, true},
    {"and", and_, [](uint32_t a, uint32_t b, uint32_t) { return a & b; }, false, true},
    {"or", or_, [](uint32_t a, uint32_t b, uint32_t) { return a | b; }, false, true},
    {"xor", xor_, [](uint32_t a, uint32_t b, uint32_t) { return a ^ b; }, false, true},
    {"adc", adc, [](uint32_t a, uint32_t b, uint32_t c) { return a + b + c; }, true, true},
    {"sbb", sbb, [](uint32_t a, uint32_t b, uint32_t c) { return a - b - c; }, true, true},
    {"imul", imul, [](uint32_t a, uint32_t b, uint32_t) { return uint32_t(int64_t(int32_t(a)) * int32_t(b)); },
     false, false},
};

// kRR is register with register, kRM register with a memory source, kMR a memory destination, kRI
// register with immediate, kMI memory with immediate.
enum AluForm { kRR, kRM, kMR, kRI, kMI };

// eax = a OP b with the operands in the given form; a carry of c first when
// the instruction uses one (cmp 0, c sets CF exactly when c is not 0).
void EmitBinary(Gen &g, const Binary &b, AluForm form, int32_t immediate) {
  OgState *ogs = &g.gc->ogs;
  // The carry is set before the operands are loaded, and edx is used so that eax and ecx stay
  // free; mov leaves the flags alone, so CF survives until adc or sbb reads it.
  if (b.usesCarry) {
    g.E(mov(ogs, edx, g.V(0)));
    g.E(cmp(ogs, edx, g.Arg(3)));
  }
  g.E(mov(ogs, eax, g.Arg(1)));
  g.E(mov(ogs, ecx, g.Arg(2)));
  switch (form) {
    case kRR: g.E(b.op(ogs, eax, ecx)); break;
    case kRM: g.E(b.op(ogs, eax, g.Arg(2))); break;
    // With a memory destination the result lands in the first argument's stack slot, so it is read
    // back into eax to become the return value.
    case kMR: g.E(b.op(ogs, g.Arg(1), ecx)); g.E(mov(ogs, eax, g.Arg(1))); break;
    case kRI: g.E(b.op(ogs, eax, g.V(immediate))); break;
    case kMI: g.E(b.op(ogs, g.Arg(1), g.V(immediate))); g.E(mov(ogs, eax, g.Arg(1))); break;
  }
  g.E(ret(ogs));
}

// Immediate forms bake y into the code, so they need a routine per y; the other forms take y as
// the second argument and build one routine.
TEST_F(RunTest, ArithmeticMatchesCompiledCodeInEveryForm) {
  for (const Binary &b : kBinaries) {
    for (AluForm form : {kRR, kRM, kMR, kRI, kMI}) {
      if (!b.hasMemoryDestination && (form == kMR || form == kMI)) continue;
      const bool immediate = form == kRI || form == kMI;
      for (int32_t y : kEdges) {
        Gen g = Start();
        EmitBinary(g, b, form, y);
        const void *routine = Done(g);
        for (int32_t x : kEdges) {
          for (uint32_t carry : {0u, 1u}) {
            // Operations that ignore the carry are run only with carry 0, since a second run would
            // repeat the first.
            if (!b.usesCarry && carry) continue;
            const uint32_t want = b.model(uint32_t(x), uint32_t(y), carry);
            EXPECT_EQ(RunChecked(routine, {uint32_t(x), uint32_t(y), carry}), want)
                << b.name << " form " << form << " " << x << ", " << y << " carry " << carry;
          }
        }
        if (!immediate) break;  // one routine serves every y
      }
    }
  }
}

struct Shift {
  const char *name;
  OgCode *(*op)(OgState *, OgCode *, OgCode *);
  uint32_t (*model)(uint32_t a, int n);
};

// In rol the right shift is masked with 31 so its count stays below 32; with n = 8, 0x12345678
// rotates to 0x34567812.
const Shift kShifts[] = {
    {"rol", rol, [](uint32_t a, int n) { return (a << n) | (a >> ((32 - n) & 31)); }},
    {"shl", shl, [](uint32_t a, int n) { return a << n; }},
    {"shr", shr, [](uint32_t a, int n) { return a >> n; }},
    {"sar", sar, [](uint32_t a, int n) { return uint32_t(int32_t(a) >> n); }},
};

TEST_F(RunTest, ShiftsMatchCompiledCode) {
  for (const Shift &s : kShifts) {
    // Counts run from 1 to 31 because the models would shift a 32-bit value by 32 at n = 32, which
    // C++ leaves undefined.
    for (int n = 1; n < 32; n++) {
      Gen g = Start();
      g.E(mov(ogs, edx, g.Arg(1)));
      g.E(s.op(ogs, edx, g.V(n)));
      g.E(mov(ogs, eax, edx));
      g.E(ret(ogs));
      const void *routine = Done(g);
      for (int32_t a : kEdges)
        EXPECT_EQ(RunChecked(routine, {uint32_t(a)}), s.model(uint32_t(a), n))
            << s.name << " " << n << " of " << a;
    }
  }
}

TEST_F(RunTest, DivisionGivesQuotientAndRemainder) {
  for (bool memory : {false, true}) {
    Gen g = Start();
    // sar edx by 31 fills edx with the sign of eax, making the signed 64-bit dividend idiv
    // expects: for -7, edx becomes 0xFFFFFFFF, and -7 / 3 gives quotient -2 in eax and remainder
    // -1 in edx, as in C++.
    g.E(mov(ogs, eax, g.Arg(1)));
    g.E(mov(ogs, edx, eax));
    g.E(sar(ogs, edx, g.V(31)));
    if (memory) {
      g.E(idiv(ogs, g.Arg(2)));
    } else {
      g.E(mov(ogs, ecx, g.Arg(2)));
      g.E(idiv(ogs, ecx));
    }
    g.E(ret(ogs));
    const void *routine = Done(g);
    // The dividends stop at INT32_MIN + 1 and no divisor is 0, so every quotient fits in 32 bits.
    for (int32_t a : {0, 1, 7, -7, 100, -100, 0x7FFFFFFF, INT32_MIN + 1})
      for (int32_t d : {1, -1, 3, -3, 10, 0x10000}) {
        uint32_t args[] = {uint32_t(a), uint32_t(d)};
        OgCallResult r = {};
        // The full register result is needed here because the remainder comes back in edx, beside
        // eax.
        OgCallChecked(routine, args, 2, &r);
        EXPECT_EQ(int32_t(r.eax), a / d) << a << " / " << d;
        EXPECT_EQ(int32_t(r.edx), a % d) << a << " % " << d;
        EXPECT_EQ(r.espDelta, 0);
      }
  }
}

// ---- Byte registers, extensions, lea, inc and dec ------------------------------------

struct Unary {
  const char *name;
  void (*emit)(Gen &g);
  uint32_t (*model)(uint32_t a, uint32_t b);
};

// Replaces byte which (0 is the lowest) with the low byte of byte: WithByte(0x11223344, 1, 0x1AB)
// clears 0x0000FF00 and inserts 0xAB, giving 0x1122AB44.
uint32_t WithByte(uint32_t word, int which, uint32_t byte) {
  const uint32_t shift = 8 * which;
  return (word & ~(0xFFu << shift)) | ((byte & 0xFF) << shift);
}
uint32_t ByteOf(uint32_t word, int which) { return (word >> (8 * which)) & 0xFF; }

// Each entry pairs an emitter with a model of (first argument, second argument); the test appends
// ret to every emitter.
const Unary kUnaries[] = {
    {"add cl, dl",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, ecx, g.Arg(1)));
       g.E(mov(&g.gc->ogs, edx, g.Arg(2)));
       g.E(add(&g.gc->ogs, cl, dl));
       g.E(mov(&g.gc->ogs, eax, ecx));
     },
     [](uint32_t a, uint32_t b) { return WithByte(a, 0, ByteOf(a, 0) + ByteOf(b, 0)); }},
    {"sub ch, dh",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, ecx, g.Arg(1)));
       g.E(mov(&g.gc->ogs, edx, g.Arg(2)));
       g.E(sub(&g.gc->ogs, ch, dh));
       g.E(mov(&g.gc->ogs, eax, ecx));
     },
     [](uint32_t a, uint32_t b) { return WithByte(a, 1, ByteOf(a, 1) - ByteOf(b, 1)); }},
    {"xor ah, 0x5a",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, eax, g.Arg(1)));
       g.E(xor_(&g.gc->ogs, ah, g.V(0x5A)));
     },
     [](uint32_t a, uint32_t) { return a ^ 0x5A00u; }},
    {"and bl from memory",
     [](Gen &g) {
       // ebx is pushed and popped because the run checks that it is kept; the push also moves the
       // arguments 4 bytes up.
       g.E(push(&g.gc->ogs, ebx));
       g.E(mov(&g.gc->ogs, ebx, g.V(-1)));
       g.E(and_(&g.gc->ogs, bl, mem2(&g.gc->ogs, g.V(12), esp)));  // the second argument's low byte
       g.E(mov(&g.gc->ogs, eax, ebx));
       g.E(pop(&g.gc->ogs, ebx));
     },
     [](uint32_t, uint32_t b) { return 0xFFFFFF00u | ByteOf(b, 0); }},
    {"or byte in memory",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, edx, g.Arg(2)));
       g.E(or_(&g.gc->ogs, mem2(&g.gc->ogs, g.V(5), esp), dl));  // the first argument's second byte
       g.E(mov(&g.gc->ogs, eax, g.Arg(1)));
     },
     [](uint32_t a, uint32_t b) { return a | (ByteOf(b, 0) << 8); }},
    {"mov dh, byte from memory; mov al, 7",
     [](Gen &g) {
       // edx is cleared first so that only dh carries data; mov al then replaces just the low byte
       // of the copy in eax, giving (top byte of a) << 8 | 7.
       g.E(mov(&g.gc->ogs, edx, g.V(0)));
       g.E(mov(&g.gc->ogs, dh, mem2(&g.gc->ogs, g.V(7), esp)));  // the first argument's top byte
       g.E(mov(&g.gc->ogs, eax, edx));
       g.E(mov(&g.gc->ogs, al, g.V(7)));
     },
     [](uint32_t a, uint32_t) { return (ByteOf(a, 3) << 8) | 7u; }},
    {"mov byte to memory",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, ecx, g.Arg(2)));
       // No push comes first, so the first argument sits at esp + 4 and esp + 6 is its third byte,
       // matching WithByte(a, 2, ...).
       g.E(mov(&g.gc->ogs, mem2(&g.gc->ogs, g.V(6), esp), cl));
       g.E(mov(&g.gc->ogs, eax, g.Arg(1)));
     },
     [](uint32_t a, uint32_t b) { return WithByte(a, 2, ByteOf(b, 0)); }},
    {"cmp byte and adc",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, ecx, g.Arg(1)));
       g.E(mov(&g.gc->ogs, eax, g.V(0)));
       g.E(cmp(&g.gc->ogs, cl, g.V(100)));  // CF when the low byte is below 100
       // eax is 0, so adc with 0 turns the carry left by the byte compare into a result of 0 or 1.
       g.E(adc(&g.gc->ogs, eax, g.V(0)));
     },
     [](uint32_t a, uint32_t) { return ByteOf(a, 0) < 100 ? 1u : 0u; }},
    {"movsx from a register",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, ecx, g.Arg(1)));
       g.E(movsx(&g.gc->ogs, eax, cl));
     },
     [](uint32_t a, uint32_t) { return uint32_t(int32_t(int8_t(a))); }},
    {"movzx from a high register",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, edx, g.Arg(1)));
       g.E(movzx(&g.gc->ogs, eax, dh));
     },
     [](uint32_t a, uint32_t) { return ByteOf(a, 1); }},
    {"movsx from memory",
     [](Gen &g) { g.E(movsx(&g.gc->ogs, eax, mem2(&g.gc->ogs, g.V(6), esp))); },
     [](uint32_t a, uint32_t) { return uint32_t(int32_t(int8_t(a >> 16))); }},
    {"movzx from memory",
     [](Gen &g) { g.E(movzx(&g.gc->ogs, eax, mem2(&g.gc->ogs, g.V(7), esp))); },
     [](uint32_t a, uint32_t) { return a >> 24; }},
    {"movsxw", [](Gen &g) { g.E(movsxw(&g.gc->ogs, eax, mem2(&g.gc->ogs, g.V(6), esp))); },
     [](uint32_t a, uint32_t) { return uint32_t(int32_t(int16_t(a >> 16))); }},
    {"movzxw", [](Gen &g) { g.E(movzxw(&g.gc->ogs, eax, g.Arg(1))); },
     [](uint32_t a, uint32_t) { return a & 0xFFFF; }},
    {"lea with base, index, scale, displacement",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, ecx, g.Arg(1)));
       g.E(mov(&g.gc->ogs, edx, g.Arg(2)));
       // The address is computed mod 2^32, like the unsigned model, so ecx + 8 * edx - 1000 may
       // wrap.
       g.E(lea(&g.gc->ogs, eax, mem(&g.gc->ogs, g.V(-1000), ecx, edx, 8)));
     },
     [](uint32_t a, uint32_t b) { return a + 8 * b - 1000; }},
    {"lea with an index only",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, edx, g.Arg(2)));
       g.E(lea(&g.gc->ogs, eax, mem(&g.gc->ogs, g.V(12345), nullptr, edx, 4)));
     },
     [](uint32_t, uint32_t b) { return 4 * b + 12345; }},
    {"lea through ebp and esp",
     [](Gen &g) {
       g.E(push(&g.gc->ogs, ebp));
       g.E(mov(&g.gc->ogs, ebp, esp));
       // After mov ebp, esp, [ebp] equals esp, so eax - esp is 0; [ebp + 8] is then the first
       // argument, past the saved ebp and the return address.
       g.E(lea(&g.gc->ogs, eax, mem2(&g.gc->ogs, nullptr, ebp)));
       g.E(sub(&g.gc->ogs, eax, esp));  // 0
       g.E(add(&g.gc->ogs, eax, mem2(&g.gc->ogs, g.V(8), ebp)));
       // esp as base with ebp as index scaled by 2: subtracting ebp twice and esp leaves 0, so the
       // whole entry returns a.
       g.E(lea(&g.gc->ogs, ecx, mem(&g.gc->ogs, nullptr, esp, ebp, 2)));
       g.E(sub(&g.gc->ogs, ecx, ebp));
       g.E(sub(&g.gc->ogs, ecx, ebp));
       g.E(sub(&g.gc->ogs, ecx, esp));  // 0
       g.E(add(&g.gc->ogs, eax, ecx));
       g.E(pop(&g.gc->ogs, ebp));
     },
     [](uint32_t a, uint32_t) { return a; }},
    {"inc and dec of registers and memory",
     [](Gen &g) {
       g.E(mov(&g.gc->ogs, eax, g.Arg(1)));
       g.E(inc(&g.gc->ogs, eax));
       g.E(inc(&g.gc->ogs, eax));
       // dec works on the second argument's stack slot, which the add below then reads back as b -
       // 1.
       g.E(dec(&g.gc->ogs, g.Arg(2)));
       g.E(add(&g.gc->ogs, eax, g.Arg(2)));
       g.E(mov(&g.gc->ogs, ecx, g.V(0)));
       g.E(dec(&g.gc->ogs, cl));  // 0xFF
       g.E(inc(&g.gc->ogs, ch));  // 0x100
       g.E(add(&g.gc->ogs, eax, ecx));
     },
     [](uint32_t a, uint32_t b) { return a + 2 + b - 1 + 0x1FF; }},
    {"push and pop through memory",
     [](Gen &g) {
       g.E(push(&g.gc->ogs, g.Arg(1)));  // esp moved: the second argument is 12 up
       g.E(push(&g.gc->ogs, g.V(0x1111)));
       g.E(pop(&g.gc->ogs, ecx));
       // The address of a pop into [esp + disp] is taken after esp has been raised by the pop, so
       // esp + 8 here lands on the second argument.
       g.E(pop(&g.gc->ogs, mem2(&g.gc->ogs, g.V(8), esp)));  // the first argument into the second's slot
       g.E(mov(&g.gc->ogs, eax, g.Arg(2)));
       g.E(add(&g.gc->ogs, eax, ecx));
     },
     [](uint32_t a, uint32_t) { return a + 0x1111; }},
};

// One routine is built per entry; the second argument covers byte edges 0x7F, 0x80 and 0xFF, a
// two-byte value and -1.
TEST_F(RunTest, ByteRegistersExtensionsAndAddressesMatchCompiledCode) {
  for (const Unary &u : kUnaries) {
    SCOPED_TRACE(u.name);
    Gen g = Start();
    u.emit(g);
    g.E(ret(ogs));
    const void *routine = Done(g);
    for (int32_t a : kEdges)
      for (int32_t b : {0, 1, 0x7F, 0x80, 0xFF, 0x1234, -1})
        EXPECT_EQ(RunChecked(routine, {uint32_t(a), uint32_t(b)}), u.model(uint32_t(a), uint32_t(b)))
            << a << ", " << b;
  }
}

}  // namespace
