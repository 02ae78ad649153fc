// The profiler names generated code from the files the generator's dump
// switch writes: the reader must agree with the writer's file names.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>

#include "bench/bench_generated.h"
#include "codegen/emitter/og_dump.h"

namespace {

class GeneratedRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = bench::StartDumpingRoutines();
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override {
    // Dumping is switched off before StopDumpingRoutines gets the directory, so that no later dump
    // writes into it.
    og_dump_directory(nullptr);
    bench::StopDumpingRoutines(directory_);
  }
  std::string directory_;
};

// Only addresses inside gCode are dumped and looked up; the bytes are never run.
alignas(16) uint8_t gCode[96];

TEST_F(GeneratedRoutinesTest, NamesEveryByteOfADumpedRoutineAndNothingPastIt) {
  ASSERT_TRUE(og_dump(nullptr, "setup", gCode + 16, 32));
  ASSERT_TRUE(og_dump(nullptr, "mmx-pattern-fill", gCode + 48, 8));
  bench::GeneratedRoutines routines;
  routines.Load(directory_.c_str());
  // Find is given 32-bit addresses, so the base is cut to 32 bits the same way.
  const uint32_t base = uint32_t(uintptr_t(gCode));
  const struct {
    uint32_t offset;
    const char *name;
  } rows[] = {{15, ""}, {16, "setup"}, {47, "setup"}, {48, "mmx-pattern-fill"},
              {55, "mmx-pattern-fill"}, {56, ""}};
  for (const auto &row : rows)
    EXPECT_EQ(row.name, routines.Find(base + row.offset)) << "offset " << row.offset;
}

TEST_F(GeneratedRoutinesTest, ACellFilledAgainNamesTheNewerRoutine) {
  ASSERT_TRUE(og_dump(nullptr, "raster", gCode, 64));
  ASSERT_TRUE(og_dump(nullptr, "setup", gCode, 16));
  bench::GeneratedRoutines routines;
  routines.Load(directory_.c_str());
  const uint32_t base = uint32_t(uintptr_t(gCode));
  // Offset 8 lies in both routines, and the later dump wins. Offset 40 lies only in raster (0 to
  // 63).
  EXPECT_EQ("setup", routines.Find(base + 8));
  EXPECT_EQ("raster", routines.Find(base + 40));
}

TEST(GeneratedRoutinesMissing, ADirectoryThatIsNotThereNamesNothing) {
  bench::GeneratedRoutines routines;
  routines.Load("/nonexistent/vlx-routines");
  EXPECT_EQ("", routines.Find(uint32_t(uintptr_t(gCode))));
}

}  // namespace
