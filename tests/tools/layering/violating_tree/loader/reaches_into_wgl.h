// A loader header that reaches into the window-system layer: the check must
// refuse this tree.
#pragma once
#include "wgl/wgl_entries.h"
