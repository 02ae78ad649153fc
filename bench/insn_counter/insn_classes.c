/* Which unit an instruction of 32-bit code uses, from its opcode bytes.
 *
 * x87: the escape opcodes D8-DF. MMX: every instruction that reads or writes
 * an MMX register, that is the 0F-map vector opcodes without an operand-size
 * or repeat prefix (the MMX set, the later integer forms on MMX registers
 * such as PSHUFW, PAVGB, PMOVMSKB, PSADBW, PADDQ and SSSE3's PSHUFB, and
 * MOVNTQ, MASKMOVQ), EMMS, 3DNow! with FEMMS, and the moves and conversions
 * between MMX and XMM registers (CVTPI2PS, CVTPS2PI, CVTTPS2PI, CVTPI2PD,
 * CVTPD2PI, CVTTPD2PI, MOVQ2DQ, MOVDQ2Q). SSE: every other 0F-map vector form,
 * scalar and packed, single and double, on XMM registers (the same opcodes
 * with 66, F2 or F3, and 0F 10-17, 28-2F, 50-5F, C2, C6), the 0F 38 and
 * 0F 3A maps with 66, and LDMXCSR and STMXCSR. Fences, prefetches, MOVNTI,
 * POPCNT, CRC32 and MOVBE are integer work and count as other. VEX forms do
 * not exist in 32-bit code of the processors counted. */
#include "insn_classes.h"

enum { kNone, k66, kF2, kF3 }; /* the prefix that selects a vector form */

static int IsLegacyPrefix(uint8_t b) {
  switch (b) {
    case 0xF0: case 0xF2: case 0xF3: case 0x2E: case 0x36: case 0x3E: case 0x26:
    case 0x64: case 0x65: case 0x66: case 0x67:
      return 1;
    default:
      return 0;
  }
}

/* Two-byte opcodes 0F xx under their selecting prefix. */
static enum InsnClass Map0F(uint8_t op, int prefix, const uint8_t *rest, size_t left) {
  const int plain = prefix == kNone;
  switch (op) {
    case 0x0E: case 0x0F: case 0x77: /* FEMMS, 3DNow!, EMMS */
      return kInsnMmx;
    case 0x2A: case 0x2C: case 0x2D: /* conversions; with F2 / F3 scalar */
      return plain || prefix == k66 ? kInsnMmx : kInsnSse;
    case 0x38:
      if (left < 1 || rest[0] >= 0xF0) return kInsnOther; /* MOVBE, CRC32 */
      return plain && rest[0] <= 0x1E ? kInsnMmx : kInsnSse; /* past 1E: SHA */
    case 0x3A: /* PALIGNR on MMX registers; the rest are XMM forms */
      return plain && left >= 1 && rest[0] == 0x0F ? kInsnMmx : kInsnSse;
    case 0xAE: { /* LDMXCSR, STMXCSR; the rest save state or fence */
      const int reg = left >= 1 ? (rest[0] >> 3) & 7 : 0;
      return left >= 1 && (rest[0] >> 6) != 3 && (reg == 2 || reg == 3) ? kInsnSse : kInsnOther;
    }
    case 0xC2: case 0xC6:
      return kInsnSse;
    case 0xC4: case 0xC5: /* PINSRW, PEXTRW */
      return plain ? kInsnMmx : kInsnSse;
    case 0xD6: /* MOVQ2DQ, MOVDQ2Q touch both; 66 0F D6 is an XMM MOVQ */
      return prefix == k66 ? kInsnSse : prefix == kNone ? kInsnOther : kInsnMmx;
    default:
      break;
  }
  if ((op >= 0x10 && op <= 0x17) || (op >= 0x28 && op <= 0x2F) || (op >= 0x50 && op <= 0x5F))
    return kInsnSse;
  if (op >= 0x60 && op <= 0x7F) {
    if (!plain) return kInsnSse;
    return op <= 0x76 || op == 0x7E || op == 0x7F ? kInsnMmx : kInsnOther;
  }
  if (op >= 0xD0 && op <= 0xFE) {
    if (!plain) return kInsnSse;
    return op == 0xD0 ? kInsnOther : kInsnMmx;
  }
  return kInsnOther;
}

enum InsnClass insn_class(const uint8_t *bytes, size_t size) {
  size_t i = 0;
  int prefix = kNone;
  for (; i < size && IsLegacyPrefix(bytes[i]); i++) {
    /* A repeat prefix selects the form over the operand-size prefix. */
    if (bytes[i] == 0xF2) prefix = kF2;
    else if (bytes[i] == 0xF3) prefix = kF3;
    else if (bytes[i] == 0x66 && prefix == kNone) prefix = k66;
  }
  if (i >= size) return kInsnOther;
  const uint8_t op = bytes[i];
  if (op >= 0xD8 && op <= 0xDF) return kInsnX87;
  if (op != 0x0F || i + 1 >= size) return kInsnOther;
  return Map0F(bytes[i + 1], prefix, bytes + i + 2, size - i - 2);
}
