// The dump switch: generated routines written to files objdump reads.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "codegen/emitter/og_dump.h"
#include "tests/codegen/emitter/og_support.h"

using namespace og;

namespace {

// Fixture for the dump tests. Each test gets its own new temporary directory, and TearDown puts
// the dump switch back to off, so a directory set in one test does not carry into the next.
class DumpTest : public OgTest {
 protected:
  void SetUp() override {
    OgTest::SetUp();
    // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array. The
    // assertion stops the test if the directory cannot be made.
    char dir[] = "/tmp/og_dump_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    directory = dir;
  }
  void TearDown() override {
    // Clears the programmatic directory, then the variable, so dumping is off again. Every listed
    // file is removed first because rmdir only deletes an empty directory.
    og_dump_directory(nullptr);
    unsetenv("VLX_OG_DUMP");
    for (const std::string &f : Files()) remove((directory + "/" + f).c_str());
    rmdir(directory.c_str());
    OgTest::TearDown();
  }
  // Names in the directory, skipping any that begin with a dot, which includes . and ..
  // themselves. Returns an empty list if the directory cannot be opened.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR *d = opendir(directory.c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  // Whole file read byte by byte. A file that cannot be opened gives an empty vector, which then
  // fails any comparison with nonempty code.
  std::vector<uint8_t> Contents(const std::string &name) const {
    std::vector<uint8_t> bytes;
    if (FILE *f = fopen((directory + "/" + name).c_str(), "rb")) {
      int ch;
      while ((ch = fgetc(f)) != EOF) bytes.push_back(uint8_t(ch));
      fclose(f);
    }
    return bytes;
  }
  // A small routine at the start of `code`; its length.
  uint32_t SmallRoutine() {
    Begin();
    Emit(mov(ogs, eax, mem2(ogs, value(ogs, 4), esp)));
    Emit(add(ogs, eax, value(ogs, 1)));
    Emit(ret(ogs));
    // The length is measured from code, not from where Begin left the cursor. It covers the three
    // instructions that objdump is later expected to print as mov, add and ret.
    return uint32_t(cb - code);
  }

  std::string directory;
};

TEST_F(DumpTest, OffWritesNothing) {
  unsetenv("VLX_OG_DUMP");
  EXPECT_FALSE(og_dump(ogs, "routine", code, SmallRoutine()));
  // An empty value behaves like an unset variable: og_dump returns false and writes nothing.
  setenv("VLX_OG_DUMP", "", 1);
  EXPECT_FALSE(og_dump(ogs, "routine", code, SmallRoutine()));
  EXPECT_TRUE(Files().empty());
}

TEST_F(DumpTest, TheEnvironmentNamesTheDirectory) {
  setenv("VLX_OG_DUMP", directory.c_str(), 1);
  const uint32_t length = SmallRoutine();
  ASSERT_TRUE(og_dump(ogs, "depth test", code, length));
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 1u);
  char address[16];
  // The file name must start with og-, carry the name with its space turned into an underscore
  // ("-depth_test-"), and contain the code address as eight lowercase hex digits, truncated to
  // unsigned.
  snprintf(address, sizeof address, "%08x", unsigned(uintptr_t(code)));
  EXPECT_EQ(files[0].find("og-"), 0u);
  EXPECT_NE(files[0].find("-depth_test-"), std::string::npos) << files[0];
  EXPECT_NE(files[0].find(address), std::string::npos) << files[0];
  EXPECT_EQ(Contents(files[0]), std::vector<uint8_t>(code, code + length));

  if (!HaveObjdump()) return;
  std::vector<std::vector<std::string>> texts;
  ASSERT_TRUE(Disassemble({Contents(files[0])}, &texts));
  EXPECT_EQ(texts[0], (std::vector<std::string>{"mov eax,DWORD PTR [esp+0x4]", "add eax,0x1", "ret"}));
}

TEST_F(DumpTest, EachRoutineGetsAFileOfItsOwn) {
  og_dump_directory(directory.c_str());
  const uint32_t length = SmallRoutine();
  // Duplicate, path-like, null and empty names must each still yield a separate file inside the
  // directory. Five calls must give five files, none containing a slash. A null first argument is
  // accepted here.
  const char *const names[] = {"a", "a", "../escape", nullptr, ""};
  for (const char *name : names) EXPECT_TRUE(og_dump(nullptr, name, code, length));
  const std::vector<std::string> files = Files();
  EXPECT_EQ(files.size(), 5u) << "names never leave the directory";
  for (const std::string &f : files) EXPECT_EQ(f.find('/'), std::string::npos);
  // Once the override is cleared, the environment decides again. The variable is unset in this
  // test, so og_dump reports false.
  og_dump_directory(nullptr);
  EXPECT_FALSE(og_dump(ogs, "routine", code, length)) << "back to the environment";
}

TEST_F(DumpTest, NothingToWriteOrNowhereToWriteIt) {
  og_dump_directory(directory.c_str());
  // Zero length and null code both return false. A directory that does not exist is not created,
  // and none of the three calls leaves a file behind.
  EXPECT_FALSE(og_dump(ogs, "empty", code, 0));
  EXPECT_FALSE(og_dump(ogs, "null", nullptr, 16));
  og_dump_directory((directory + "/missing/deeper").c_str());
  EXPECT_FALSE(og_dump(ogs, "lost", code, 4));
  og_dump_directory(directory.c_str());
  EXPECT_TRUE(Files().empty());
}

}  // namespace
