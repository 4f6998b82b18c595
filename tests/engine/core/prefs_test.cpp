// The prefs store: round trip through the file, atomic rewrite, corrupt files kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {
// Every test gets its own directory, named from the process id and the test's name, so runs side
// by side do not touch each other's files. Prefs is a static store shared by the whole process, so
// the tests call Open again on the same path to make it read from disk, and TearDown resets it
// before the directory is deleted.
struct PrefsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                ("rr_prefs_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (dir / "sub" / "prefs.json").string();
  void SetUp() override {
    fs::remove_all(dir);
    engine::Log::Clear();
  }
  void TearDown() override {
    Prefs::Reset();
    fs::remove_all(dir);
  }
};
}  // namespace

TEST_F(PrefsTest, ValuesSurviveReopeningAndNoTempFileIsLeft) {
  Prefs::Open(file);
  EXPECT_FALSE(Prefs::HasKey("BestScore"));
  EXPECT_EQ(Prefs::GetInt("BestScore", 7), 7);
  Prefs::SetInt("BestScore", 42);
  Prefs::SetInt("SucceedLevelIndexKey", -1);
  Prefs::Open(file);
  EXPECT_EQ(Prefs::GetInt("BestScore"), 42);
  EXPECT_EQ(Prefs::GetInt("SucceedLevelIndexKey"), -1);
  EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(PrefsTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  // Text that is not JSON, a root that is not an object, a fraction, a string, and a number past
  // the 32-bit int range. One bad value is enough to reject the whole file.
  const char* bodies[] = {"{not json", "[1, 2]", R"({"BestScore": 1.5})", R"({"BestScore": "9"})",
                          R"({"BestScore": 99999999999})"};
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    // Start each round from nothing, or the previous round's .corrupt file would satisfy the check
    // below.
    fs::remove_all(dir);
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << body;
    Prefs::Open(file);
    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_TRUE(fs::exists(file + ".corrupt"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "kept as"));
    Prefs::SetInt("BestScore", 1);  // and the store works again
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("BestScore"), 1);
  }
}

TEST_F(PrefsTest, ASecondCorruptFileDoesNotOverwriteTheFirstKeptOne) {
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file) << "first";
  Prefs::Open(file);
  // The first Open moved the bad file away, so this creates a new one under the same name.
  std::ofstream(file) << "second";
  Prefs::Open(file);
  EXPECT_TRUE(fs::exists(file + ".corrupt"));
  EXPECT_TRUE(fs::exists(file + ".corrupt.1"));
}
