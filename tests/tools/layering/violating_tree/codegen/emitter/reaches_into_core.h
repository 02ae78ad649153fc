// An emitter header that reaches into the core for a context: the check must
// refuse this tree.
#pragma once
#include "core/context.h"
