/*
 * Runs a program in a child process inside a fresh temporary folder and collects what it left
 * behind. RunGlutProgram creates the folder, forks, and polls the child until it exits or its time
 * runs out; it then reads the child's redirected output files into the GlutRun it returns. The
 * child side filters the inherited environment, adds the frame folder and the request's variables,
 * sends stdout and stderr to files, and execs the program. Frame and HasFrame find window pictures
 * in that folder, which stb_image decodes. ComparePictures measures channel differences, and the
 * destructor removes the folder's files and the folder itself.
 */
#include "tests/support/glut_run.h"

#define STB_IMAGE_IMPLEMENTATION
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include <stb/stb_image.h>

extern char **environ;

namespace {

// Variables that would change what a program under test does.
bool Inherited(const char *entry) {
  // Two entries carry their '=' so that only that exact variable name matches; the other prefixes
  // match any name that starts with them.
  static const char *const kDropped[] = {"VLX_GLUT_", "VLX_GL_DRIVER=", "__GL_", "GLFORCEZBITS="};
  for (const char *prefix : kDropped)
    if (strncmp(entry, prefix, strlen(prefix)) == 0) return false;
  return true;
}

std::string ReadFile(const std::string &path) {
  std::string text;
  if (FILE *file = fopen(path.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
  }
  return text;
}

// Runs only in the forked child and never returns: execve replaces the process, or _exit ends it.
// It exits with 126 when an output file or chdir fails, and 127 when exec fails.
void RunChild(const GlutRunRequest &request, const std::string &folder) {
  std::vector<std::string> env;
  for (char **e = environ; *e != nullptr; e++)
    if (Inherited(*e)) env.push_back(*e);
  env.push_back("VLX_GLUT_FRAME_DIR=" + folder);
  for (const auto &[name, value] : request.environment) env.push_back(name + "=" + value);
  std::vector<char *> envp, argv;
  // envp and argv point into the strings held by env and args, which stay alive until execve.
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {request.program};
  args.insert(args.end(), request.arguments.begin(), request.arguments.end());
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int out = open((folder + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open((folder + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // After chdir, any relative path the program writes to lands in the folder.
  if (out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(126);
  dup2(out, 1);
  dup2(err, 2);
  execve(request.program.c_str(), argv.data(), envp.data());
  _exit(127);
}

}  // namespace

GlutRun::~GlutRun() {
  if (folder_.empty()) return;
  if (DIR *dir = opendir(folder_.c_str())) {
    while (const dirent *entry = readdir(dir))
      if (entry->d_name[0] != '.') unlink((folder_ + "/" + entry->d_name).c_str());
    closedir(dir);
  }
  rmdir(folder_.c_str());
}

std::unique_ptr<GlutRun> RunGlutProgram(const GlutRunRequest &request) {
  auto run = std::make_unique<GlutRun>();
  char pattern[] = "/tmp/vlx_glut_XXXXXX";
  // If mkdtemp or fork fails, the run comes back with status -1 and empty out and err. A failed
  // mkdtemp also leaves folder_ empty, so the destructor touches nothing.
  if (mkdtemp(pattern) == nullptr) return run;
  run->folder_ = pattern;
  fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) RunChild(request, run->folder_);
  int status = 0;
  const time_t deadline = time(nullptr) + request.seconds;
  // Polls every 10 ms. Because time() counts whole seconds and the test is strict, a 300-second
  // limit lets the child run up to about 301 s before SIGKILL. It is then reaped, so signal reads
  // 9.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (time(nullptr) > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(10000);
  }
  // When a signal ended the child, status keeps its -1.
  if (WIFEXITED(status)) run->status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run->signal = WTERMSIG(status);
  run->out = ReadFile(run->folder_ + "/out.txt");
  run->err = ReadFile(run->folder_ + "/err.txt");
  return run;
}

bool GlutRun::HasFrame(int window, int frame) const {
  char name[64];
  // Window 0, frame 7 gives "/window0-00007.png"; the leading slash joins the name onto folder_.
  snprintf(name, sizeof name, "/window%d-%05d.png", window, frame);
  return access((folder_ + name).c_str(), R_OK) == 0;
}

GlutPicture GlutRun::Frame(int window, int frame) const {
  char name[64];
  snprintf(name, sizeof name, "/window%d-%05d.png", window, frame);
  GlutPicture picture;
  int width, height, channels;
  // Asking for 3 channels makes stb_image convert grey or alpha pictures to RGB.
  stbi_uc *pixels = stbi_load((folder_ + name).c_str(), &width, &height, &channels, 3);
  if (pixels == nullptr) return picture;
  picture.width = width, picture.height = height;
  picture.rgb.resize(size_t(width) * size_t(height));
  for (size_t i = 0; i < picture.rgb.size(); i++)
    picture.rgb[i] = uint32_t(pixels[3 * i]) << 16 | uint32_t(pixels[3 * i + 1]) << 8 | pixels[3 * i + 2];
  stbi_image_free(pixels);
  return picture;
}

std::vector<std::string> GlutRun::FrameFiles() const {
  std::vector<std::string> names;
  if (DIR *dir = opendir(folder_.c_str())) {
    while (const dirent *entry = readdir(dir))
      if (strncmp(entry->d_name, "window", 6) == 0) names.push_back(entry->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

GlutPictureDifference ComparePictures(const GlutPicture &a, const GlutPicture &b, int tolerance) {
  GlutPictureDifference d;
  // Pictures of different sizes give pixels -1 and largest 0.
  if (a.width != b.width || a.height != b.height) {
    d.pixels = -1;
    return d;
  }
  for (size_t i = 0; i < a.rgb.size(); i++) {
    int largest = 0;
    // Shifts 0, 8 and 16 cover blue, green and red. For example, 0x102030 against 0x10202A gives
    // largest 6, which is counted when tolerance is 5.
    for (int shift = 0; shift < 24; shift += 8) {
      const int diff = abs(int(a.rgb[i] >> shift & 0xFF) - int(b.rgb[i] >> shift & 0xFF));
      largest = std::max(largest, diff);
    }
    d.largest = std::max(d.largest, largest);
    if (largest > tolerance) d.pixels++;
  }
  return d;
}
