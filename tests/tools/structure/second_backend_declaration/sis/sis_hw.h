// A device header that declares two of the table's procedures again, one
// over two lines.
namespace sis {
DECLARE_BACKEND_PROCEDURES()
GLbool8 ApplyViewport(GlContext *gc);
GLbool8 NotifyChangeBufferSize(GlContext *gc, int32_t x, int32_t y, uint32_t width,
                               uint32_t height);
// Neither a definition, a call nor a slot is a declaration.
inline GLbool8 ApplyViewportTwice(GlContext *gc) { return ApplyViewport(gc) && ApplyViewport(gc); }
GLbool8 (*applyViewport)(GlContext *gc) = ApplyViewport;
}  // namespace sis
