// The vertex-array pickers.
#pragma once

struct GlContext;

// Run by validation whenever the client arrays' enables or pointers changed:
// derives the per-size and copy procedures and the compile procedure.
void __glGenericPickVertexArrayEnables(GlContext *gc);
// The pickVertexArrayProcs slot: derives what array drawing needs of each
// vertex, then runs the enables picker.
void __glGenericPickVertexArrayProcs(GlContext *gc);

#include "geometry/s_varray.h"

// The C compile the enables picker chooses for the state in force.
GlCompileProc __glVarrayCCompile(const GlContext *gc);

// The format-word fields of the arrays a draw reads: enabled, needed, and
// given a pointer. An array that never received one (its copyProc is still
// empty, also after glPopClientAttrib brings back such a record) stands for
// the current value, as a disabled array does; every compile, C or
// generated, goes by this.
uint32_t __glVarrayFieldsInUse(const GlVertexArrayMachine &va);
