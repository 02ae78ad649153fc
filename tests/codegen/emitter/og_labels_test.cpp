// Labels: the sizes of jumps to placed labels, forward references chained
// and patched by resolve, and resolve's checks.
#include <string.h>

#include <string>
#include <vector>

#include "tests/codegen/emitter/og_support.h"

using namespace og;

namespace {

class LabelTest : public OgTest {
 protected:
  // Where a jump of `length` bytes at `at` lands.
  static const uint8_t *Target(const uint8_t *at, size_t length) {
    // A 2-byte form keeps a signed 8-bit displacement in its second byte; every longer form tested
    // here ends in a 32-bit displacement. Either way the target counts from the end of the
    // instruction: a 2-byte jump at 0x10 whose second byte is 0xfe lands at 0x10 + 2 - 2 = 0x10.
    int32_t rel;
    if (length == 2) {
      // The int8_t cast sign-extends the byte, so 0x82 reads as -126 rather than 130.
      rel = int8_t(at[1]);
    } else {
      // length - 4 skips the single opcode byte of e9 or e8, or the two bytes of a 0f 8x form;
      // memcpy reads the field even though it is not aligned.
      memcpy(&rel, at + length - 4, 4);
    }
    return at + length + rel;
  }
};

// One jump to a label that is already placed, with the form the emitter must pick for it.
struct Margin {
  const char *what;
  bool conditional;
  int32_t distance;  // label's place minus the jump's address
  // The whole instruction's size: 2 for a short form, 5 for a long jmp, 6 for a long conditional.
  size_t length;
  const char *first;  // the first byte(s)
};

// The margin is ±126 bytes measured from the jump's start, the same both ways. Going 126 back
// gives a displacement of -126 - 2 = -128, the lowest an int8 holds. At 127 either way the long
// form is already taken. Going to itself gives a displacement of -2.
const Margin kMargins[] = {
    {"conditional, 126 back", true, -126, 2, "7c"},
    {"conditional, 127 back", true, -127, 6, "0f 8c"},
    {"conditional, 128 back", true, -128, 6, "0f 8c"},
    {"conditional, to itself", true, 0, 2, "7c"},
    {"conditional, 126 ahead", true, 126, 2, "7c"},
    {"conditional, 127 ahead", true, 127, 6, "0f 8c"},
    {"conditional, 70000 back", true, -70000, 6, "0f 8c"},
    {"jmp, 126 back", false, -126, 2, "eb"},
    {"jmp, 127 back", false, -127, 5, "e9"},
    {"jmp, 128 back", false, -128, 5, "e9"},
    {"jmp, 126 ahead", false, 126, 2, "eb"},
    {"jmp, 127 ahead", false, 127, 5, "e9"},
    {"jmp, 70000 ahead", false, 70000, 5, "e9"},
};

TEST_F(LabelTest, JumpsToPlacedLabelsTakeTheShortFormWithinTheMargins) {
  for (const Margin &m : kMargins) {
    SCOPED_TRACE(m.what);
    Begin();
    // The jump sits in the middle of the buffer, so the targets of the short cases lie inside it.
    uint8_t *at = code + 32768;
    cb = at;
    OgCode *l = label(ogs);
    // The label is placed by hand, without resolve, so the jump sees a known address and chains no
    // hole.
    l->data.label.where = at + m.distance;
    Emit(m.conditional ? jl(ogs, l) : jmp(ogs, l));
    // An ASSERT, so that the reads below never decode more bytes than were written.
    ASSERT_EQ(size_t(cb - at), m.length);
    const std::vector<uint8_t> first = ParseHex(m.first);
    EXPECT_EQ(HexOf(at, first.size()), HexOf(first.data(), first.size()));
    EXPECT_EQ(Target(at, m.length), at + m.distance);
    EXPECT_EQ(l->data.label.refs, nullptr) << "a placed label gathers no references";
  }
}

struct Forward {
  const char *what;
  OgCode *(*jump)(OgState *ogs, OgCode *target);
  // Whether the label comes from near_label or from label; only conditional jumps change size with
  // it.
  bool nearLabel;
  size_t length;
  const char *first;
};

// For a label not yet placed, only a conditional jump to a near label reserves a 2-byte hole. jmp
// and call take 5 bytes whichever kind of label they name.
const Forward kForwards[] = {
    {"jne to a near label", jne, true, 2, "75"},
    {"jne to a label", jne, false, 6, "0f 85"},
    {"ja to a near label", ja, true, 2, "77"},
    {"jns to a label", jns, false, 6, "0f 89"},
    {"jmp to a near label", jmp, true, 5, "e9"},
    {"jmp to a label", jmp, false, 5, "e9"},
    {"call to a near label", call, true, 5, "e8"},
    {"call to a label", call, false, 5, "e8"},
};

TEST_F(LabelTest, ForwardReferencesArePatchedWhenTheLabelIsPlaced) {
  for (const Forward &f : kForwards) {
    // 127 is the farthest a 2-byte hole reaches: the jump ends at byte 2 and the label lands at 2
    // + 127.
    for (uint32_t gap : {0u, 1u, 100u, 127u}) {
      SCOPED_TRACE(std::string(f.what) + ", gap " + std::to_string(gap));
      Begin();
      OgCode *l = f.nearLabel ? near_label(ogs) : label(ogs);
      Emit(f.jump(ogs, l));
      ASSERT_EQ(size_t(cb - code), f.length);
      const std::vector<uint8_t> first = ParseHex(f.first);
      EXPECT_EQ(HexOf(code, first.size()), HexOf(first.data(), first.size()));
      ASSERT_NE(l->data.label.refs, nullptr);
      // The chained reference's far flag tells resolve whether to patch one byte or four; it is 0
      // only for the 2-byte form.
      EXPECT_EQ(l->data.label.refs->data.label.far, f.length == 2 ? 0u : 1u);
      // Each nop adds one byte, so the label lands gap bytes past the jump.
      for (uint32_t i = 0; i < gap; i++) Emit(nop(ogs));
      resolve(ogs, l, cb);
      EXPECT_EQ(l->data.label.where, cb) << "resolve places the label";
      EXPECT_EQ(l->data.label.refs, nullptr) << "and empties its chain";
      EXPECT_EQ(Target(code, f.length), cb);
      EXPECT_EQ(Failure(), "");
    }
  }
}

// One chain holds holes of both widths: je, jg and jb take 2 bytes, jmp and call take 5. A single
// resolve patches all twenty.
TEST_F(LabelTest, ManyReferencesOfEveryKindReachOnePlace) {
  OgCode *l = near_label(ogs);
  OgCode *far = label(ogs);
  std::vector<std::pair<uint8_t *, size_t>> jumps;
  OgCode *(*const kinds[])(OgState *, OgCode *) = {je, jmp, jg, call, jb};
  for (int round = 0; round < 4; round++) {
    for (auto kind : kinds) {
      uint8_t *at = cb;
      Emit(kind(ogs, l));
      // Each jump's start and size are kept so that Target can decode it after patching.
      jumps.push_back({at, size_t(cb - at)});
    }
  }
  uint8_t *farJump = cb;
  // A conditional jump to a far label takes the 6-byte form, hence Target(farJump, 6).
  Emit(jae(ogs, far));
  // Four rounds of 2 + 5 + 2 + 5 + 2 bytes plus the jae make 70 bytes. The first je ends at 2, so
  // its displacement is 68, within a short hole.
  resolve(ogs, l, cb);
  // The nop puts the far label one byte past l, so each label is checked at a place of its own.
  Emit(nop(ogs));
  resolve(ogs, far, cb);
  for (const auto &j : jumps) EXPECT_EQ(Target(j.first, j.second), l->data.label.where);
  EXPECT_EQ(Target(farJump, 6), far->data.label.where);
  EXPECT_EQ(Failure(), "");

  // Jumps after the label was placed go straight back to it.
  uint8_t *back = cb;
  // l lies one byte back from here, well inside the margin, so the short form is chosen.
  Emit(je(ogs, l));
  EXPECT_EQ(size_t(cb - back), 2u);
  EXPECT_EQ(Target(back, 2), l->data.label.where);
}

TEST_F(LabelTest, AShortReferenceBeyond127BytesIsRefused) {
  for (uint32_t gap : {127u, 128u, 300u}) {
    SCOPED_TRACE(gap);
    Begin();
    OgCode *l = near_label(ogs);
    Emit(jne(ogs, l));
    for (uint32_t i = 0; i < gap; i++) Emit(nop(ogs));
    resolve(ogs, l, cb);
    if (gap <= 127) {
      EXPECT_EQ(Failure(), "");
      // The jump ends at byte 2 and the label sits at 2 + gap, so the patched byte equals gap.
      EXPECT_EQ(code[1], gap);
    } else {
      EXPECT_EQ(Failure(), "abs((cb - ref->data.label.where) - 1) <= 127");
      EXPECT_EQ(code[1], 0) << "the hole is left as it was written";
    }
  }
}

TEST_F(LabelTest, ResolveChecksWhatItPatches) {
  // A value record is handed in as the label; resolve checks the record's kind before anything
  // else.
  resolve(ogs, value(ogs, 3), cb);
  EXPECT_EQ(Failure(), "label->what == LABEL");

  Begin();
  OgCode *l = label(ogs);
  // The chain's first link is not a label record, so resolve stops at the link.
  l->data.label.refs = value(ogs, 0);  // a broken chain
  resolve(ogs, l, cb);
  EXPECT_EQ(Failure(), "ref->what == LABEL");

  // A hole left in an earlier buffer is not written through.
  Begin();
  l = label(ogs);
  Emit(jmp(ogs, l));
  // og_buffer moves emission to code + 100 .. code + 200, leaving the jmp's hole at code outside
  // the current buffer.
  og_buffer(ogs, code + 100, code + 200);
  // Filling the old bytes with 0x5A shows that resolve wrote nothing there.
  memset(code, 0x5A, 5);
  resolve(ogs, l, code + 150);
  EXPECT_EQ(Failure(), "ref->data.label.where lies in the buffer");
  EXPECT_EQ(HexOf(code, 5), "5a 5a 5a 5a 5a");
}

// objdump reads a routine with forward and backward references, and calls
// of absolute targets, as jumps to the intended offsets.
TEST_F(LabelTest, ObjdumpSeesTheTargets) {
  // GTEST_SKIP ends the test here when objdump is missing.
  if (!HaveObjdump()) GTEST_SKIP() << "objdump is not installed";
  OgCode *top = near_label(ogs);
  OgCode *out = near_label(ogs);
  OgCode *far = label(ogs);
  // A named label is placed at its address from the start, so it is never resolved.
  OgCode *proc = named_label(ogs, "procedure", code + 0x400);  // stands for a procedure elsewhere
  // Resolving before any emission places top at offset 0. The comments beside each line give the
  // offset of each instruction.
  resolve(ogs, top, cb);             // 0x0
  Emit(jne(ogs, out));               // 0x0
  Emit(jmp(ogs, far));               // 0x2
  Emit(call(ogs, proc));             // 0x7
  Emit(jg(ogs, top));                // 0xc
  resolve(ogs, out, cb);             // 0xe
  Emit(jb(ogs, far));                // 0xe
  // 0xe + 6 for jb + 200 one-byte nops = 220 = 0xdc.
  for (int i = 0; i < 200; i++) Emit(nop(ogs));
  resolve(ogs, far, cb);             // 0xdc
  // Going 220 bytes back is past the margin, so this jmp takes the 5-byte form.
  Emit(jmp(ogs, top));               // 0xdc
  Emit(ret(ogs));
  ASSERT_EQ(Failure(), "");

  std::vector<std::vector<std::string>> texts;
  // objdump is given the bytes alone, so it prints each target as an offset from their start.
  ASSERT_TRUE(Disassemble({std::vector<uint8_t>(code, cb)}, &texts));
  const std::vector<std::string> &t = texts[0];
  // 5 jumps and calls, 200 nops, then jmp and ret: 207 instructions.
  ASSERT_EQ(t.size(), 207u);
  EXPECT_EQ(t[0], "jne 0xe");
  EXPECT_EQ(t[1], "jmp 0xdc");
  EXPECT_EQ(t[2], "call 0x400");
  EXPECT_EQ(t[3], "jg 0x0");
  EXPECT_EQ(t[4], "jb 0xdc");
  EXPECT_EQ(t[205], "jmp 0x0");
  EXPECT_EQ(t[206], "ret");
}

// A named label is placed at its address from the start: a call reaches a
// compiled procedure anywhere in the address space, and resolve is never
// needed.
TEST_F(LabelTest, NamedLabelCallsAnAbsoluteAddress) {
  // The address of memcpy is used as a target that lies outside the code buffer.
  const void *target = reinterpret_cast<const void *>(&memcpy);
  OgCode *proc = named_label(ogs, "memcpy", target);
  EXPECT_EQ(proc->data.label.where, target);
  EXPECT_STREQ(proc->data.label.name, "memcpy");
  Emit(nop(ogs));
  // The leading nop places the call at code + 1.
  Emit(call(ogs, proc));
  ASSERT_EQ(Failure(), "");
  ASSERT_EQ(cb - code, 6);
  EXPECT_EQ(code[1], 0xE8);
  // The call's 32-bit displacement counts from its end at code + 6 and leads to target.
  EXPECT_EQ(Target(code + 1, 5), target);
}

}  // namespace
