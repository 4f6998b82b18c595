// Whole games played by the autoplay bot through the headless player, read from the trace.
#include <cmath>
#include <map>

#include "app_run.h"

using app_test::json;
namespace fs = std::filesystem;

namespace {
// Keeps only the exit code of Run, so the text the binary wrote to stderr doesn't reach these
// tests. SetUp empties the folder first, so a test's first run finds no p.json and starts as a
// first launch.
struct AutoplayRun : app_test::AppRun {
  int Headless(const std::string& args) { return AppRun::Run("--headless " + args).code; }
};
}  // namespace

TEST_F(AutoplayRun, TenLevelsAreWonInOrderWithProgressAnalyticsAndPercentages) {
  ASSERT_EQ(Headless("--autoplay --levels 10 --seed 7 --prefs " + P("p.json") + " --trace " + P("t.jsonl")), 0);
  auto trace = Read(P("t.jsonl"));
  std::vector<std::string> states;
  std::vector<int> progress, levels, starts, completes;
  std::map<int, int> analytics_starts, analytics_completes;
  int rounds = 0;
  for (auto& e : trace) {
    const std::string ev = e["ev"];
    if (ev == "state") states.push_back(e["state"]);
    if (ev == "level") levels.push_back(e["index"]);
    // Every write of this key is kept in order, so a repeated or skipped value would show up in
    // the comparison with 0 to 10 below.
    if (ev == "prefs" && e["key"] == "SucceedLevelIndexKey") progress.push_back(e["value"]);
    if (ev == "analytics" && e["call"] == "progression") {
      auto& a = e["args"];
      std::string name = a[2];
      // Cuts the six characters of "Level_" and parses the rest, so "Level_10" gives 10. A name
      // without digits there makes stoi throw, which fails the test.
      int n = std::stoi(name.substr(std::string("Level_").size()));
      if (a[0] == "start") ++analytics_starts[n];
      if (a[0] == "complete") ++analytics_completes[n];
      EXPECT_NE(a[0], "fail") << e;
    }
    if (ev == "round") {
      ++rounds;
      EXPECT_EQ(e["result"], "win") << e;
      double total = e["road_total"].get<double>() + e["platform_total"].get<double>();
      ASSERT_GT(total, 0) << e;
      // The division is done in float and only the result is widened. nearbyint then rounds halves
      // to the even number in the default rounding mode: 5 of 8 is 62.5 and gives 62, not 63.
      float ratio = static_cast<float>(e["raw"].get<int>()) / static_cast<float>(total) * 100.0f;
      EXPECT_EQ(e["percent"].get<int>(), static_cast<int>(std::nearbyint(static_cast<double>(ratio)))) << e;
    }
  }
  EXPECT_EQ(rounds, 10);
  // Eleven values for ten levels: the 0 is the first-launch value, and each win then stores the
  // number of the level just completed.
  EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Guards the indexing below. More than ten entries are allowed, and only the first ten are
  // compared.
  ASSERT_GE(levels.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(levels[static_cast<size_t>(n - 1)], n);
    // A level without an event is created here by the map with count 0, so a missing event fails
    // the check just as a doubled one does.
    EXPECT_EQ(analytics_starts[n], 1) << "level " << n;
    EXPECT_EQ(analytics_completes[n], 1) << "level " << n;
  }
  // Every level runs Restart -> Ready -> Playing -> Win -> Won -> Accomplished.
  std::vector<std::string> expected{"Startup", "Initialized"};
  for (int n = 0; n < 10; ++n)
    for (const char* s : {"Restart", "Ready", "Playing", "Win", "Won", "Accomplished"}) expected.push_back(s);
  // Two start-up states plus six for each of ten levels make 62. States after those are ignored,
  // and the size check keeps the iterator range valid.
  ASSERT_GE(states.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(AutoplayRun, SameSeedSameTrace) {
  for (const char* t : {"a.jsonl", "b.jsonl"}) {
    // The first run stores progress in this file. Left in place, it would start the second run at
    // a later level and the traces would differ.
    fs::remove(P("p.json"));
    ASSERT_EQ(Headless("--autoplay --autoplay-miss 0.3 --levels 4 --seed 11 --prefs " + P("p.json") + " --trace " + P(t)),
              0);
  }
  // Text returns an empty string for a file that can't be opened, so without this check two
  // missing traces would compare as equal.
  EXPECT_FALSE(Text(P("a.jsonl")).empty());
  EXPECT_TRUE(Text(P("a.jsonl")) == Text(P("b.jsonl")));
}

TEST_F(AutoplayRun, HalfTheSwingsMissedForThreeHundredLevelsAndEveryLevelEnds) {
  ASSERT_EQ(Headless("--autoplay --autoplay-miss 0.5 --levels 300 --seed 3 --prefs " + P("p.json") + " --trace " +
                P("t.jsonl")),
            0);
  int wins = 0, losses = 0, errors = 0;
  std::ifstream in(P("t.jsonl"));
  for (std::string line; std::getline(in, line);) {
    // Only round lines are parsed; the others get a plain text search. The patterns need the
    // trace's exact spelling: no spaces, and for log lines "level" directly after "ev".
    if (line.find("\"ev\":\"round\"") != std::string::npos) {
      auto e = json::parse(line);
      (e["result"] == "win" ? wins : losses)++;
    }
    if (line.find("\"ev\":\"log\",\"level\":\"error\"") != std::string::npos) ++errors;
  }
  // A lost round counts towards --levels just as a won one does, so 300 levels mean 300 finished
  // rounds.
  EXPECT_EQ(wins + losses, 300);
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
  EXPECT_EQ(errors, 0) << "caught failures were logged";
}

TEST_F(AutoplayRun, InterstitialsComeAtALevelStartEverySixtySecondsOfGameTimeAndPauseTheGame) {
  ASSERT_EQ(Headless("--autoplay --levels 12 --seed 5 --prefs " + P("p.json") + " --trace " + P("t.jsonl")), 0);
  auto trace = Read(P("t.jsonl"));
  // Starting from 0 makes the first ad obey the interval too: it must come after 60 s, and one
  // shown at 65 s allows the next only after 125 s.
  double last_shown = 0;
  int shown = 0;
  int64_t last_start_frame = -1;
  // Game time at which the open ad was shown, or -1 while none is open. The checks therefore also
  // fix the order of the trace: shown before the hub's pause, closed before its resume.
  double open_since = -1;
  for (auto& e : trace) {
    const std::string ev = e["ev"];
    if (ev == "state" && (e["state"] == "Restart" || e["state"] == "Restore")) last_start_frame = e["frame"];
    if (ev == "ad" && e["format"] == "interstitial" && e["action"] == "shown") {
      ++shown;
      // Offered at a level start; the plug-in reports it shown on the next frame.
      EXPECT_LE(e["frame"].get<int64_t>() - last_start_frame, 2) << e;
      EXPECT_GT(e["t"].get<double>(), last_shown + 60) << e;
      last_shown = e["t"];
      open_since = e["t"];
    }
    if (ev == "pause" && e["by"] == "hub") {
      EXPECT_GE(open_since, 0) << "the hub pauses only while an ad is open";
    }
    if (ev == "ad" && e["format"] == "interstitial" && e["action"] == "closed") {
      EXPECT_DOUBLE_EQ(e["t"].get<double>(), open_since) << "game time stands still while the ad is open";
      open_since = -1;
    }
    if (ev == "resume" && e["by"] == "hub") {
      EXPECT_LT(open_since, 0) << "resumed when the ad closed";
    }
  }
  // With two ads, at least one interval is measured from a real earlier ad and not just from the
  // start of the game.
  EXPECT_GE(shown, 2);
}
