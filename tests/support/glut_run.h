// Running a GLUT program as a user runs it: in a fresh folder that receives
// its frames, with the toolkit's environment variables driving it, on the
// device asked for, and reading back what it printed and the pictures it
// kept.
#pragma once

#include <stdint.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct GlutRunRequest {
  std::string program;
  std::vector<std::string> arguments;
  // Variables set for the program on top of a clean environment (no other
  // VLX_GLUT_ or VLX_GL_DRIVER variable and no driver switch reaches it).
  std::map<std::string, std::string> environment;
  int seconds = 300;  // killed after this long
};

// A picture as the program kept it: rows from the top, 0xRRGGBB each.
struct GlutPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  bool Loaded() const { return width > 0; }
  uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

class GlutRun {
 public:
  ~GlutRun();
  int status = -1;  // the exit status, or -1 when a signal ended the program
  int signal = 0;
  std::string out, err;
  const std::string &folder() const { return folder_; }
  // The picture window<WINDOW>-<FRAME>.png, or an unloaded one.
  GlutPicture Frame(int window, int frame) const;
  bool HasFrame(int window, int frame) const;
  // Every picture's file name, sorted.
  std::vector<std::string> FrameFiles() const;

 private:
  friend std::unique_ptr<GlutRun> RunGlutProgram(const GlutRunRequest &request);
  std::string folder_;
};

std::unique_ptr<GlutRun> RunGlutProgram(const GlutRunRequest &request);

// How two pictures of the same size differ: the pixels whose largest
// channel difference is more than `tolerance`, and the largest difference.
struct GlutPictureDifference {
  int pixels = 0, largest = 0;
};
GlutPictureDifference ComparePictures(const GlutPicture &a, const GlutPicture &b, int tolerance);
