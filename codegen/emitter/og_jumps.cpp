// Jumps, calls and returns, and the patching of forward references.
#include <string.h>

#include "codegen/emitter/og_encoder.h"

namespace og {

namespace {

// Short opcodes of the conditional jumps; the near form is 0F followed by
// the short opcode + 10h.
typedef struct TocForm {
  uint32_t op;
  uint8_t shortOpcode;
} TocForm;

constexpr TocForm kTocRows[] = {
    {OG_OP_jo, 0x70},  {OG_OP_jno, 0x71}, {OG_OP_jb, 0x72},  {OG_OP_jae, 0x73},
    {OG_OP_je, 0x74},  {OG_OP_jne, 0x75}, {OG_OP_jbe, 0x76}, {OG_OP_ja, 0x77},
    {OG_OP_js, 0x78},  {OG_OP_jns, 0x79}, {OG_OP_jl, 0x7C},  {OG_OP_jge, 0x7D},
    {OG_OP_jle, 0x7E}, {OG_OP_jg, 0x7F},
};
static_assert(og_rows_match(kTocRows, OgFamily::TOC));
constexpr OgByOpcode<TocForm> kToc = og_by_opcode(kTocRows);

// Distance from `from` to `to`; addresses are 32 bits, so it wraps as the
// processor's displacement does.
int32_t Distance(const uint8_t *from, const uint8_t *to) {
  return int32_t(uintptr_t(to) - uintptr_t(from));
}

void LeaveHole(OgBytes *out, OgCode *target, uint32_t width) {
  out->hole = out->length;
  out->holeWidth = width;
  out->target = target;
  for (uint32_t i = 0; i < width; i++) put8(out, 0);
}

}  // namespace

bool emit_toc_code(OgBytes *out, const OgCode *c) {
  OgCode *target = c->data.insn.op1;
  if (!is_label(target)) return og_refuse(out, "is_label(target)");
  const uint8_t s = kToc[c->data.insn.op].shortOpcode;
  const OgLabelSpec &l = target->data.label;
  if (l.where) {
    const int32_t d = Distance(out->cb, l.where);
    // The distance runs from the instruction's start, but the short form counts from its end two
    // bytes later. So d from -126 to 126 gives a displacement of -128 to 124. Example: je to a
    // label 20 bytes back has d = -20 and writes 74 EA (-22).
    if (d >= 127 || d <= -127) {
      put8(out, 0x0F);
      put8(out, s + 0x10);
      // The near form is six bytes long, hence d - 6. Example: je with d = -300 writes 0F 84 and
      // then -306.
      put32(out, uint32_t(d - 6));
    } else {
      put8(out, s);
      put8(out, uint32_t(d - 2));
    }
    return true;
  }
  // Forward target: the label's far flag chooses a 4-byte hole behind 0F 8x or a 1-byte hole
  // behind the short opcode. label() sets the flag and near_label() clears it. resolve reports the
  // 1-byte hole if the target lands out of byte range.
  if (l.far) {
    put8(out, 0x0F);
    put8(out, s + 0x10);
    LeaveHole(out, target, 4);
  } else {
    put8(out, s);
    LeaveHole(out, target, 1);
  }
  return true;
}

bool emit_jmp_code(OgBytes *out, const OgCode *c) {
  OgCode *target = c->data.insn.op1;
  if (!is_label(target)) return og_refuse(out, "is_label(target)");
  const OgLabelSpec &l = target->data.label;
  if (l.where == nullptr) {  // always the long form forwards
    put8(out, 0xE9);
    LeaveHole(out, target, 4);
    return true;
  }
  // E9 is five bytes and EB two, hence the - 5 and - 2. Example: d = 100 writes EB 62h (98).
  const int32_t d = Distance(out->cb, l.where);
  if (d <= 126 && d >= -126) {
    put8(out, 0xEB);
    put8(out, uint32_t(d - 2));
  } else {
    put8(out, 0xE9);
    put32(out, uint32_t(d - 5));
  }
  return true;
}

// A label target gets E8 with a displacement from the instruction's end, or a 4-byte hole when the
// label is unbound. Any other target uses FF /2, a call through an address held in a 32-bit
// register or memory.
bool emit_call_code(OgBytes *out, const OgCode *c) {
  OgCode *target = c->data.insn.op1;
  if (is_label(target)) {
    put8(out, 0xE8);
    if (target->data.label.where)
      put32(out, uint32_t(Distance(out->cb, target->data.label.where) - 5));
    else
      LeaveHole(out, target, 4);
    return true;
  }
  if (!is_reg32(target) && !is_mem(target)) return og_refuse(out, "is_reg32(target) || is_mem(target)");
  put8(out, 0xFF);
  return emit_modrm_code(out, 2, target);
}

// FF /4 jumps to an address held in a 32-bit register or in memory.
bool emit_jmpi_code(OgBytes *out, const OgCode *c) {
  const OgCode *op1 = c->data.insn.op1;
  if (!is_reg32(op1) && !is_mem(op1)) return og_refuse(out, "is_reg32(op1) || is_mem(op1)");
  put8(out, 0xFF);
  return emit_modrm_code(out, 4, op1);
}

// C2 iw returns and releases op1 bytes of stack. The 16-bit count is written low byte first, so 8
// gives C2 08 00.
bool emit_retn_code(OgBytes *out, const OgCode *c) {
  const OgCode *op1 = c->data.insn.op1;
  if (!is_imm(op1)) return og_refuse(out, "is_imm(op1)");
  if (op1->data.value < 0 || op1->data.value > 0xFFFF)
    return og_refuse(out, "c->data.insn.op1->data.value fits 16 bits");
  put8(out, 0xC2);
  put8(out, uint32_t(op1->data.value));
  put8(out, uint32_t(op1->data.value) >> 8);
  return true;
}

// Each link of the label's chain is a LABEL record whose where is the hole's address and whose far
// flag gives its width, 4 or 1. Its refs field points to the next link.
void resolve(OgState *ogs, OgCode *label, uint8_t *cb) {
  if (!is_label(label)) {
    og_fail(ogs, "label->what == LABEL");
    return;
  }
  // Set before patching, so any jump emitted to this label afterwards sees a known address and is
  // encoded backwards without a hole.
  label->data.label.where = cb;
  OgCode *ref = label->data.label.refs;
  // The chain is detached before the walk, so resolving the same label again patches nothing.
  label->data.label.refs = nullptr;
  // A chain never holds more references than the pool has records.
  for (int guard = 0; ref != nullptr && guard < OG_RECORD_COUNT; guard++) {
    if (!is_label(ref)) {
      og_fail(ogs, "ref->what == LABEL");
      return;
    }
    OgCode *next = ref->data.label.refs;
    uint8_t *hole = ref->data.label.where;
    const uint32_t width = ref->data.label.far ? 4 : 1;
    // A hole outside [start, end) of the current buffer is reported and left alone, and the walk
    // moves on to the next link.
    if (hole == nullptr || hole < ogs->start || hole + width > ogs->end) {
      og_fail(ogs, "ref->data.label.where lies in the buffer");
    } else if (width == 4) {
      // A displacement counts from the instruction's end, which is the end of the hole. Example: a
      // hole at 1002h with cb at 1100h gets FEh - 4 = FAh.
      const uint32_t rel = uint32_t(Distance(hole, cb) - 4);
      memcpy(hole, &rel, 4);
    } else {
      // rel must lie within -127..127; otherwise the hole keeps its zero byte and the failure is
      // recorded.
      const int32_t rel = Distance(hole, cb) - 1;
      if (rel > 127 || rel < -127)
        og_fail(ogs, "abs((cb - ref->data.label.where) - 1) <= 127");
      else
        *hole = uint8_t(rel);
    }
    ref = next;
  }
}

}  // namespace og
