// The check every buffer kind makes when it has described a buffer's
// memory: the rows follow the one row rule (__glRowStride), so the core,
// which steps rows by the pitch in pixels, and the generated code, which
// steps them by pitchBytes, reach the same bytes, and the memory behind the
// buffer holds every row either reaches.
#pragma once

#include <stdint.h>

#include "core/drawable.h"

// Whether pitchBytes is the stride of pitch pixels, a row holds the
// buffer's width, and `blockBytes` from the first row hold height rows.
bool __wglBufferRowsFit(const GlDrawableBuffer *buffer, uint64_t blockBytes);
