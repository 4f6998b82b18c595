// What the user hands the game on the command line and in files, checked before anything runs:
// a clear error and exit 2, nothing of the user's moved or overwritten; the settings file's
// recoveries; trace write failures; how often three levels write the settings file.
#include <sys/inotify.h>
#include <sys/stat.h>

#include "app_run.h"

using app_test::json;
namespace fs = std::filesystem;

namespace {
// Each test puts files in its own folder, runs the binary through a shell, and judges the run from
// outside: by its exit code, its stderr and the files left behind. The expected code tells when
// the trouble is found: 2 before the run starts, 1 when an output fails during or after it, and 0
// when only the settings are bad or unsaved and the game plays on. Run and Text come from AppRun;
// tests that need their own shell set-up, such as another environment or a file size limit, call
// std::system themselves.
struct CheckedInputs : app_test::AppRun {
  // Runs a one-second headless game with `args` and the test's own settings file.
  app_test::RunResult Headless(const std::string& args, const std::string& env = "") {
    // The fixed flags come first, so a case with its own --seconds gives the option a second time,
    // and the later bad value must still be refused.
    return Run(env + "--headless --seconds 1 " + args);
  }
  // Counts newlines, so a last line without one is not counted.
  static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};
}  // namespace

TEST_F(CheckedInputs, BadFlagsAndFilesAreOneShortErrorWithExitTwoAndNothingRuns) {
  fs::create_directories(P("folder"));
  std::ofstream(P("folder/keep.txt")) << "mine";
  // A link to the folder, so that --prefs is also tried with a path that is a directory only once
  // the link is followed.
  fs::create_symlink(P("folder"), P("link"));
  std::ofstream(P("hex.txt")) << "0x1 down\n";
  // 1e39 is an ordinary double but beyond the largest float, about 3.4e38, so it must be refused
  // rather than become infinity.
  std::ofstream(P("far.txt")) << "1 down 1e39 5\n";
  // 1081 is one past the default width of 1080; the case that uses this file sets an 800x600
  // screen, and the message must name that size instead.
  std::ofstream(P("off.txt")) << "1 down 1081 5\n";
  std::ofstream(P("long.txt")) << "1 down " << std::string(10 << 20, '9') << "\n";
  // 1e400 is past the largest double, about 1.8e308.
  std::ofstream(P("huge.json")) << R"({"ads": {"show_seconds": 1e400}})";
  // 2^64 - 1 fits an unsigned 64-bit integer but would turn into -1 if it were cut down to an int.
  std::ofstream(P("wrap.json")) << R"({"login": {"code": 18446744073709551615}})";
  // The length is given because a plain C string would end at the NUL: 2 characters, the NUL and
  // 13 more make 16. The NUL is therefore the third byte, the column the message must name.
  std::ofstream(P("nul.json")) << std::string("{}\0{\"colour\": 1}", 16);
  const std::string prefs = "--prefs " + P("p.json") + " ";
  struct Case {
    // `args` goes through the shell, so '' arrives as an empty argument and ' 5' keeps its leading
    // space. `says` is only a part of the expected message.
    std::string args, says;
  } cases[] = {
      {prefs + "--seconds 0x10", "--seconds needs a number of seconds >= 0, in decimal (got '0x10')"},
      {prefs + "--seconds ' 5'", "--seconds needs a number"},
      {prefs + "--seed 18446744073709551616", "--seed needs a non-negative integer"},
      {prefs + "--seed 0x10", "--seed needs a non-negative integer"},
      {prefs + "--levels 2000000", "--levels needs a count from 1 to 1000000 (got '2000000')"},
      {prefs + "--screen 0x10x20", "--screen needs WIDTHxHEIGHT"},
      {prefs + "--autoplay-miss 1e-400", "--autoplay-miss needs a probability"},
      {"--prefs ''", "--prefs needs a file name"},
      {prefs + "--trace ''", "--trace needs a file name"},
      {prefs + "--bogus" + std::string(5000, 'x'), "unknown option '--bogusxxx"},
      {prefs + "--taps " + P("folder"), "cannot read the taps file '" + P("folder") + "': it is a directory"},
      {prefs + "--taps /dev/zero", "it is not a regular file"},
      {prefs + "--taps " + P("hex.txt"), "hex.txt:1: the time must be a decimal number"},
      {prefs + "--taps " + P("far.txt"), "far.txt:1: the position must be two decimal numbers on the 1080x1920"},
      {prefs + "--screen 800x600 --taps " + P("off.txt"), "on the 800x600 screen"},
      {prefs + "--taps " + P("long.txt"), "long.txt:1:"},
      {prefs + "--plugin-config " + P("huge.json"), "a number is too large"},
      {prefs + "--plugin-config " + P("wrap.json"), "login.code must be an integer from -2147483648 to 2147483647"},
      {prefs + "--plugin-config " + P("nul.json"), "a NUL byte at line 1, column 3"},
      {prefs + "--plugin-config " + P("folder"), "it is a directory"},
      {"--prefs " + P("folder"), "cannot use '" + P("folder") + "' as the settings file: it is a directory"},
      {"--prefs " + P("link"), "it is a directory"},
      {"--prefs /dev/null", "it is not a regular file"},
      {prefs + "--trace " + P("no/such/folder/t.jsonl"), "cannot write the trace"},
      {prefs + "--trace " + P("folder"), "cannot write the trace"},
      {prefs + "--stats " + P("folder"), "cannot write the stats file '" + P("folder") + "': it is a directory"},
      {prefs + "--stats " + P("no/such/s.json"), "cannot write the stats file"},
  };
  for (auto& c : cases) {
    // A case that tests --trace keeps its own; the others get one in the test's folder, whose
    // absence afterwards shows that the run never began.
    bool traced = c.args.find("--trace ") != std::string::npos;
    auto r = Headless(traced ? c.args : c.args + " --trace " + P("t.jsonl"));
    EXPECT_EQ(r.code, 2) << c.args.substr(0, 200);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args.substr(0, 200) << " said: " << r.err;
    // One case passes an option name of over 5000 characters and another a taps line of 10 MiB, so
    // a message that echoed its input whole would fail here.
    EXPECT_LE(r.err.size(), 400u) << "a short message, not the input";
    EXPECT_LE(Lines(r.err), 2) << r.err;
    EXPECT_FALSE(fs::exists(P("t.jsonl"))) << "nothing ran: " << c.args.substr(0, 200);
    EXPECT_FALSE(fs::exists(P("p.json"))) << c.args.substr(0, 200);
  }
  // The folder was named as settings, taps, plugin config, trace and stats file in turn. It must
  // still be in place with its content, and not renamed with the suffix that unusable settings
  // files get.
  EXPECT_TRUE(fs::is_directory(P("folder")));
  EXPECT_TRUE(fs::exists(P("folder/keep.txt")));
  EXPECT_FALSE(fs::exists(P("folder.corrupt")));

}

TEST_F(CheckedInputs, WithNoFolderForTheSettingsTheGameSaysSoAndRunsNothing) {
  // The run starts inside the test's folder, so a data folder wrongly made from a relative path
  // would appear there, where the checks below look for it.
  const std::string cmd = "cd " + dir.string() + " && env -u HOME XDG_DATA_HOME=relative " + RR_BINARY +
                          " --headless --seconds 1 2>" + P("err.txt");
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(Text(P("err.txt")).find("neither XDG_DATA_HOME nor HOME"), std::string::npos) << Text(P("err.txt"));
  EXPECT_FALSE(fs::exists(P("relative"))) << "a relative XDG_DATA_HOME is ignored";
  // .local/share under HOME is the usual fallback; with HOME unset it must not be created in the
  // current folder either.
  EXPECT_FALSE(fs::exists(P(".local")));
}

TEST_F(CheckedInputs, SettingsThatDoNotFitAreSetAsideAndTheGameStartsFromDefaults) {
  // Four ways not to fit: 2^64 - 1, 2^32 - 1 (which would be -1 as a 32-bit int), a NUL after a
  // complete object, and a second object after the first. The third has an explicit length, 27 + 1
  // + 9 = 37, to keep what follows the NUL.
  const std::string bodies[] = {
      R"({"SucceedLevelIndexKey": 18446744073709551615})",
      R"({"SucceedLevelIndexKey": 4294967295})",
      std::string("{\"SucceedLevelIndexKey\": 5}\0 ignored?", 37),
      R"({"SucceedLevelIndexKey": 5} {"BestScore": 1})",
  };
  for (auto& body : bodies) {
    // Starts each body in an empty folder, so a .corrupt file or trace from the previous one
    // cannot satisfy the checks.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(P("p.json")) << body;
    auto r = Headless("--prefs " + P("p.json") + " --trace " + P("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << "one warning: " << r.err;
    EXPECT_NE(r.err.find("moved to '" + P("p.json.corrupt") + "'"), std::string::npos) << r.err;
    // Compares every byte, including those after the NUL, so the file must be moved and not
    // written anew from what was parsed.
    EXPECT_EQ(Text(P("p.json.corrupt")), body);
    auto levels = Of(Read(P("t.jsonl")), "level");
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0]["index"], 1) << "defaults";
    EXPECT_EQ(json::parse(Text(P("p.json")))["SucceedLevelIndexKey"], 0);
  }
}

TEST_F(CheckedInputs, ACorruptFileThatCannotBeMovedGivesOneWarningAndIsNeverWritten) {
  const std::string name = P(std::string(254 - 0, 'p'));  // "<name>.corrupt" and "<name>.tmp" are too long
  std::ofstream(name) << "{broken";
  // Playing two levels gives the game progress to save; even so there must be one warning and no
  // write over the broken file.
  auto r = Run("--headless --autoplay --levels 2 --prefs " + name);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("could not be moved aside"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("moved to"), std::string::npos) << r.err;
  EXPECT_EQ(Text(name), "{broken");
}

TEST_F(CheckedInputs, SettingsThatCannotBeSavedAreReportedOnce) {
  // File names are commonly limited to 255 bytes: 252 fits, but 252 + 4 for ".tmp" is 256, one too
  // many. The content is valid, so loading works and only saving fails.
  const std::string name = P(std::string(252, 'p'));  // readable, but "<name>.tmp" is too long
  std::ofstream(name) << R"({"SucceedLevelIndexKey": 2})";
  auto r = Run("--headless --autoplay --levels 3 --prefs " + name);
  EXPECT_EQ(r.code, 0);
  // Three levels bring several occasions to save, but the failure is told once.
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("cannot save"), std::string::npos) << r.err;
  EXPECT_EQ(Text(name), R"({"SucceedLevelIndexKey": 2})");
}

TEST_F(CheckedInputs, ATraceThatCannotBeWrittenStopsTheRunAndKeepsWholeLines) {
  // The file size limit makes writes fail part-way, as a full disk does.
  const std::string cmd = "trap '' XFSZ; ulimit -f 64; exec " + std::string(RR_BINARY) +
                          " --headless --autoplay --levels 50 --prefs " + P("p.json") + " --trace " + P("t.jsonl") +
                          " 2>" + P("err.txt");
  int status = std::system(("bash -c \"" + cmd + "\"").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = Text(P("err.txt"));
  EXPECT_NE(err.find("cannot write the trace '" + P("t.jsonl") + "': File too large; the run stopped at frame"),
            std::string::npos)
      << err;
  const std::string trace = Text(P("t.jsonl"));
  // Has to stop the test here: back() below is undefined on an empty string.
  ASSERT_FALSE(trace.empty());
  EXPECT_LE(trace.size(), 64u * 1024) << "ulimit -f 64: 64 KiB at most";
  EXPECT_EQ(trace.back(), '\n') << "no cut line";
  // Read parses each line and throws on one that is not whole JSON, so this covers the entire
  // file, not just its end.
  for (auto& e : Read(P("t.jsonl"))) EXPECT_TRUE(e.contains("ev"));
  EXPECT_LT(json::parse(Text(P("p.json")))["SucceedLevelIndexKey"].get<int>(), 50) << "the run stopped early";

  // /dev/full opens normally and fails each write with "no space left", so the error can only be
  // found by checking the writes.
  auto full = Run("--headless --seconds 5 --prefs " + P("p.json") + " --trace /dev/full");
  EXPECT_EQ(full.code, 1);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
}

TEST_F(CheckedInputs, AScreenshotOrStatsFileThatCannotBeWrittenFailsTheRun) {
  // Known before the run: an error, and a windowed run stops before it opens its window.
  auto shot = Run("--screenshot " + P("no/such/s.png") + " --prefs " + P("p.json"));
  EXPECT_EQ(shot.code, 2) << shot.err;
  EXPECT_NE(shot.err.find("cannot write the screenshot '" + P("no/such/s.png") + "'"), std::string::npos) << shot.err;
  EXPECT_FALSE(fs::exists(P("p.json")));
  // Found only when the figures are written at the end (a full disk): said, and exit 1.
  auto full = Run("--headless --seconds 1 --prefs " + P("p.json") + " --stats /dev/full");
  EXPECT_EQ(full.code, 1);
  EXPECT_NE(full.err.find("Cannot write the stats file '/dev/full'"), std::string::npos) << full.err;
}

TEST_F(CheckedInputs, ThreeLevelsWriteTheSettingsFileAHandfulOfTimes) {
  // Non-blocking, so the read loop below ends when the queue is empty instead of waiting for more
  // events.
  int fd = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(fd, 0);
  // A save ends with a rename onto the settings file, so each one shows up as a single move into
  // the folder. The watch must exist before the run, as earlier events are not queued.
  ASSERT_GE(inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO), 0);
  auto r = Run("--headless --autoplay --autoplay-miss 0.3 --levels 3 --seed 4 --prefs " + P("p.json") + " --trace " +
               P("t.jsonl"));
  ASSERT_EQ(r.code, 0) << r.err;
  int writes = 0;
  alignas(inotify_event) char buf[1 << 16];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      writes += e->len && std::string(e->name) == "p.json";
      // Events vary in size: a fixed header, then `len` bytes of padded name, so the step to the
      // next one must include both.
      p += sizeof(inotify_event) + e->len;
    }
  ::close(fd);
  auto trace = Read(P("t.jsonl"));
  int prefs_sets = static_cast<int>(Of(trace, "prefs").size()), ends = 0, best = 0;
  // A level ends in one of these two states, won or lost, so three levels give three ends whatever
  // the bot misses.
  for (auto& e : Of(trace, "state")) ends += e["state"] == "Accomplished" || e["state"] == "Over";
  for (auto& e : Of(trace, "score")) best = std::max(best, e["best"].get<int>());
  EXPECT_EQ(ends, 3);
  // The trace logs each setting as it changes, while the file is written less often; equal counts
  // would mean a write for every change.
  EXPECT_GT(prefs_sets, writes) << "the best score rises on many prizes";
  EXPECT_GE(writes, 1);
  // With three ends the limit is 2 + 2 * 3 = 8 writes.
  EXPECT_LE(writes, 2 + 2 * ends) << "first launch, then at most a couple per level";
  auto stored = json::parse(Text(P("p.json")));
  EXPECT_EQ(stored["BestScore"], best) << "the best score reached the file";
}
