// The triangle fill's inner steps, shared by its source files: the row
// walker of one sub-triangle and the start values of a left edge.
#pragma once

#include <stdint.h>

#include "core/gl_convert.h"
#include "core/gl_defs.h"

struct GlContext;
namespace tri_prepare {
struct Prepared;
}

// Walks rows iyStart .. iyEnd - 1 with the edges and parameters in the
// context; the edges are left at row iyEnd.
void FillSubTriangle(GlContext *gc, int32_t iyStart, int32_t iyEnd);
// The parts of that walk: the shader's buffer addresses (at the left edge's
// pixel of row iyStart), colour buffer and span arrays; and one row step of
// both edges and every parameter.
void StartSubTriangleRows(GlContext *gc, int32_t iyStart);
struct GlEdge;
void StepRow(GlContext *gc, GlEdge *left, GlEdge *right);
// The rows of iyStart .. iyEnd - 1 inside the clip box: first .. last - 1
// (none when last == first).
void ClipBoxRows(const GlContext *gc, int32_t iyStart, int32_t iyEnd, int32_t *first,
                 int32_t *last);
// `rows` rows not drawn: both edges and every parameter moved on as that
// many row steps move them (in one jump when they are more than any window
// has: the edges exactly, float parameters to within their last bits).
void PassRows(GlContext *gc, GlEdge *left, GlEdge *right, int64_t rows);

// Start values and row steps of every enabled parameter for a left edge
// starting at prepared vertex p on row `row`; dx, dy lead from p to the
// centre of the first pixel.
void SetInitialParameters(GlContext *gc, const tri_prepare::Prepared *p, GLfloat dx, GLfloat dy,
                          int32_t row);
