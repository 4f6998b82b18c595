// The prefs store: round trip through the file, atomic rewrite, corrupt files kept aside.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <climits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Prefs;

namespace {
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
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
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

// The file is the JSON library's two-space dump of the store, whatever the keys hold, down to
// an empty store; every save keeps that exact text.
TEST_F(PrefsTest, TheFileIsTheLibrarysIndentedDumpOfTheStore) {
  Prefs::Open(file);
  const std::pair<std::string, int> entries[] = {
      {"BestScore", INT_MAX}, {"a", INT_MIN}, {"", 0}, {"say \"hi\"", -1}, {"back\\slash", 11}, {"tab\there", 7},
      {"\x01\x1f\x7f", 8}, {"caf\xc3\xa9 \xe2\x82\xac", 9}, {"SucceedLevelIndexKey", 40}, {"/slash", 10}};
  nlohmann::json expected = nlohmann::json::object();
  for (auto& [key, value] : entries) {
    Prefs::SetInt(key, value);
    expected[key] = value;
    Prefs::Wait();
    EXPECT_EQ(Read(file), expected.dump(2) + "\n") << key;
  }
  for (auto& [key, value] : entries) Prefs::DeleteKey(key);
  Prefs::Wait();
  EXPECT_EQ(Read(file), "{}\n");
  Prefs::Open(file);
  EXPECT_TRUE(Prefs::All().empty());
}

TEST_F(PrefsTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  const std::string bodies[] = {"{not json", "[1, 2]", R"({"BestScore": 1.5})", R"({"BestScore": "9"})",
                                R"({"BestScore": 99999999999})", R"({"SucceedLevelIndexKey": 18446744073709551615})",
                                R"({"BestScore": -2147483649})", R"({"BestScore": 1e400})",
                                std::string("{\"BestScore\": 5}\0{\"BestScore\": \"x\"}", 32),
                                R"({"BestScore": 5} trailing)", ""};
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    fs::remove_all(dir);
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << body;
    Prefs::Open(file);
    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_TRUE(fs::exists(file + ".corrupt"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "moved to"));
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

TEST_F(PrefsTest, APathThatIsNoFileIsAnErrorAndTouchesNothing) {
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "folder" / "keep.txt") << "mine";
  std::ofstream(dir / "plain") << "x";
  fs::create_symlink(dir / "folder", dir / "link-to-folder");
  fs::create_symlink("/dev/null", dir / "link-to-device");
  struct Case {
    std::string path, says;
  } cases[] = {
      {(dir / "folder").string(), "it is a directory"},
      {(dir / "link-to-folder").string(), "it is a directory"},
      {"/dev/null", "it is not a regular file"},
      {(dir / "link-to-device").string(), "it is not a regular file"},
      {(dir / "plain" / "prefs.json").string(), "a folder on its path is a file"},
  };
  for (auto& c : cases) {
    std::string why = Prefs::Open(c.path);
    EXPECT_NE(why.find("cannot use '" + c.path + "' as the settings file: " + c.says), std::string::npos) << why;
    EXPECT_EQ(Prefs::CheckPath(c.path), why);
    Prefs::SetInt("BestScore", 3);  // memory only now
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(fs::directory_iterator(dir / "folder")->path().filename(), "keep.txt");
  EXPECT_FALSE(fs::exists(dir / "folder.corrupt"));
  EXPECT_TRUE(fs::is_symlink(dir / "link-to-device"));
}

TEST_F(PrefsTest, ASymlinkToAFileWritesThatFileAndStaysALink) {
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "prefs.json") << R"({"BestScore": 4})";
  fs::create_symlink("real/prefs.json", dir / "link.json");
  ASSERT_EQ(Prefs::Open((dir / "link.json").string()), "");
  EXPECT_EQ(Prefs::GetInt("BestScore"), 4);
  Prefs::SetInt("BestScore", 9);
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
  Prefs::Open((dir / "real" / "prefs.json").string());
  EXPECT_EQ(Prefs::GetInt("BestScore"), 9);
}

// Names one byte short of the file system's limit: the file is there, but neither
// "<name>.corrupt" nor "<name>.tmp" can be made next to it (works for every user, root too).
TEST_F(PrefsTest, ACorruptFileThatCannotBeMovedIsLeftAloneWithOneWarning) {
  fs::create_directories(dir);
  std::string name = (dir / std::string(254, 'p')).string();
  std::ofstream(name) << "{broken";
  ASSERT_EQ(Prefs::Open(name), "");
  EXPECT_TRUE(Prefs::All().empty());
  for (int i = 0; i < 20; ++i) Prefs::SetInt("BestScore", i);
  EXPECT_EQ(Prefs::FileWrites(), 0);
  std::ifstream in(name);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{broken") << "the user's file is as it was";
  int warnings = 0, errors = 0;
  for (auto& e : engine::Log::Entries()) {
    warnings += e.level == engine::LogLevel::Warning;
    errors += e.level == engine::LogLevel::Error;
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "could not be moved aside"));
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Warning, "moved to"));
}

TEST_F(PrefsTest, FailingSavesAreReportedOnceNotOnEverySave) {
  fs::create_directories(dir);
  std::string name = (dir / std::string(252, 'p')).string();
  std::ofstream(name) << R"({"BestScore": 1})";
  ASSERT_EQ(Prefs::Open(name), "");
  for (int i = 2; i < 40; ++i) Prefs::SetInt("BestScore", i);
  EXPECT_EQ(Prefs::GetInt("BestScore"), 39) << "memory keeps the values";
  int errors = 0;
  for (auto& e : engine::Log::Entries()) errors += e.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 1);
}

TEST_F(PrefsTest, DeferredValuesReachTheFileWithTheNextWriteOrFlush) {
  Prefs::Open(file);
  for (int i = 1; i <= 50; ++i) Prefs::SetIntDeferred("BestScore", i);
  EXPECT_EQ(Prefs::FileWrites(), 0);
  EXPECT_FALSE(fs::exists(file));
  Prefs::Flush();
  Prefs::Flush();  // nothing pending: no write
  EXPECT_EQ(Prefs::FileWrites(), 1);
  Prefs::SetIntDeferred("BestScore", 60);
  Prefs::SetInt("SucceedLevelIndexKey", 2);  // an immediate write carries the deferred value along
  Prefs::Flush();
  EXPECT_EQ(Prefs::FileWrites(), 2);
  Prefs::SetInt("SucceedLevelIndexKey", 2);  // unchanged: nothing to write
  EXPECT_EQ(Prefs::FileWrites(), 2);
  Prefs::Open(file);
  EXPECT_EQ(Prefs::GetInt("BestScore"), 60);
  EXPECT_EQ(Prefs::GetInt("SucceedLevelIndexKey"), 2);
}

// The disk works on its own thread, yet what became of a save is told on the caller's thread at
// the next save, never whenever the disk got to it. A fifo in place of the temp file lets the test
// see the writer's bytes, and fails the fsync (a fifo cannot be synced).
TEST_F(PrefsTest, ASaveFailingOnTheDiskIsToldAtTheNextSaveAndTheNewestValuesWin) {
  fs::create_directories(fs::path(file).parent_path());
  std::string tmp = file + ".tmp";
  ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0);
  std::string written;
  std::thread reader([&] { written = Read(tmp); });  // ends when the writer closes the fifo
  Prefs::Open(file);
  Prefs::SetInt("BestScore", 1);
  reader.join();
  EXPECT_NE(written.find("\"BestScore\": 1"), std::string::npos) << written;
  EXPECT_TRUE(engine::Log::Entries().empty()) << "the write has failed, but it is told at the next save";

  Prefs::SetInt("BestScore", 2);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error, "Prefs: cannot save '" + file + "' (cannot write '" + tmp +
                                                         "': Invalid argument); the settings are kept in memory"));
  for (int i = 3; i <= 30; ++i) Prefs::SetInt("BestScore", i);
  Prefs::SetIntDeferred("SucceedLevelIndexKey", 7);
  Prefs::Flush();
  EXPECT_EQ(Prefs::FileWrites(), 30);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Info, "Prefs: '" + file + "' saved again."));
  EXPECT_EQ(engine::Log::Entries().size(), 2u);
  EXPECT_EQ(Read(file), "{\n  \"BestScore\": 30,\n  \"SucceedLevelIndexKey\": 7\n}\n");
  EXPECT_FALSE(fs::exists(tmp));
}

// A process that ends without Flush or Wait still gets its last save to the disk. The child is a
// fresh run of this test binary, so it has no writer thread of earlier tests; it finds the file
// through the environment because its own fixture folder has its own pid in the name.
TEST_F(PrefsTest, ProcessExitFinishesTheLastSave) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (!std::getenv("RR_PREFS_EXIT_FILE")) ::setenv("RR_PREFS_EXIT_FILE", file.c_str(), 1);
  std::string shared = std::getenv("RR_PREFS_EXIT_FILE");
  EXPECT_EXIT(
      {
        Prefs::Open(shared);
        Prefs::SetInt("SucceedLevelIndexKey", 12);
        Prefs::SetIntDeferred("BestScore", 99);
        Prefs::SetInt("SucceedLevelIndexKey", 13);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  Prefs::Open(shared);
  EXPECT_EQ(Prefs::GetInt("SucceedLevelIndexKey"), 13);
  EXPECT_EQ(Prefs::GetInt("BestScore"), 99);
  ::unsetenv("RR_PREFS_EXIT_FILE");
}
