// Integer arithmetic and logic: the ALU family, imul, idiv and the shifts.
#include "codegen/emitter/og_encoder.h"

namespace og {

namespace {

// One row per ALU instruction. Each byte form is the stored opcode minus one (81 to 80, F7 to F6,
// 39 to 38, 3B to 3A), and the encoder derives it. regFromRm loads a register from the r/m
// operand; rmFromReg writes the r/m operand from a register.
typedef struct AluForm {
  uint32_t op;
  uint8_t immediate;   // 81 /digit, or F7 /0 for test
  uint8_t regFromRm;   // 0 when the family member has no such form
  uint8_t rmFromReg;
  uint8_t digit;
  bool byteImmediate;  // 83 /digit ib for an immediate in -128..127
} AluForm;

// cmp alone takes a sign-extended byte immediate.
constexpr AluForm kAluRows[] = {
    {OG_OP_cmp, 0x81, 0x3B, 0x39, 7, true},
    {OG_OP_add, 0x81, 0x03, 0x01, 0, false},
    {OG_OP_adc, 0x81, 0x13, 0x11, 2, false},
    {OG_OP_sub, 0x81, 0x2B, 0x29, 5, false},
    {OG_OP_sbb, 0x81, 0x1B, 0x19, 3, false},
    {OG_OP_and_, 0x81, 0x23, 0x21, 4, false},
    {OG_OP_or_, 0x81, 0x0B, 0x09, 1, false},
    {OG_OP_xor_, 0x81, 0x33, 0x31, 6, false},
    {OG_OP_test, 0xF7, 0, 0x85, 0, false},
};
static_assert(og_rows_match(kAluRows, OgFamily::ARITH));
constexpr OgByOpcode<AluForm> kAlu = og_by_opcode(kAluRows);

typedef struct ShiftForm {
  uint32_t op;
  uint8_t digit;  // C1 /digit ib
} ShiftForm;

constexpr ShiftForm kShiftRows[] = {
    {OG_OP_rol, 0}, {OG_OP_shl, 4}, {OG_OP_shr, 5}, {OG_OP_sar, 7}};
static_assert(og_rows_match(kShiftRows, OgFamily::SHIFT));
constexpr OgByOpcode<ShiftForm> kShift = og_by_opcode(kShiftRows);

// Two registers of one instruction must be the same size.
bool SameSize(const OgCode *a, const OgCode *b) { return a->what == b->what; }

}  // namespace

// The form is picked by operand kinds, in this order: immediate source, register source, then
// memory source into a register. Anything else, such as memory to memory, is refused.
bool emit_arith_code(OgBytes *out, const OgCode *c) {
  const AluForm &f = kAlu[c->data.insn.op];
  const OgCode *op1 = c->data.insn.op1;
  const OgCode *op2 = c->data.insn.op2;
  const bool byteOp1 = is_reg8(op1);
  if (is_imm(op2)) {
    if (!is_reg(op1) && !is_mem(op1)) return og_refuse(out, "is_reg(op1) || is_mem(op1)");
    if (byteOp1 && !is_byte_value(op2))
      return og_refuse(out, "c->data.insn.op2->data.value fits a byte");
    // Example: cmp ecx, 5 gives 83, the ModRM of digit 7 and ecx, then 05, three bytes in all. add
    // ecx, 5 has no such form and takes 81 with a four-byte immediate.
    if (f.byteImmediate && is_byte_imm(op2)) {
      put8(out, byteOp1 ? 0x80 : 0x83);
      if (!emit_modrm_code(out, f.digit, op1)) return false;
      put8(out, uint32_t(op2->data.value));
      return true;
    }
    // A byte register takes the 80 or F6 opcode and one immediate byte, so and al, 0xF0 stores F0,
    // and both 255 and -1 store FF.
    put8(out, f.immediate - (byteOp1 ? 1 : 0));
    if (!emit_modrm_code(out, f.digit, op1)) return false;
    if (byteOp1)
      put8(out, uint32_t(op2->data.value));
    else
      put_imm32(out, op2->data.value);
    return true;
  }
  if (is_reg(op2)) {
    // A memory destination takes a register of either size, and op2 sets the width. Two registers
    // must be of one kind, so eax with cl is refused.
    if (!is_mem(op1) && !(is_reg(op1) && SameSize(op1, op2))) return og_refuse(out, "is_mem(op1) || SameSize(op1, op2)");
    put8(out, f.rmFromReg - (is_reg8(op2) ? 1 : 0));
    return emit_modrm_code(out, reg_number(op2), op1);
  }
  // test has no load form, so test with a memory source falls through to the refusal.
  if (is_reg(op1) && is_mem(op2) && f.regFromRm != 0) {
    put8(out, f.regFromRm - (byteOp1 ? 1 : 0));
    return emit_modrm_code(out, reg_number(op1), op2);
  }
  return og_refuse(out, "an encoding for this ALU instruction with these operands");
}

// op1 fills both ModRM fields of the 69 form, so the product replaces op1. The immediate is always
// four bytes, even for small factors.
bool emit_imul_code(OgBytes *out, const OgCode *c) {
  const OgCode *op1 = c->data.insn.op1;
  const OgCode *op2 = c->data.insn.op2;
  if (!is_reg32(op1)) return og_refuse(out, "is_reg32(op1)");
  if (is_imm(op2)) {  // op1 = op1 * imm
    put8(out, 0x69);
    emit_modrm_code(out, reg_number(op1), op1);
    put_imm32(out, op2->data.value);
    return true;
  }
  if (!is_reg32(op2) && !is_mem(op2)) return og_refuse(out, "is_reg32(op2) || is_mem(op2)");
  put8(out, 0x0F);
  put8(out, 0xAF);
  return emit_modrm_code(out, reg_number(op1), op2);
}

bool emit_idiv_code(OgBytes *out, const OgCode *c) {
  const OgCode *op1 = c->data.insn.op1;
  if (!is_reg32(op1) && !is_mem(op1)) return og_refuse(out, "is_reg32(op1) || is_mem(op1)");
  put8(out, 0xF7);
  return emit_modrm_code(out, 7, op1);
}

// A count of zero or less writes nothing, and emit_code then returns the cursor unchanged.
// Example: shl edx, 3 gives C1, then 0xC0 | 4 << 3 | 2 = E2, then 03.
bool emit_shift_code(OgBytes *out, const OgCode *c) {
  const OgCode *op1 = c->data.insn.op1;
  const OgCode *op2 = c->data.insn.op2;
  if (!is_imm(op2)) return og_refuse(out, "is_imm(c->data.insn.op2)");
  const int32_t count = op2->data.value;
  if (count <= 0) return true;  // nothing to shift: nothing written
  if (!is_reg32(op1)) return og_refuse(out, "is_reg32(c->data.insn.op1)");
  // The processor keeps only five bits of the count.
  if (count > 31) return og_refuse(out, "c->data.insn.op2->data.value < 32");
  put8(out, 0xC1);
  put8(out, 0xC0 | kShift[c->data.insn.op].digit << 3 | reg_number(op1));
  put8(out, uint32_t(count));
  return true;
}

}  // namespace og
