// A GL state for triangles, drawn from a seed: one choice for each of the
// dimensions below (enables, functions, operations, masks, the bound
// texture's format, size, filters and environment, the draw buffer, the
// viewport, polygon modes...), set as a whole through the GL entries, so
// the state a context ends up in is a function of the record alone and
// never of the states before it. Some dimensions are values the triangle
// procedures only read while drawing (reference values, colours, factors,
// the texture's name); they are marked so that a check can tell "the same
// state but for those".
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/raster/color/color_fixture.h"

namespace keys_test {

// A small generator of our own, so that a seed names the same states on
// every build.
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint32_t Next();
  uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

 private:
  uint64_t s_;
};

struct Choice {
  const char *name;
  int32_t value;    // the GL value, or a count
  uint32_t weight;  // how often it is drawn, against the dimension's other choices
};

struct Dimension {
  const char *name;
  std::vector<Choice> choices;
  bool readWhileDrawing;  // a value the procedures read as they draw, not one they are chosen by
  // Any choice but the first sends triangles to the spanlet chain or the
  // generic path, away from the generated span code.
  bool awayFromSpanCode = false;
};

// The dimensions, in the order of RasterState::v.
const std::vector<Dimension> &Dimensions();
// The index of the dimension of that name; -1 when there is none.
int DimensionNamed(const char *name);

struct RasterState {
  std::vector<uint8_t> v;  // the choice of each dimension

  int32_t Value(size_t dimension) const;
  bool operator==(const RasterState &o) const { return v == o.v; }
};

// A state drawn afresh; `spanCode`: with the first choice of every
// dimension that leads away from the generated span code.
RasterState DrawState(Rng &rng, bool spanCode = false);
// The first choice of every dimension but those named, which take the
// choice of that name; an unknown name ends the program.
RasterState StateOf(const std::vector<std::pair<const char *, const char *>> &choices);
// The same state with another choice in `dimension`: pairs that differ in
// one choice, which is where a missing key bit shows.
RasterState VaryOne(const RasterState &s, size_t dimension, Rng &rng);
// The same state with one to three dimensions drawn again.
RasterState VaryState(const RasterState &s, Rng &rng);
// The same state with every value read while drawing drawn again.
RasterState VaryValuesReadWhileDrawing(const RasterState &s, Rng &rng);
// The state with every value read while drawing at its first choice: what
// the procedures are chosen by.
RasterState ChoosingPart(const RasterState &s);

// "name=choice" for every dimension, and for those where two states differ.
std::string Describe(const RasterState &s);
std::string Differences(const RasterState &a, const RasterState &b);

// Sets the whole state through the GL entries of the current context, whose
// window is `width` x `height`. `indexMode`: a colour-index context.
class StateSetter {
 public:
  void Apply(const RasterState &s, bool indexMode, int32_t width, int32_t height);

 private:
  void Texture(const RasterState &s);
  // What each texture name holds, so that an unchanged image is not
  // specified again (the state is the same either way).
  struct Image {
    int32_t internal = 0, widthLog2 = -1, heightLog2 = -1, palette = 0;
    bool mipmaps = false;
    bool operator==(const Image &) const = default;
  };
  Image images_[8];
};

}  // namespace keys_test
