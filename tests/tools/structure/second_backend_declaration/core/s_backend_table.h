// Two rows of the back end's table.
#define BACKEND_PROCEDURES(X) \
  X(ApplyViewport, GLbool8, (GlContext *gc)) \
  X(NotifyChangeBufferSize, GLbool8, (GlContext *gc, int32_t x, int32_t y, uint32_t width, uint32_t height))
