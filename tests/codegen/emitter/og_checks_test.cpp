// The encoder's checks: each refusal reports its text, writes nothing and
// returns the cursor unchanged, and the next instruction encodes as usual.
#include <string.h>

#include <string>
#include <vector>

#include "platform/control.h"
#include "tests/codegen/emitter/og_support.h"

using namespace og;

namespace {

// Builds one record, or none at all, from the emitter state. The test then passes it to Emit.
typedef OgCode *(*Build)(OgState *ogs);

// One refusal case: a label for the trace, the record builder, and the exact check text that
// Failure() must report.
struct Refusal {
  const char *what;
  Build build;
  const char *text;
};

// A memory operand at displacement d from base. A null base gives an absolute address.
OgCode *At(OgState *ogs, int32_t d, OgCode *base) { return mem2(ogs, value(ogs, d), base); }

// Each entry builds a record that the encoder must refuse. Its text is matched both against
// Failure() and against the debug output.
const Refusal kRefusals[] = {
    // not an instruction, unknown instructions
    {"a value", [](OgState *ogs) { return value(ogs, 1); }, "c->what == INSN"},
    {"a label", [](OgState *ogs) { return label(ogs); }, "c->what == INSN"},
    {"no record", [](OgState *) -> OgCode * { return nullptr; }, "c->what == INSN"},
    {"opcode 125", [](OgState *ogs) { return insn(ogs, 125, eax, ecx); }, "op < OG_OPCODE_COUNT"},
    {"opcode ~0", [](OgState *ogs) { return insn(ogs, 0xFFFFFFFFu, nullptr, nullptr); }, "op < OG_OPCODE_COUNT"},
    {"psraq", [](OgState *ogs) { return psraq(ogs, mm0, mm1); }, "psraq has no encoding"},
    {"psraq by 3", [](OgState *ogs) { return psraq(ogs, mm0, value(ogs, 3)); }, "psraq has no encoding"},

    // operand combinations with no form
    {"mov eax, cl", [](OgState *ogs) { return mov(ogs, eax, cl); }, "an encoding for mov with these operands"},
    {"mov cl, eax", [](OgState *ogs) { return mov(ogs, cl, eax); }, "an encoding for mov with these operands"},
    {"mov mem, mem", [](OgState *ogs) { return mov(ogs, At(ogs, 0, esi), At(ogs, 4, esi)); }, "an encoding for mov with these operands"},
    {"mov 5, eax", [](OgState *ogs) { return mov(ogs, value(ogs, 5), eax); }, "an encoding for mov with these operands"},
    {"mov eax, st0", [](OgState *ogs) { return mov(ogs, eax, st0); }, "an encoding for mov with these operands"},
    {"mov mm0, eax", [](OgState *ogs) { return mov(ogs, mm0, eax); }, "an encoding for mov with these operands"},
    {"mov eax, nothing", [](OgState *ogs) { return mov(ogs, eax, nullptr); }, "an encoding for mov with these operands"},
    {"movsx eax, ecx", [](OgState *ogs) { return movsx(ogs, eax, ecx); }, "is_reg32(op1) && (is_mem(op2) || (f.fromByte && is_reg8(op2)))"},
    {"movzx mem, cl", [](OgState *ogs) { return movzx(ogs, At(ogs, 0, esi), cl); }, "is_reg32(op1) && (is_mem(op2) || (f.fromByte && is_reg8(op2)))"},
    {"movzxw eax, ecx", [](OgState *ogs) { return movzxw(ogs, eax, ecx); }, "is_reg32(op1) && (is_mem(op2) || (f.fromByte && is_reg8(op2)))"},
    {"lea eax, ecx", [](OgState *ogs) { return lea(ogs, eax, ecx); }, "is_reg32(op1) && is_mem(op2)"},
    {"push st0", [](OgState *ogs) { return push(ogs, st0); }, "is_imm(op1) || is_reg32(op1) || is_mem(op1)"},
    {"push cl", [](OgState *ogs) { return push(ogs, cl); }, "is_imm(op1) || is_reg32(op1) || is_mem(op1)"},
    {"pop 1", [](OgState *ogs) { return pop(ogs, value(ogs, 1)); }, "is_reg32(op1) || is_mem(op1)"},
    {"inc 1", [](OgState *ogs) { return inc(ogs, value(ogs, 1)); }, "is_reg(op1) || is_mem(op1)"},
    {"dec mm1", [](OgState *ogs) { return dec(ogs, mm1); }, "is_reg(op1) || is_mem(op1)"},
    {"add mem, mem", [](OgState *ogs) { return add(ogs, At(ogs, 0, esi), At(ogs, 0, edi)); }, "an encoding for this ALU instruction with these operands"},
    {"add eax, cl", [](OgState *ogs) { return add(ogs, eax, cl); }, "is_mem(op1) || SameSize(op1, op2)"},
    {"add 1, eax", [](OgState *ogs) { return add(ogs, value(ogs, 1), eax); }, "is_mem(op1) || SameSize(op1, op2)"},
    {"test eax, mem", [](OgState *ogs) { return test(ogs, eax, At(ogs, 0, esi)); }, "an encoding for this ALU instruction with these operands"},
    {"cmp st0, 1", [](OgState *ogs) { return cmp(ogs, st0, value(ogs, 1)); }, "is_reg(op1) || is_mem(op1)"},
    {"imul mem, eax", [](OgState *ogs) { return imul(ogs, At(ogs, 0, esi), eax); }, "is_reg32(op1)"},
    {"imul eax, cl", [](OgState *ogs) { return imul(ogs, eax, cl); }, "is_reg32(op2) || is_mem(op2)"},
    {"idiv 3", [](OgState *ogs) { return idiv(ogs, value(ogs, 3)); }, "is_reg32(op1) || is_mem(op1)"},
    {"idiv cl", [](OgState *ogs) { return idiv(ogs, cl); }, "is_reg32(op1) || is_mem(op1)"},
    {"je eax", [](OgState *ogs) { return je(ogs, eax); }, "is_label(target)"},
    {"jmp 5", [](OgState *ogs) { return jmp(ogs, value(ogs, 5)); }, "is_label(target)"},
    {"call 5", [](OgState *ogs) { return call(ogs, value(ogs, 5)); }, "is_reg32(target) || is_mem(target)"},
    {"jmpi label", [](OgState *ogs) { return jmpi(ogs, label(ogs)); }, "is_reg32(op1) || is_mem(op1)"},
    {"retn eax", [](OgState *ogs) { return retn(ogs, eax); }, "is_imm(op1)"},
    {"fild st1", [](OgState *ogs) { return fild(ogs, st1); }, "is_mem(op1) && f.memOpcode != 0"},
    {"fxch mem", [](OgState *ogs) { return fxch(ogs, At(ogs, 0, esi)); }, "is_mem(op1) && f.memOpcode != 0"},
    {"fstpq st1", [](OgState *ogs) { return fstpq(ogs, st1); }, "is_mem(op1) && f.memOpcode != 0"},
    {"fldcw eax", [](OgState *ogs) { return fldcw(ogs, eax); }, "is_mem(op1) && f.memOpcode != 0"},
    {"fld mm0", [](OgState *ogs) { return fld(ogs, mm0); }, "is_mem(op1) && f.memOpcode != 0"},
    {"faddp mem, st0", [](OgState *ogs) { return faddp(ogs, At(ogs, 0, esi), st0); }, "is_mem(op1) && f.memOpcode != 0"},
    {"movd mm0, mm1", [](OgState *ogs) { return movd(ogs, mm0, mm1); }, "is_reg32(op2) || is_mem(op2)"},
    {"movd st0, mm1", [](OgState *ogs) { return movd(ogs, st0, mm1); }, "is_reg32(op1) || is_mem(op1)"},
    {"movq eax, mm0", [](OgState *ogs) { return movq(ogs, eax, mm0); }, "is_mem(op1)"},
    {"movq mm0, eax", [](OgState *ogs) { return movq(ogs, mm0, eax); }, "is_mmxreg(op2) || is_mem(op2)"},
    {"paddw eax, mm0", [](OgState *ogs) { return paddw(ogs, eax, mm0); }, "is_mmxreg(op1)"},
    {"paddw mm0, eax", [](OgState *ogs) { return paddw(ogs, mm0, eax); }, "is_mmxreg(op2) || is_mem(op2)"},
    {"paddw mm0, 3", [](OgState *ogs) { return paddw(ogs, mm0, value(ogs, 3)); }, "is_mmxreg(op2) || is_mem(op2)"},
    {"psllw eax, 3", [](OgState *ogs) { return psllw(ogs, eax, value(ogs, 3)); }, "is_mmxreg(op1)"},
    {"psllw mm0, eax", [](OgState *ogs) { return psllw(ogs, mm0, eax); }, "is_mmxreg(op2) || is_mem(op2)"},

    // the checks with texts of their own
    {"shl eax, ecx", [](OgState *ogs) { return shl(ogs, eax, ecx); }, "is_imm(c->data.insn.op2)"},
    {"shr eax, nothing", [](OgState *ogs) { return shr(ogs, eax, nullptr); },
     "is_imm(c->data.insn.op2)"},
    {"shl cl, 3", [](OgState *ogs) { return shl(ogs, cl, value(ogs, 3)); },
     "is_reg32(c->data.insn.op1)"},
    {"sar mem, 1", [](OgState *ogs) { return sar(ogs, At(ogs, 0, esi), value(ogs, 1)); },
     "is_reg32(c->data.insn.op1)"},
    {"shl eax, 32", [](OgState *ogs) { return shl(ogs, eax, value(ogs, 32)); },
     "c->data.insn.op2->data.value < 32"},
    {"faddp st1, st1", [](OgState *ogs) { return faddp(ogs, st1, st1); },
     "c->data.insn.op2 == st0"},
    {"fsubp st2", [](OgState *ogs) { return fsubp(ogs, st2, nullptr); },
     "c->data.insn.op2 == st0"},
    {"fstpq [esi+4]", [](OgState *ogs) { return fstpq(ogs, At(ogs, 4, esi)); },
     "(c->data.insn.op1->data.mem.disp->data.value & 7) == 0"},
    {"faddq [esp+12]", [](OgState *ogs) { return faddq(ogs, At(ogs, 12, esp)); },
     "(c->data.insn.op1->data.mem.disp->data.value & 7) == 0"},
    {"fstpq [0x1004]", [](OgState *ogs) { return fstpq(ogs, At(ogs, 0x1004, nullptr)); },
     "(c->data.insn.op1->data.mem.disp->data.value & 7) == 0"},
    {"movd eax, eax", [](OgState *ogs) { return movd(ogs, eax, eax); },
     "is_mmxreg(c->data.insn.op2)"},
    {"movq mem, eax", [](OgState *ogs) { return movq(ogs, At(ogs, 0, edi), eax); },
     "is_mmxreg(c->data.insn.op2)"},
    {"register as displacement", [](OgState *ogs) { return mov(ogs, eax, mem2(ogs, ecx, esi)); },
     "is_imm(op->data.mem.disp)"},
    {"empty memory operand",
     [](OgState *ogs) { return mov(ogs, eax, mem(ogs, nullptr, nullptr, nullptr, 1)); },
     "is_imm(op->data.mem.disp)"},
    {"index without base or displacement",
     [](OgState *ogs) { return mov(ogs, eax, mem(ogs, nullptr, nullptr, ecx, 4)); },
     "is_imm(op->data.mem.disp)"},
    {"byte register as base", [](OgState *ogs) { return mov(ogs, eax, At(ogs, 4, cl)); },
     "is_reg32(op->data.mem.reg1)"},
    {"MMX register as base", [](OgState *ogs) { return mov(ogs, eax, mem2(ogs, nullptr, mm0)); },
     "is_reg32(op->data.mem.reg1)"},
    {"byte register as index",
     [](OgState *ogs) { return mov(ogs, eax, mem(ogs, nullptr, esi, cl, 1)); },
     "is_reg32(op->data.mem.reg2)"},
    {"esp as index", [](OgState *ogs) { return mov(ogs, eax, mem(ogs, nullptr, eax, esp, 1)); },
     "op->data.mem.reg2 != esp"},
    {"esp as index, no base",
     [](OgState *ogs) { return lea(ogs, eax, mem(ogs, value(ogs, 8), nullptr, esp, 2)); },
     "op->data.mem.reg2 != esp"},
    {"scale 3", [](OgState *ogs) { return mov(ogs, eax, mem(ogs, nullptr, eax, ecx, 3)); },
     "op->data.mem.scale is 1, 2, 4 or 8"},
    {"scale 0", [](OgState *ogs) { return mov(ogs, eax, mem(ogs, nullptr, eax, ecx, 0)); },
     "op->data.mem.scale is 1, 2, 4 or 8"},
    {"scale 16", [](OgState *ogs) { return lea(ogs, eax, mem(ogs, value(ogs, 1), eax, ecx, 16)); },
     "op->data.mem.scale is 1, 2, 4 or 8"},
    {"mov al, 256", [](OgState *ogs) { return mov(ogs, al, value(ogs, 256)); },
     "c->data.insn.op2->data.value fits a byte"},
    {"add cl, -129", [](OgState *ogs) { return add(ogs, cl, value(ogs, -129)); },
     "c->data.insn.op2->data.value fits a byte"},
    {"psllw mm0, 256", [](OgState *ogs) { return psllw(ogs, mm0, value(ogs, 256)); },
     "c->data.insn.op2->data.value fits a byte"},
    {"psrlq mm0, -1", [](OgState *ogs) { return psrlq(ogs, mm0, value(ogs, -1)); },
     "c->data.insn.op2->data.value fits a byte"},
    {"retn 65536", [](OgState *ogs) { return retn(ogs, value(ogs, 65536)); },
     "c->data.insn.op1->data.value fits 16 bits"},
    {"retn -4", [](OgState *ogs) { return retn(ogs, value(ogs, -4)); },
     "c->data.insn.op1->data.value fits 16 bits"},
};

class CheckTest : public OgTest {
 protected:
  // Fill byte for the test buffer. Any other byte found after an emit shows that something was
  // written.
  static constexpr uint8_t kUntouched = 0xF4;

  // Resets the emitter through Begin, so failures starts at 0 and Failure() is empty. It fills the
  // first 64 bytes and clears the debug output, so each case sees only its own text.
  void Fresh() {
    Begin();
    memset(code, kUntouched, 64);
    PlatformClearDebugOutput();
  }
  // True only when all n bytes from `from` still hold the fill byte.
  bool Untouched(const uint8_t *from, size_t n) const {
    for (size_t i = 0; i < n; i++)
      if (from[i] != kUntouched) return false;
    return true;
  }
};

// Runs every refusal on a fresh buffer. Each must leave the cursor and bytes alone, count one
// failure, and report its text.
TEST_F(CheckTest, RefusalsWriteNothingAndNameTheirCheck) {
  for (const Refusal &r : kRefusals) {
    SCOPED_TRACE(r.what);
    Fresh();
    Emit(r.build(ogs));
    // A refused record must not advance cb.
    EXPECT_EQ(cb, code) << "the cursor moved";
    // On failure, the first 16 bytes are shown in hex.
    EXPECT_TRUE(Untouched(code, 64)) << HexOf(code, 16);
    EXPECT_EQ(Failure(), r.text);
    // Exactly one failure per refusal: the check stops at the first violated condition.
    EXPECT_EQ(ogs->failures, 1u);
    // The same check text also reaches the platform debug output, after the prefix "Assertion
    // failed: ".
    EXPECT_NE(DebugOutput().find(std::string("Assertion failed: ") + r.text), std::string::npos)
        << DebugOutput();
    // A failed check is no reason to refuse the next instruction.
    Emit(nop(ogs));
    // The nop lands at code itself as the single byte 0x90. This shows the refusal left neither
    // the cursor nor any pending state behind.
    EXPECT_EQ(cb, code + 1);
    EXPECT_EQ(code[0], 0x90);
  }
}

TEST_F(CheckTest, ShiftsByNothingWriteNothingAndFailNothing) {
  // Zero and negative counts alike emit nothing.
  for (int32_t count : {0, -1, -40}) {
    Fresh();
    // A shift with no count writes no bytes, even where the operands would be refused otherwise.
    Emit(shl(ogs, eax, value(ogs, count)));
    Emit(sar(ogs, cl, value(ogs, count)));  // no operand check without a count
    EXPECT_EQ(cb, code);
    // Failure() stays empty, so no check ran for these.
    EXPECT_EQ(Failure(), "");
  }
}

// Two refusals in a row: the failure count records both, but Failure() keeps the text of the
// first.
TEST_F(CheckTest, TheFirstFailureStaysUntilTheNextWarmup) {
  Fresh();
  Emit(psraq(ogs, mm0, mm0));
  Emit(shl(ogs, eax, ecx));
  // The psraq text stays even though the shl refusal came after it.
  EXPECT_EQ(Failure(), "psraq has no encoding");
  EXPECT_EQ(ogs->failures, 2u);
  // Starting over through Fresh clears both the text and the count.
  Fresh();
  EXPECT_EQ(Failure(), "");
  EXPECT_EQ(ogs->failures, 0u);
}

// After the operand-size prefix the processor reads 16-bit immediates and
// truncates jump targets, and 66 0F turns MMX opcodes into SSE2 ones. The
// prefix holds until an instruction is written after it.
TEST_F(CheckTest, Size16RefusesFormsThePrefixWouldBreak) {
  // Instructions that may not follow the operand-size prefix, with the check text each must
  // report.
  const Refusal follows[] = {
      {"mov eax, imm32 (B8)", [](OgState *ogs) { return mov(ogs, eax, value(ogs, 5)); },
       "size16 before a form with a 32-bit immediate"},
      {"mov mem, imm32 (C7)", [](OgState *ogs) { return mov(ogs, At(ogs, 0, edi), value(ogs, 5)); },
       "size16 before a form with a 32-bit immediate"},
      {"add eax, imm32 (81)", [](OgState *ogs) { return add(ogs, eax, value(ogs, 1)); },
       "size16 before a form with a 32-bit immediate"},
      {"cmp eax, 1000 (81)", [](OgState *ogs) { return cmp(ogs, eax, value(ogs, 1000)); },
       "size16 before a form with a 32-bit immediate"},
      {"test eax, imm32 (F7)", [](OgState *ogs) { return test(ogs, eax, value(ogs, 1)); },
       "size16 before a form with a 32-bit immediate"},
      {"push imm32 (68)", [](OgState *ogs) { return push(ogs, value(ogs, 1)); },
       "size16 before a form with a 32-bit immediate"},
      {"imul eax, imm32 (69)", [](OgState *ogs) { return imul(ogs, eax, value(ogs, 3)); },
       "size16 before a form with a 32-bit immediate"},
      {"jmp backwards", [](OgState *ogs) {
         // Binding the label at the buffer start makes this a backward jump whose target is
         // already known.
         OgCode *l = label(ogs);
         l->data.label.where = ogs->start;
         return jmp(ogs, l);
       },
       "size16 before a jump, call or return"},
      {"je forwards", [](OgState *ogs) { return je(ogs, near_label(ogs)); },
       "size16 before a jump, call or return"},
      {"call eax", [](OgState *ogs) { return call(ogs, eax); }, "size16 before a jump, call or return"},
      {"ret", [](OgState *ogs) { return ret(ogs); }, "size16 before a jump, call or return"},
      {"movq mm0, [esi]", [](OgState *ogs) { return movq(ogs, mm0, mem2(ogs, nullptr, esi)); },
       "size16 before an MMX instruction"},
      {"paddw mm0, mm1", [](OgState *ogs) { return paddw(ogs, mm0, mm1); },
       "size16 before an MMX instruction"},
      {"emms", [](OgState *ogs) { return emms(ogs); }, "size16 before an MMX instruction"},
  };
  for (const Refusal &r : follows) {
    SCOPED_TRACE(r.what);
    Fresh();
    // The prefix alone writes one byte and must be accepted.
    Emit(size16(ogs));
    ASSERT_EQ(cb, code + 1);
    Emit(r.build(ogs));
    // The refused instruction writes nothing past the prefix byte.
    EXPECT_EQ(cb, code + 1);
    EXPECT_TRUE(Untouched(code + 1, 32));
    EXPECT_EQ(Failure(), r.text);
    // The prefix flag is still set after a refusal, so the next accepted instruction still gets
    // 16-bit operands.
    EXPECT_TRUE(ogs->size16) << "the prefix still waits for its instruction";
  }
}

TEST_F(CheckTest, Size16GivesSixteenBitFormsOfTheOthers) {
  struct Sequence {
    const char *what;
    std::vector<OgCode *> (*build)(OgState *ogs);
    const char *bytes;
  };
  // Prefix sequences that are accepted, each with the exact bytes it must produce.
  const Sequence sequences[] = {
      {"16-bit store", [](OgState *ogs) -> std::vector<OgCode *> {
         // A register store to [edi] under the prefix becomes a 16-bit store.
         return {size16(ogs), mov(ogs, mem2(ogs, nullptr, edi), eax)};
       },
       "66 89 07"},
      {"16-bit load", [](OgState *ogs) -> std::vector<OgCode *> {
         return {size16(ogs), mov(ogs, ecx, mem2(ogs, value(ogs, 2), esi))};
       },
       "66 8b 4e 02"},
      {"compare with a byte", [](OgState *ogs) -> std::vector<OgCode *> {
         // A small constant takes the form with a byte immediate. This is accepted, unlike the
         // 32-bit-immediate form refused above.
         return {size16(ogs), cmp(ogs, eax, value(ogs, 5))};
       },
       "66 83 f8 05"},
      {"word string move", [](OgState *ogs) -> std::vector<OgCode *> {
         // rep and movsd after the prefix give a word string move.
         return {size16(ogs), rep(ogs), movsd(ogs)};
       },
       "66 f3 a5"},
      {"shift by nothing keeps the prefix waiting", [](OgState *ogs) -> std::vector<OgCode *> {
         // The shift by 0 emits nothing, so the prefix is still waiting and applies to inc.
         return {size16(ogs), shl(ogs, eax, value(ogs, 0)), inc(ogs, eax)};
       },
       "66 40"},
      {"the prefix is spent by one instruction", [](OgState *ogs) -> std::vector<OgCode *> {
         // push consumes the prefix, so the following mov gets its full five-byte encoding with a
         // 32-bit immediate.
         return {size16(ogs), push(ogs, eax), mov(ogs, eax, value(ogs, 5))};
       },
       "66 50 b8 05 00 00 00"},
  };
  for (const Sequence &s : sequences) {
    SCOPED_TRACE(s.what);
    Fresh();
    for (OgCode *c : s.build(ogs)) Emit(c);
    // ParseHex turns the spaced hex text into bytes.
    const std::vector<uint8_t> want = ParseHex(s.bytes);
    // Both sides are compared as hex text, so a mismatch prints readably.
    EXPECT_EQ(HexOf(code, size_t(cb - code)), HexOf(want.data(), want.size()));
    EXPECT_EQ(Failure(), "");
  }
}

TEST_F(CheckTest, EveryWriteStaysInsideTheBuffer) {
  // The one check text that every out-of-bounds write reports.
  const char *kText = "cb >= ogs->start && cb + length <= ogs->end";
  Fresh();
  // Limits writing to the three bytes code+8 .. code+11.
  og_buffer(ogs, code + 8, code + 11);
  cb = code + 8;
  Emit(mov(ogs, eax, value(ogs, 5)));  // 5 bytes into 3
  EXPECT_EQ(cb, code + 8);
  EXPECT_EQ(Failure(), kText);
  // Three one-byte nops fill the window exactly.
  for (int i = 0; i < 3; i++) Emit(nop(ogs));
  EXPECT_EQ(cb, code + 11);
  // A fourth nop would start at the end and is refused.
  Emit(nop(ogs));
  EXPECT_EQ(cb, code + 11) << "the byte after the end";
  // A cursor below the start is refused too, even for a single byte.
  cb = code + 7;
  Emit(nop(ogs));
  EXPECT_EQ(cb, code + 7) << "the byte before the start";
  EXPECT_TRUE(Untouched(code, 8));
  // 53 is the rest of the 64 filled bytes after code+11.
  EXPECT_TRUE(Untouched(code + 11, 53));
  // Three refusals: the five-byte mov, the nop after the end, and the nop before the start.
  EXPECT_EQ(ogs->failures, 3u);

  // A forward jump that does not fit leaves no reference to patch later.
  OgCode *later = label(ogs);
  cb = code + 9;
  Emit(jmp(ogs, later));
  EXPECT_EQ(cb, code + 9);
  // A label's reference list stays empty when the jump that would reference it was refused.
  EXPECT_EQ(later->data.label.refs, nullptr);

  // Without a buffer nothing is written at all.
  og_warmup(ogs);
  cb = code;
  Emit(nop(ogs));
  EXPECT_EQ(cb, code);
  // Warmup cleared the earlier failure text, so this refusal's text is the one reported.
  EXPECT_EQ(Failure(), kText);
  EXPECT_TRUE(Untouched(code, 8));
}

}  // namespace
