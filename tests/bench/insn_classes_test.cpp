// The counter's classes of instructions, on the encodings `as --32` gives:
// x87 by its escape opcodes behind any prefix, MMX by every form on MMX
// registers (the later integer forms and the MMX-XMM conversions too), SSE by
// the forms on XMM registers and the MXCSR, and the 0F-map integer
// instructions that share opcode space with them as neither.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "bench/insn_counter/insn_classes.h"

namespace {

struct Row {
  const char *text;
  std::initializer_list<uint8_t> bytes;
  InsnClass expected;
};

const Row kRows[] = {
    {"fadd %st(1),%st", {0xd8, 0xc1}, kInsnX87},
    {"flds %ds:(%esp)", {0x3e, 0xd9, 0x04, 0x24}, kInsnX87},
    {"fistpl %fs:0x4(%eax)", {0x64, 0xdb, 0x58, 0x04}, kInsnX87},
    {"data16 fldcw (%esp)", {0x66, 0xd9, 0x2c, 0x24}, kInsnX87},
    {"fnstcw (%esp)", {0xd9, 0x3c, 0x24}, kInsnX87},
    {"fwait", {0x9b}, kInsnOther},
    {"paddw %mm1,%mm0", {0x0f, 0xfd, 0xc1}, kInsnMmx},
    {"emms", {0x0f, 0x77}, kInsnMmx},
    {"femms", {0x0f, 0x0e}, kInsnMmx},
    {"pfadd %mm1,%mm0", {0x0f, 0x0f, 0xc1, 0x9e}, kInsnMmx},
    {"pshufw $0x1b,%mm1,%mm0", {0x0f, 0x70, 0xc1, 0x1b}, kInsnMmx},
    {"pavgb %mm1,%mm0", {0x0f, 0xe0, 0xc1}, kInsnMmx},
    {"pmovmskb %mm1,%eax", {0x0f, 0xd7, 0xc1}, kInsnMmx},
    {"paddq %mm1,%mm0", {0x0f, 0xd4, 0xc1}, kInsnMmx},
    {"movntq %mm0,(%eax)", {0x0f, 0xe7, 0x00}, kInsnMmx},
    {"maskmovq %mm1,%mm0", {0x0f, 0xf7, 0xc1}, kInsnMmx},
    {"pinsrw $0x1,%eax,%mm0", {0x0f, 0xc4, 0xc0, 0x01}, kInsnMmx},
    {"pextrw $0x1,%mm0,%eax", {0x0f, 0xc5, 0xc0, 0x01}, kInsnMmx},
    {"pshufb %mm1,%mm0", {0x0f, 0x38, 0x00, 0xc1}, kInsnMmx},
    {"palignr $0x3,%mm1,%mm0", {0x0f, 0x3a, 0x0f, 0xc1, 0x03}, kInsnMmx},
    {"cvtpi2ps %mm0,%xmm0", {0x0f, 0x2a, 0xc0}, kInsnMmx},
    {"cvttps2pi %xmm0,%mm0", {0x0f, 0x2c, 0xc0}, kInsnMmx},
    {"cvtpi2pd %mm0,%xmm0", {0x66, 0x0f, 0x2a, 0xc0}, kInsnMmx},
    {"movq2dq %mm0,%xmm0", {0xf3, 0x0f, 0xd6, 0xc0}, kInsnMmx},
    {"movdq2q %xmm0,%mm0", {0xf2, 0x0f, 0xd6, 0xc0}, kInsnMmx},
    {"movd %mm0,%eax", {0x0f, 0x7e, 0xc0}, kInsnMmx},
    {"movq (%eax),%mm0", {0x0f, 0x6f, 0x00}, kInsnMmx},
    {"paddw %xmm1,%xmm0", {0x66, 0x0f, 0xfd, 0xc1}, kInsnSse},
    {"movd %xmm0,%eax", {0x66, 0x0f, 0x7e, 0xc0}, kInsnSse},
    {"movq %xmm0,(%eax)", {0x66, 0x0f, 0xd6, 0x00}, kInsnSse},
    {"movq (%eax),%xmm0", {0xf3, 0x0f, 0x7e, 0x00}, kInsnSse},
    {"movdqu (%eax),%xmm0", {0xf3, 0x0f, 0x6f, 0x00}, kInsnSse},
    {"pshufhw $0x0,%xmm0,%xmm1", {0xf3, 0x0f, 0x70, 0xc8, 0x00}, kInsnSse},
    {"pinsrw $0x1,%eax,%xmm0", {0x66, 0x0f, 0xc4, 0xc0, 0x01}, kInsnSse},
    {"pshufb %xmm1,%xmm0", {0x66, 0x0f, 0x38, 0x00, 0xc1}, kInsnSse},
    {"palignr $0x3,%xmm1,%xmm0", {0x66, 0x0f, 0x3a, 0x0f, 0xc1, 0x03}, kInsnSse},
    {"pextrd $0x1,%xmm0,%eax", {0x66, 0x0f, 0x3a, 0x16, 0xc0, 0x01}, kInsnSse},
    {"addss %xmm1,%xmm0", {0xf3, 0x0f, 0x58, 0xc1}, kInsnSse},
    {"mulsd (%eax),%xmm0", {0xf2, 0x0f, 0x59, 0x00}, kInsnSse},
    {"movaps %xmm1,%xmm0", {0x0f, 0x28, 0xc1}, kInsnSse},
    {"cvtsi2ss %eax,%xmm0", {0xf3, 0x0f, 0x2a, 0xc0}, kInsnSse},
    {"cvttsd2si %xmm0,%eax", {0xf2, 0x0f, 0x2c, 0xc0}, kInsnSse},
    {"cmpltps %xmm1,%xmm0", {0x0f, 0xc2, 0xc1, 0x01}, kInsnSse},
    {"shufps $0x0,%xmm1,%xmm0", {0x0f, 0xc6, 0xc1, 0x00}, kInsnSse},
    {"sqrtss %xmm1,%xmm0", {0xf3, 0x0f, 0x51, 0xc1}, kInsnSse},
    {"ldmxcsr (%esp)", {0x0f, 0xae, 0x14, 0x24}, kInsnSse},
    {"stmxcsr (%esp)", {0x0f, 0xae, 0x1c, 0x24}, kInsnSse},
    {"sha1msg1 %xmm1,%xmm0", {0x0f, 0x38, 0xc9, 0xc1}, kInsnSse},
    // The operand-size prefix before a repeat prefix: the repeat prefix
    // selects the form (66 F3 0F 7E is MOVQ to an XMM register).
    {"MOVQ (%eax),%xmm0 behind 66 F3", {0x66, 0xf3, 0x0f, 0x7e, 0x00}, kInsnSse},
    {"movzbw %al,%ax", {0x66, 0x0f, 0xb6, 0xc0}, kInsnOther},
    {"add $0x1,%eax", {0x83, 0xc0, 0x01}, kInsnOther},
    {"lock addl $0x1,(%eax)", {0xf0, 0x83, 0x00, 0x01}, kInsnOther},
    {"rep movsb", {0xf3, 0xa4}, kInsnOther},
    {"mfence", {0x0f, 0xae, 0xf0}, kInsnOther},
    {"sfence", {0x0f, 0xae, 0xf8}, kInsnOther},
    {"fxsave (%eax)", {0x0f, 0xae, 0x00}, kInsnOther},
    {"prefetchnta (%eax)", {0x0f, 0x18, 0x00}, kInsnOther},
    {"movnti %eax,(%ebx)", {0x0f, 0xc3, 0x03}, kInsnOther},
    {"popcnt %eax,%ecx", {0xf3, 0x0f, 0xb8, 0xc8}, kInsnOther},
    {"crc32b %al,%ecx", {0xf2, 0x0f, 0x38, 0xf0, 0xc8}, kInsnOther},
    {"movbe (%eax),%ecx", {0x0f, 0x38, 0xf0, 0x08}, kInsnOther},
    {"nopl 0x10(%eax)", {0x0f, 0x1f, 0x40, 0x10}, kInsnOther},
    {"cmove %eax,%ecx", {0x0f, 0x44, 0xc8}, kInsnOther},
    {"bsf %eax,%ecx", {0x0f, 0xbc, 0xc8}, kInsnOther},
};

TEST(InsnClasses, ClassifiesEachFormByTheRegistersItUses) {
  for (const Row &row : kRows) {
    const std::vector<uint8_t> bytes(row.bytes);
    EXPECT_EQ(row.expected, insn_class(bytes.data(), bytes.size())) << row.text;
  }
}

// A decoder must not read past the instruction it was given: prefixes or an
// escape with nothing after them are no class.
TEST(InsnClasses, ACutInstructionIsNoClass) {
  const std::vector<std::vector<uint8_t>> cut = {{}, {0x66}, {0xf3, 0x66}, {0x0f}, {0x66, 0x0f}};
  for (const std::vector<uint8_t> &bytes : cut)
    EXPECT_EQ(kInsnOther, insn_class(bytes.data(), bytes.size())) << bytes.size() << " bytes";
}

}  // namespace
