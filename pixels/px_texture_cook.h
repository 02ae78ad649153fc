// Cooked copies: a texture level converted into the draw buffer's pixel
// format, which the generated span code copies to the screen as it stands.
// A copy records the pixel size and layout it was made for (the level's
// auxFormat): contexts that share the texture may draw into buffers of
// other formats, and a display change may change the format of a context's
// own buffer.
#pragma once

#include "core/gl_defs.h"
#include "pixels/px_texture.h"

struct GlContext;

// Gives level 0 of the current texture a cooked copy in the draw buffer's
// format when it has none and one can be made: only for the luminance,
// luminance-alpha, intensity, RGB and RGBA byte formats and a draw buffer
// of 1, 2 or 4 bytes per pixel, so that every pixel of it is written. A
// copy of another format is made again when no other context can be
// drawing with it (none holds the texture, __glTextureHeldElsewhere);
// otherwise it is left as it is, and this context draws from the texels. A
// copy that cannot be allocated is simply absent.
void __glCookTexture(GlContext *gc);
// Converts the texels of the rectangle into the level's cooked copy, in
// the format the copy was made for. The offsets count from the interior, as
// those of the sub-image commands do (-border is the first texel). Nothing
// happens without a cooked copy.
void __glCookSubTexture(GlContext *gc, GlTextureLevel *level, GLint xoffset, GLint yoffset,
                        GLint width, GLint height);
// Whether the level's format and the draw buffer allow a cooked copy.
bool __glCanCookTexture(const GlContext *gc, const GlTextureLevel *level);
// The format a copy made now would have (pixel size 0: none can be made).
GlCookedFormat __glDrawBufferCookedFormat(const GlContext *gc);
// Whether the level has a cooked copy in the format of the draw buffer
// (the only one the generated span code may copy to the screen).
bool __glCookedTextureFits(const GlContext *gc, const GlTextureLevel *level);
// Frees the level's cooked copy, if any.
void __glFreeCookedTexture(GlContext *gc, GlTextureLevel *level);
