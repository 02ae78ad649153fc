/* The markers a measured program places around what the instruction counter
 * counts: a seven-byte no-op, "nopl 0x564c58NN(%eax)", whose displacement
 * holds "VLX" and the marker's kind NN. It costs nothing outside the
 * counter, needs no symbol and no known address, and no compiler emits it.
 * Shared by the counter (a host plugin, in C) and the 32-bit programs. */
#ifndef VLX_INSN_MARKERS_H
#define VLX_INSN_MARKERS_H

/* Counting resumes after the start marker and pauses before the stop marker;
 * the markers themselves are not counted. The report marker writes out what
 * the stopped stretches counted since the last report and clears it. */
#define VLX_INSN_MARK_START 1
#define VLX_INSN_MARK_STOP 2
#define VLX_INSN_MARK_REPORT 3

#define VLX_INSN_MARK_LENGTH 7
#define VLX_INSN_MARK_STRING(kind) #kind
/* The marker as assembler text, for inline assembly. */
#define VLX_INSN_MARK_ASM(kind) \
  ".byte 0x0f, 0x1f, 0x80, " VLX_INSN_MARK_STRING(kind) ", 0x58, 0x4c, 0x56\n"

/* The report file the report marker writes: "vlx-insn 1", then
 *   total INSNS X87 MMX SSE
 * and, when the counter was asked for blocks, for every block that ran
 *   block ADDRESS INSNS X87 MMX SSE
 * with the address in hexadecimal; a block translated more than once may
 * have several lines. */
#define VLX_INSN_REPORT_HEADER "vlx-insn 1"

#endif
