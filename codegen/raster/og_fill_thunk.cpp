// __glMMXFillRun(code, dst, value, words, rows, skip) and
// __glMMXPatternRun(code, dst, pattern, groups, rows, skip), cdecl.
// The generated fills have a register convention of their own (edi, eax or
// mm0, ecx; ebx changed) and leave MMX in use: the run keeps ebx, esi, edi
// and ebp for the compiled caller and ends with emms so x87 code may follow.
// The pattern run loads mm0, which the run keeps, and goes on as the run:
// the pattern fill reads mm0 and ignores eax (there the pattern's address).
#include "codegen/raster/og_fill.h"

asm(R"(
        .pushsection .text.__glMMXFillRun, "ax", @progbits
        .intel_syntax noprefix
        .globl __glMMXFillRun
        .hidden __glMMXFillRun
        .type __glMMXFillRun, @function
        .p2align 4
__glMMXFillRun:
        push ebp
        push ebx
        push edi
        push esi
        mov esi, [esp + 20]
        mov edi, [esp + 24]
        mov eax, [esp + 28]
        mov ebp, [esp + 36]
        cmp dword ptr [esp + 32], 0
        je 2f
        test ebp, ebp
        je 2f
1:      mov ecx, [esp + 32]
        call esi
        add edi, [esp + 40]
        dec ebp
        jne 1b
2:      emms
        pop esi
        pop edi
        pop ebx
        pop ebp
        ret
        .size __glMMXFillRun, . - __glMMXFillRun

        .globl __glMMXPatternRun
        .hidden __glMMXPatternRun
        .type __glMMXPatternRun, @function
        .p2align 4
__glMMXPatternRun:
        mov eax, [esp + 12]
        movq mm0, [eax]
        jmp __glMMXFillRun
        .size __glMMXPatternRun, . - __glMMXPatternRun
        .att_syntax prefix
        .popsection
)");
