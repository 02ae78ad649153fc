/* The kinds of x86 instruction the counter counts apart. */
#ifndef VLX_INSN_CLASSES_H
#define VLX_INSN_CLASSES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum InsnClass {
  kInsnOther,  /* everything else: integer, control, string, system */
  kInsnX87,    /* opcodes D8-DF after the prefixes (FWAIT is not one) */
  kInsnMmx,    /* every form on MMX registers; see insn_classes.c */
  kInsnSse,    /* every form on XMM registers and the MXCSR */
  kInsnClasses
};

/* The class of the 32-bit instruction in `bytes` (`size` of them, the whole
 * instruction). */
enum InsnClass insn_class(const uint8_t *bytes, size_t size);

#ifdef __cplusplus
}
#endif

#endif
