// Whole-application runs of the headless player: the start-up sequence in the trace, first and
// second launch, determinism, a corrupt prefs file, and command-line errors.
#include "app_run.h"

using app_test::json;
namespace fs = std::filesystem;

namespace {
using HeadlessRun = app_test::AppRun;
}  // namespace

// Plays a first launch in an empty folder and then a second with the settings it left. The trace
// is read once into a few variables that start at impossible values, so an event that never came
// fails the checks after the loop.
TEST_F(HeadlessRun, FirstLaunchAnnouncesStartupThenRestartAndStoresProgress) {
  ASSERT_EQ(Run("--headless --seconds 1 --prefs " + P("p.json") + " --trace " + P("t1.jsonl")).code, 0);
  auto trace = Read(P("t1.jsonl"));
  std::vector<std::string> states;
  double initialized_at = -1, restart_at = -1;
  int level = -100;
  bool stored_zero = false;
  for (auto& e : trace) {
    ASSERT_TRUE(e.contains("t") && e.contains("u") && e.contains("frame") && e.contains("ev")) << e;
    if (e["ev"] == "state") {
      states.push_back(e["state"]);
      if (e["state"] == "Initialized") initialized_at = e["t"];
      if (e["state"] == "Restart") restart_at = e["t"];
    }
    if (e["ev"] == "level") level = e["index"];
    if (e["ev"] == "prefs" && e["key"] == "SucceedLevelIndexKey" && e["value"] == 0) stored_zero = true;
  }
  // Guards the next check, which would read past the end of a shorter list.
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 3),
            (std::vector<std::string>{"Startup", "Initialized", "Restart"}));
  // Restart comes at least 0.02 s after Initialized; the 1e-6 allows for rounding in the times.
  EXPECT_GE(restart_at - initialized_at, 0.02 - 1e-6);
  EXPECT_EQ(level, 1);
  EXPECT_TRUE(stored_zero);
  EXPECT_EQ(trace.back()["ev"], "quit");

  // Second launch with the same prefs: no first-launch value is written.
  ASSERT_EQ(Run("--headless --seconds 1 --prefs " + P("p.json") + " --trace " + P("t2.jsonl")).code, 0);
  // Only this key is barred: the 0 stored by the first launch must be found and not set again.
  // Other settings may still change.
  for (auto& e : Read(P("t2.jsonl")))
    EXPECT_FALSE(e["ev"] == "prefs" && e["key"] == "SucceedLevelIndexKey") << e;
}

TEST_F(HeadlessRun, SameSeedAndInputGiveTheSameTrace) {
  std::ofstream(P("taps.txt")) << "0.5 down\n0.6 up\n1.0 down 100 200\n1.1 move 130 260\n1.2 up\n";
  for (const char* t : {"a.jsonl", "b.jsonl"}) {
    // The first run leaves its settings behind; without this the second would start from them and
    // its trace could differ for that reason alone.
    fs::remove(P("p.json"));
    ASSERT_EQ(Run("--headless --seconds 3 --seed 7 --taps " + P("taps.txt") + " --prefs " + P("p.json") +
                  " --trace " + P(t))
                  .code,
              0);
  }
  // Text gives an empty string for a missing file, so two absent traces would otherwise compare
  // equal.
  EXPECT_FALSE(Text(P("a.jsonl")).empty());
  // Compared byte for byte, so anything in the trace that varies between runs, such as the time of
  // day, would break this.
  EXPECT_EQ(Text(P("a.jsonl")), Text(P("b.jsonl")));
}

TEST_F(HeadlessRun, CorruptPrefsAreKeptAsideAndTheRunStartsFromDefaults) {
  // Valid JSON with one value of the wrong type. The good value 3 beside it must not be used
  // either: the run has to begin at level 1.
  std::ofstream(P("p.json")) << "{\"SucceedLevelIndexKey\": 3, \"BestScore\": \"lots\"}";
  ASSERT_EQ(Run("--headless --seconds 1 --prefs " + P("p.json") + " --trace " + P("t.jsonl")).code, 0);
  EXPECT_TRUE(fs::exists(P("p.json.corrupt")));
  EXPECT_NE(Text(P("p.json.corrupt")).find("lots"), std::string::npos) << "the old file is kept as it was";
  bool warned = false, level_one = false;
  for (auto& e : Read(P("t.jsonl"))) {
    if (e["ev"] == "log" && e["level"] == "warning" &&
        e["message"].get<std::string>().find("unreadable") != std::string::npos)
      warned = true;
    if (e["ev"] == "level" && e["index"] == 1) level_one = true;
  }
  EXPECT_TRUE(warned);
  EXPECT_TRUE(level_one) << "defaults: the first level";
}

TEST_F(HeadlessRun, BadCommandLinesAreClearErrorsWithExitCodeTwo) {
  std::ofstream(P("bad_taps.txt")) << "0.5 down\n0.7 jump\n";
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--headless --bogus", "unknown option '--bogus'"},
      {"--headless --seconds", "--seconds needs a value"},
      {"--headless --seconds soon", "--seconds needs a number"},
      {"--headless --screen 1080", "--screen needs WIDTHxHEIGHT"},
      {"--headless --seed -3", "--seed needs a non-negative integer"},
      {"--headless --taps " + P("bad_taps.txt"), ":2: unknown action 'jump'"},
      {"--headless --seconds 1 --audio-out " + P("no/such/folder.wav"), "cannot write the audio file"},
  };
  // An option with nothing after it and one with a bad value have different messages, so each case
  // checks its own text as well as the code.
  for (auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " said: " << r.err;
  }
  // Requests for information are not errors: both exit with 0.
  EXPECT_EQ(Run("--help").code, 0);
  EXPECT_EQ(Run("--version").code, 0);
}

// A headless run neither needs nor maps SDL or what SDL pulls in (X11, Wayland, ALSA, PulseAudio),
// nor any GL library: the dynamic loader lists every library it loads, before main and after.
TEST_F(HeadlessRun, LoadsNoWindowOrSoundLibrary) {
  // LD_DEBUG=libs makes the glibc loader log its library searches and loads to stderr. The
  // variable has to stand before the binary, where Run cannot put it, so the command is built
  // here.
  const std::string cmd = "env LD_DEBUG=libs " + std::string(RR_BINARY) + " --headless --seconds 0.5 --prefs " +
                          P("p.json") + " >/dev/null 2>" + P("ld.txt");
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << Text(P("ld.txt"));
  const std::string loaded = Text(P("ld.txt"));
  // Proves that the loader did log; with an empty log every search below would pass without
  // showing anything.
  ASSERT_NE(loaded.find("calling init"), std::string::npos) << "the loader's log: " << loaded.substr(0, 400);
  // These are name beginnings, so libGL also catches libGLX and libwayland catches
  // libwayland-client. The log also holds failed searches, so merely looking for one of them fails
  // the test.
  for (const char* lib : {"libSDL2", "libX11", "libwayland", "libasound", "libpulse", "libGL", "libEGL", "libepoxy"})
    EXPECT_EQ(loaded.find(lib), std::string::npos) << lib << " is loaded in a headless run";
}
