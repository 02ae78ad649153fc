/* A shared object of known instruction counts for the counter's profile
 * test: the exported entry calls a routine that only the file's full symbol
 * table names (a dynamic-symbol lookup cannot), which loops 300 times. */
__asm__(".text\n"
        ".globl insn_probe_run\n"
        ".type insn_probe_run, @function\n"
        "insn_probe_run:\n"
        "  call insn_probe_hidden\n"
        "  ret\n"
        ".size insn_probe_run, .-insn_probe_run\n"
        ".type insn_probe_hidden, @function\n"
        "insn_probe_hidden:\n"
        "  mov $300, %ecx\n"
        "1: dec %ecx\n"
        "  jnz 1b\n"
        "  ret\n"
        ".size insn_probe_hidden, .-insn_probe_hidden\n");
