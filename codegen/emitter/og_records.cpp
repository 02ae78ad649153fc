// The record pool, the register records and the operand constructors.
#include <stdio.h>

#include "codegen/emitter/og.h"
#include "platform/kernel.h"

namespace og {

// A register record keeps its register number in data.value, which reg_number reads.
#define OG_REGISTER_RECORD(kind, number) {.what = (kind), .data = {.value = (number)}}
#define OG_REGISTER_SET(kind)                                                     \
  OG_REGISTER_RECORD(kind, 0), OG_REGISTER_RECORD(kind, 1),                       \
      OG_REGISTER_RECORD(kind, 2), OG_REGISTER_RECORD(kind, 3),                   \
      OG_REGISTER_RECORD(kind, 4), OG_REGISTER_RECORD(kind, 5),                   \
      OG_REGISTER_RECORD(kind, 6), OG_REGISTER_RECORD(kind, 7)

// Read-only data: a write through one of these pointers faults at once.
const OgCode ogRegisterRecords[32] = {
    OG_REGISTER_SET(REG32), OG_REGISTER_SET(REG8), OG_REGISTER_SET(FPREG),
    OG_REGISTER_SET(MMXREG)};

// Makes every record of ready available again, so records built in a previous generation are
// reused and overwritten. It also clears start and end, so og_buffer has to be called after it.
void og_warmup(OgState *ogs) {
  ogs->next = ogs->ready;
  ogs->start = nullptr;
  ogs->end = nullptr;
  ogs->failure = nullptr;
  ogs->failures = 0;
  ogs->size16 = 0;
  ogs->exhausted = 0;
}

void og_buffer(OgState *ogs, uint8_t *start, uint8_t *end) {
  ogs->start = start;
  // A null start, or an end not past start, leaves an empty buffer with end equal to start.
  ogs->end = start && end > start ? end : start;
}

void og_fail(OgState *ogs, const char *text) {
  // Only the first failure's text is kept, while every failure is counted. Each one is also sent
  // to the debugger as a line cut to 255 characters.
  if (ogs->failure == nullptr) ogs->failure = text;
  ogs->failures++;
  char line[256];
  snprintf(line, sizeof line, "Assertion failed: %s, file og\n", text);
  OutputDebugStringA(line);
}

// The last record is never handed out as a new one: once the pool runs
// short every constructor gets it back, and emit_code refuses to write, so
// no generation can run past the end of `ready`.
OgCode *gimme_celem(OgState *ogs, uint32_t what) {
  if (ogs->next == nullptr) ogs->next = ogs->ready;
  OgCode *c = ogs->next;
  // With 8000 records, taking records 0..7998 advances next. Record 7999 is then returned to every
  // caller, and the shortage is reported once until og_warmup clears exhausted.
  if (c + 1 < ogs->ready + OG_RECORD_COUNT) {
    ogs->next = c + 1;
  } else {
    if (!ogs->exhausted)
      og_fail(ogs, OG_RECORDS_EXHAUSTED);
    ogs->exhausted = 1;
  }
  c->what = what;
  return c;
}

OgCode *value(OgState *ogs, int32_t v) {
  OgCode *c = gimme_celem(ogs, VALUE);
  c->data.value = v;
  return c;
}

namespace {

OgCode *NewLabel(OgState *ogs, uint32_t far) {
  OgCode *c = gimme_celem(ogs, LABEL);
  // far 1 gives forward jumps a 4-byte hole, and far 0 gives emit_toc_code a 1-byte one.
  c->data.label.far = far;
  c->data.label.refs = nullptr;
  c->data.label.where = nullptr;
  c->data.label.name = nullptr;
  return c;
}

}  // namespace

OgCode *label(OgState *ogs) { return NewLabel(ogs, 1); }

OgCode *near_label(OgState *ogs) { return NewLabel(ogs, 0); }

// where is set at once, so every jump or call to this label is encoded against that address and no
// hole is left.
OgCode *named_label(OgState *ogs, const char *name, const void *address) {
  OgCode *c = NewLabel(ogs, 1);
  c->data.label.where = static_cast<uint8_t *>(const_cast<void *>(address));
  c->data.label.name = name;
  return c;
}

// reg1 is the base and reg2 the index multiplied by scale, as emit_modrm_code reads them.
OgCode *mem(OgState *ogs, OgCode *disp, OgCode *reg1, OgCode *reg2, uint32_t scale) {
  OgCode *c = gimme_celem(ogs, MEM);
  c->data.mem.disp = disp;
  c->data.mem.scale = scale;
  c->data.mem.reg1 = reg1;
  c->data.mem.reg2 = reg2;
  return c;
}

// A base-only operand: no index, and a scale of 1, which the scale check accepts.
OgCode *mem2(OgState *ogs, OgCode *disp, OgCode *reg1) {
  return mem(ogs, disp, reg1, nullptr, 1);
}

OgCode *insn(OgState *ogs, uint32_t op, OgCode *op1, OgCode *op2) {
  OgCode *c = gimme_celem(ogs, INSN);
  c->data.insn.op = op;
  c->data.insn.op1 = op1;
  c->data.insn.op2 = op2;
  return c;
}

#define OG_DEFINE_0(name, number) \
  OgCode *name(OgState *ogs) { return insn(ogs, number, nullptr, nullptr); }
#define OG_DEFINE_1(name, number) \
  OgCode *name(OgState *ogs, OgCode *op1) { return insn(ogs, number, op1, nullptr); }
#define OG_DEFINE_2(name, number) \
  OgCode *name(OgState *ogs, OgCode *op1, OgCode *op2) { return insn(ogs, number, op1, op2); }
// Each entry of OG_INSTRUCTIONS becomes a constructor with 0, 1 or 2 operands, chosen by pasting
// the operand count onto OG_DEFINE_.
#define OG_DEFINE(number, name, operands, family) OG_DEFINE_##operands(name, number)
OG_INSTRUCTIONS(OG_DEFINE)
#undef OG_DEFINE

}  // namespace og
