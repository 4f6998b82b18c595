// Whole rounds of the real game through the headless player: a lost round on level 2 and its
// restart, and the first level's tap guide that holds the game until the next press.
#include <algorithm>

#include "app_run.h"

using app_test::json;

namespace {
struct Round : app_test::AppRun {
  // Plays `taps` (the script's lines) for `seconds` with `levelsDone` levels already completed.
  std::vector<json> Play(const std::string& taps, double seconds, int levelsDone) {
    if (levelsDone > 0) std::ofstream(P("prefs.json")) << json{{"SucceedLevelIndexKey", levelsDone}}.dump();
    std::ofstream(P("taps.txt")) << taps;
    auto r = Run("--headless --seed 3 --seconds " + std::to_string(seconds) + " --taps " + P("taps.txt") +
                 " --prefs " + P("prefs.json") + " --trace " + P("trace.jsonl"));
    EXPECT_EQ(r.code, 0) << r.err;
    return Read(P("trace.jsonl"));
  }
  static std::vector<std::string> States(const std::vector<json>& trace) {
    std::vector<std::string> out;
    for (auto& e : trace)
      if (e["ev"] == "state") out.push_back(e["state"]);
    return out;
  }
};
}  // namespace

TEST_F(Round, OneTapOnLevelTwoLosesThenRestartRestoresTheSameLevel) {
  // The press at 0.5 s starts the round; nobody swings, so the drop ends the round. The restart
  // control is clicked once the end screen is up.
  auto trace = Play("0.5 down\n0.55 up\n4.0 restart\n", 6, 1);

  EXPECT_EQ(States(trace), (std::vector<std::string>{"Startup", "Initialized", "Restart", "Ready", "Playing", "Lose",
                                                     "Lost", "Over", "Restore", "Ready"}));
  EXPECT_TRUE(Of(trace, "hit").empty());
  auto levels = Of(trace, "level");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0]["index"], 2);
  EXPECT_EQ(levels[1]["index"], 2) << "a lost level is played again";
  EXPECT_TRUE(Of(trace, "pause").empty()) << "no tap guide after the first level";

  auto rounds = Of(trace, "round");
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0]["level"], 2);
  EXPECT_EQ(rounds[0]["result"], "lose");

  // The ball drops from 5 units at 2.5 units per second: the loss comes 2 s after the start.
  double playing = -1, lose = -1;
  for (auto& e : trace) {
    if (e["ev"] == "state" && e["state"] == "Playing") playing = e["t"];
    if (e["ev"] == "state" && e["state"] == "Lose") lose = e["t"];
  }
  EXPECT_NEAR(lose - playing, 2.0, 0.05);
  for (auto& e : Of(trace, "prefs")) EXPECT_NE(e["key"], "SucceedLevelIndexKey") << "a loss stores no progress";
}

TEST_F(Round, FirstLevelOpensTheTapGuideDuringTheDropAndWaitsForThePress) {
  // Start at 0.5 s; the guide opens 70 % into the 2 s drop; the press at 5 s (unscaled) ends it.
  auto trace = Play("0.5 down\n0.55 up\n5.0 down\n5.05 up\n", 7, 0);

  auto pauses = Of(trace, "pause"), resumes = Of(trace, "resume");
  ASSERT_FALSE(pauses.empty());
  ASSERT_FALSE(resumes.empty());
  EXPECT_EQ(pauses[0]["by"], "guide");
  EXPECT_EQ(resumes[0]["by"], "guide");
  double playing = -1;
  for (auto& e : trace)
    if (e["ev"] == "state" && e["state"] == "Playing") playing = e["t"];
  const double pausedAt = pauses[0]["t"];
  EXPECT_NEAR(pausedAt - playing, 1.4, 0.05);
  EXPECT_NEAR(resumes[0]["u"].get<double>(), 5.0, 0.05);

  // Game time stands still from the pause to the press; only unscaled time runs.
  bool inPause = false;
  int eventsWhilePaused = 0;
  for (auto& e : trace) {
    if (e["ev"] == "pause") inPause = true;
    if (inPause) {
      EXPECT_DOUBLE_EQ(e["t"].get<double>(), pausedAt) << e;
      ++eventsWhilePaused;
    }
    if (e["ev"] == "resume") break;
  }
  EXPECT_GE(eventsWhilePaused, 3) << "pause, the press and resume";
  EXPECT_GT(resumes[0]["frame"].get<int>() - pauses[0]["frame"].get<int>(), 150);

  // The same press swings the first racket while the ball is still in its sight sphere.
  auto hits = Of(trace, "hit");
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0]["racket"], 0);
  EXPECT_GT(hits[0]["t"].get<double>(), pausedAt);
  auto states = States(trace);
  EXPECT_EQ(std::count(states.begin(), states.end(), "Lose"), 0) << "the guided swing hits";
}
