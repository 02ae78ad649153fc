/*
 * Sets up the emitter tests' shared fixture and the helpers they lean on. SetUp gives each test a
 * zeroed context on the counting import table, its constant pools and a 64 KiB executable buffer,
 * then calls Begin. Begin may be called again to emit a new routine over the old one. TearDown
 * frees the pools, the context and the buffer, then checks that no counted block outlived the
 * test. Disassemble writes each chunk to its own temporary file, runs objdump once over all of
 * them and sorts the output lines back to their chunks by the file headers.
 */
#include "tests/codegen/emitter/og_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "codegen/og_pool_memory.h"
#include "platform/control.h"
#include "platform/kernel.h"
#include "tests/support/counting_imports.h"

using namespace og;

void OgTest::SetUp() {
  // Taken before anything is allocated, so the check in TearDown counts only this test's blocks.
  liveBefore = CountingImports::live();
  gc = static_cast<GlContext *>(calloc(1, sizeof(GlContext)));
  ASSERT_NE(gc, nullptr);
  gc->imports = CountingImports::imports;
  ogs = &gc->ogs;
  ASSERT_TRUE(__glInitializeConstantPools(gc));
  code = static_cast<uint8_t *>(
      VirtualAlloc(nullptr, kCodeSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  ASSERT_NE(code, nullptr);
  // Cleared here so that DebugOutput shows only what this test produced.
  PlatformClearDebugOutput();
  Begin();
}

void OgTest::TearDown() {
  // gc is null when calloc failed and the ASSERT left SetUp early; gtest still runs TearDown.
  if (gc) {
    og_free_pools(&gc->ogs);
    free(gc);
  }
  if (code) VirtualFree(code, 0, MEM_RELEASE);
  EXPECT_EQ(CountingImports::live(), liveBefore) << "constant blocks leaked";
}

void OgTest::Begin() {
  og_warmup(ogs);
  og_buffer(ogs, code, code + kCodeSize);
  cb = code;
}

std::vector<uint8_t> ParseHex(const char *text) {
  std::vector<uint8_t> out;
  for (const char *p = text; *p;) {
    if (*p == ' ') {
      p++;
      continue;
    }
    // Each pair of digits is read as hex: "c7 46" gives 0xC7, 0x46. A lone last digit "a" becomes
    // {'a', 0}, read as 0x0A, and p moves one place so it stops on the terminator.
    char pair[3] = {p[0], p[1], 0};
    out.push_back(uint8_t(strtoul(pair, nullptr, 16)));
    p += p[1] ? 2 : 1;
  }
  return out;
}

std::string HexOf(const uint8_t *bytes, size_t length) {
  std::string s;
  char two[4];
  for (size_t i = 0; i < length; i++) {
    // The first byte has no leading space: {0xC7, 0x46} gives "c7 46"; four chars hold " xx" and
    // its terminator.
    snprintf(two, sizeof two, i ? " %02x" : "%02x", bytes[i]);
    s += two;
  }
  return s;
}

bool HaveObjdump() {
#ifdef VLX_OBJDUMP
  return access(VLX_OBJDUMP, X_OK) == 0;
#else
  return false;
#endif
}

namespace {

std::string Squeeze(const std::string &s) {
  std::string out;
  bool space = false;
  for (char ch : s) {
    if (ch == ' ' || ch == '\t') {
      // Set only once out has text, so leading blanks are dropped; trailing ones are too, because
      // a space is added only before a later character.
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += ch;
  }
  return out;
}

// "   1a:\t0f 84 00 00 00 00    \tje     0x20" -> "je 0x20"; continuation
// lines of long instructions carry bytes only and give "".
std::string InstructionText(const std::string &line) {
  const size_t first = line.find('\t');
  if (first == std::string::npos) return "";
  const size_t second = line.find('\t', first + 1);
  if (second == std::string::npos) return "";
  return Squeeze(line.substr(second + 1));
}

}  // namespace

bool Disassemble(const std::vector<std::vector<uint8_t>> &chunks,
                 std::vector<std::vector<std::string>> *texts) {
#ifdef VLX_OBJDUMP
  if (!HaveObjdump()) return false;
  char dir[] = "/tmp/og_objdump_XXXXXX";
  if (mkdtemp(dir) == nullptr) return false;
  std::string command = std::string(VLX_OBJDUMP) + " -D -b binary -mi386 -M intel";
  std::vector<std::string> files;
  for (size_t i = 0; i < chunks.size(); i++) {
    char name[64];
    snprintf(name, sizeof name, "/p%05zu.bin", i);
    files.push_back(std::string(dir) + name);
    FILE *f = fopen(files.back().c_str(), "wb");
    if (f == nullptr) return false;
    fwrite(chunks[i].data(), 1, chunks[i].size(), f);
    fclose(f);
    command += " " + files.back();
  }
  // One list per chunk, empty until lines arrive, so a chunk with no instructions still has its
  // entry.
  texts->assign(chunks.size(), {});
  FILE *p = popen(command.c_str(), "r");
  if (p == nullptr) return false;
  char line[512];
  long chunk = -1;
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    const size_t at = s.find("/p");
    if (s.find("file format binary") != std::string::npos && at != std::string::npos) {
      // The header of each file's section holds its path; the digits after "/p" give the chunk
      // index.
      chunk = strtol(s.c_str() + at + 2, nullptr, 10);
      continue;
    }
    if (chunk < 0 || size_t(chunk) >= chunks.size()) continue;
    const std::string text = InstructionText(s);
    // Only lines whose colon comes before the first tab, "   1a:\t...", are instructions; this
    // drops section and label lines.
    if (!text.empty() && s.find(':') < s.find('\t')) (*texts)[size_t(chunk)].push_back(text);
  }
  // The temporary files go whether or not objdump succeeded; its exit status is the result.
  const int status = pclose(p);
  for (const std::string &f : files) remove(f.c_str());
  rmdir(dir);
  return status == 0;
#else
  return false;
#endif
}

std::string DebugOutput() {
  char text[8192];
  PlatformDebugOutput(text, sizeof text);
  return text;
}
