// One field of a context's polygon state (gc->polygon) set for as long as a
// primitive is drawn with it, and put back however the drawing returns.
#pragma once

#include "core/context.h"

template <typename T>
class GlPolygonHold {
 public:
  GlPolygonHold(GlContext *gc, T GlPolygonMachine::*field, T value)
      : polygon_(&gc->polygon), field_(field), saved_(gc->polygon.*field) {
    polygon_->*field_ = value;
  }
  ~GlPolygonHold() { polygon_->*field_ = saved_; }
  GlPolygonHold(const GlPolygonHold &) = delete;
  GlPolygonHold &operator=(const GlPolygonHold &) = delete;

 private:
  GlPolygonMachine *polygon_;
  T GlPolygonMachine::*field_;
  T saved_;
};
