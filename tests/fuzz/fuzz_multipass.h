// A check of the reference scene's window: tilted triangles and lines drawn
// once with GL_LESS and again with GL_EQUAL and the depth mask off in another
// state (fog in every mode under either hint among them; the triangles
// filled, as lines or as points in both), as a multipass renderer draws its
// later passes, once orthographic and once in perspective; one pass may
// draw from a vertex array, the other by glBegin/glEnd. Whichever rasterizer
// and vertex path draws each pass (the switches and device the sequence
// drew), the second pass must reach every pixel the first won.
#pragma once

// The pixels of a width x height RGBA window with a depth buffer that the
// second pass missed; `variant` picks the second pass's state. Leaves the
// depth test off, the depth mask on and the window cleared.
int FuzzMultipassMissed(int width, int height, unsigned variant);
