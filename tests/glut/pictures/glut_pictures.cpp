/*
 * Shared helpers for the picture tests. EventsFile writes each distinct input script once into one
 * temporary folder, which its static destructor empties and removes at normal exit. RunOnce caches
 * each run under a key made of program, device and variables, so tests that read the same run
 * share one process result. InkIn finds the non-background pixels of a rectangle and their
 * bounding box, and Hex formats a colour for messages. The Pictures suite is instantiated once per
 * entry of kDevices.
 */
#include "tests/glut/pictures/glut_pictures.h"

#include <stdio.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace glut_pictures {

std::string EventsFile(const char *text) {
  struct Folder {
    std::string path;
    std::vector<std::string> files;
    Folder() {
      char pattern[] = "/tmp/vlx_glut_events_XXXXXX";
      if (mkdtemp(pattern)) path = pattern;
    }
    ~Folder() {
      for (const std::string &file : files) unlink(file.c_str());
      rmdir(path.c_str());
    }
  };
  static Folder folder;
  static std::map<std::string, std::string> scripts;
  auto found = scripts.find(text);
  if (found != scripts.end()) return found->second;
  // Files are numbered in order of first use, so each distinct text gets its own name and a
  // repeated text returns the path already written.
  const std::string path = folder.path + "/events" + std::to_string(scripts.size()) + ".txt";
  if (FILE *file = fopen(path.c_str(), "w")) {
    fputs(text, file);
    fclose(file);
  }
  folder.files.push_back(path);
  return scripts[text] = path;
}

const GlutRun &RunOnce(const char *program, const Device &device,
                       std::map<std::string, std::string> environment) {
  static std::map<std::string, std::unique_ptr<GlutRun>> runs;
  // Example key: "anim/soft VLX_GLUT_FRAMES=12". std::map iterates in name order, so the same
  // variables give the same key in whatever order the caller listed them.
  std::string key = std::string(program) + "/" + device.name;
  for (const auto &[name, value] : environment) key += " " + name + "=" + value;
  auto found = runs.find(key);
  if (found != runs.end()) return *found->second;
  GlutRunRequest request;
  request.program = std::string(VLX_GLUT_PROGRAM_DIR) + "/glut_" + program;
  request.environment = std::move(environment);
  // The device's variables are added after the key is built, so only the device name tells the
  // soft and reference runs apart in the cache.
  if (device.soft) request.environment["VLX_GL_DRIVER"] = VLX_SOFT_DRIVER_PATH;
  if (device.generic) request.environment["__GL_DISABLE_FASTPATH"] = "1";
  return *(runs[key] = RunGlutProgram(request));
}

Ink InkIn(const GlutPicture &p, int x0, int y0, int x1, int y1, uint32_t background) {
  // If no pixel differs, count stays 0, left and top stay 1 << 30, and right and bottom stay -1.
  Ink ink;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      if (p.At(x, y) == background) continue;
      ink.count++;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

std::string Hex(uint32_t rgb) {
  char text[16];
  snprintf(text, sizeof text, "0x%06X", rgb);
  return text;
}

INSTANTIATE_TEST_SUITE_P(Devices, Pictures, testing::ValuesIn(kDevices),
                         [](const testing::TestParamInfo<Device> &info) { return std::string(info.param.name); });

}  // namespace glut_pictures
