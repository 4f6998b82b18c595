// The falling-ball mode through the real binary: the mode kept in the settings with its own
// progress, whole games played by the bot, the start held until a slide, and the win and loss
// rules read back from the trace.
#include "app_run.h"

using app_test::json;

namespace {
struct DropRun : app_test::AppRun {
  int Headless(const std::string& args) { return AppRun::Run("--headless " + args).code; }

  // The rounds of a trace with what happened in each: landings, obstacle touches.
  struct Round {
    json end;
    int landings = 0;
    std::vector<std::string> obstacles;
  };
  static std::vector<Round> Rounds(const std::vector<json>& trace) {
    std::vector<Round> out;
    Round current;
    for (auto& e : trace) {
      if (e["ev"] == "state" && e["state"] == "Ready") current = Round{};  // a landing after the end is not scored
      if (e["ev"] == "baffle") ++current.landings;
      if (e["ev"] == "obstacle") current.obstacles.push_back(e["kind"]);
      if (e["ev"] == "round") {
        current.end = e;
        out.push_back(current);
        current = Round{};
      }
    }
    return out;
  }

  // Every round's end follows the rules: a win scores its landings times the cube's multiple, a
  // loss follows an obstacle touch or a fall past the cubes; nothing is logged as an error.
  static void ExpectFairRounds(const std::vector<json>& trace) {
    for (const Round& r : Rounds(trace)) {
      const json& e = r.end;
      const int points = r.landings * 10;
      ASSERT_EQ(e["road_total"].get<int>() * 8, e["platform_total"].get<int>()) << e;
      if (e["result"] == "win") {
        EXPECT_TRUE(r.obstacles.empty()) << e;
        const int raw = e["raw"];
        if (points == 0) {  // every plank missed, the cube still reached
          EXPECT_EQ(raw, 0) << e;
          continue;
        }
        EXPECT_EQ(raw % points, 0) << e;
        EXPECT_GE(raw / points, 1) << e;
        EXPECT_LE(raw / points, 9) << e;
      } else {
        EXPECT_EQ(e["raw"].get<int>(), points) << e;
        EXPECT_LE(r.obstacles.size(), 1u) << e;
      }
    }
    for (auto& e : Of(trace, "log")) EXPECT_NE(e["level"], "error") << e;
  }
};
}  // namespace

TEST_F(DropRun, TheBotWinsMostOfTenLevelsKeepsDropProgressApartAndRepeatsItsTrace) {
  // A rally level first: its progress must survive the drop games.
  ASSERT_EQ(Headless("--autoplay --levels 1 --seed 5 --prefs " + P("p.json")), 0);
  for (const char* t : {"a.jsonl", "b.jsonl"}) {
    std::filesystem::copy_file(P("p.json"), P(std::string(t) + ".prefs"));
    ASSERT_EQ(Headless("--mode drop --autoplay --levels 10 --seed 5 --prefs " + P(std::string(t) + ".prefs") +
                       " --trace " + P(t)),
              0);
  }
  EXPECT_EQ(Text(P("a.jsonl")), Text(P("b.jsonl")));
  auto trace = Read(P("a.jsonl"));
  auto rounds = Rounds(trace);
  ASSERT_EQ(rounds.size(), 10u);
  int wins = 0;
  std::vector<int> progress;
  for (auto& r : rounds) wins += r.end["result"] == "win";
  EXPECT_GE(wins, 8);
  for (auto& e : Of(trace, "prefs")) {
    EXPECT_NE(e["key"], "SucceedLevelIndexKey") << "the rally's progress is left alone";
    EXPECT_NE(e["key"], "BestScore");
    if (e["key"] == "DropSucceedLevelIndexKey") progress.push_back(e["value"]);
  }
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), wins);
  ExpectFairRounds(trace);
  // While an ad stands the game still, the finger stays put: no press, no release.
  bool paused = false, sawPause = false;
  for (auto& e : trace) {
    if (e["ev"] == "pause") paused = sawPause = true;
    if (e["ev"] == "resume") paused = false;
    if (e["ev"] == "tap") EXPECT_FALSE(paused) << e;
  }
  EXPECT_TRUE(sawPause) << "an interstitial came up";
  const json prefs = json::parse(Text(P("a.jsonl.prefs")));
  EXPECT_EQ(prefs["GameMode"], 1);
  EXPECT_EQ(prefs["SucceedLevelIndexKey"], 1);
  EXPECT_EQ(prefs["DropSucceedLevelIndexKey"], wins);
  EXPECT_GT(prefs["DropBestScore"].get<int>(), 0);
}

TEST_F(DropRun, ThreeHundredLevelsWithHalfTheSlidesMisjudgedAllEndFairly) {
  auto r = Run("--headless --mode drop --autoplay --autoplay-miss 0.5 --levels 300 --seed 3 --prefs " + P("p.json") +
               " --trace " + P("t.jsonl"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto trace = Read(P("t.jsonl"));
  auto rounds = Rounds(trace);
  ASSERT_EQ(rounds.size(), 300u);
  int wins = 0, touched = 0;
  for (auto& round : rounds) {
    wins += round.end["result"] == "win";
    touched += !round.obstacles.empty();
  }
  EXPECT_GT(wins, 0);
  EXPECT_GT(touched, 0) << "misjudged slides meet the hazards";
  ExpectFairRounds(trace);
}

TEST_F(DropRun, TheLevelWaitsInReadyUntilTheFirstSlideAndTheStoredModeIsKept) {
  std::ofstream(P("none.txt")) << "# no input\n";
  ASSERT_EQ(Headless("--mode drop --seconds 6 --taps " + P("none.txt") + " --prefs " + P("p.json") + " --trace " +
                     P("idle.jsonl")),
            0);
  auto idle = Of(Read(P("idle.jsonl")), "state");
  ASSERT_FALSE(idle.empty());
  EXPECT_EQ(idle.back()["state"], "Ready");
  // No --mode: the stored mode is played; one press and a small slide start the level.
  std::ofstream(P("slide.txt")) << "2.0 down 540 900\n2.1 move 560 900\n2.2 up 560 900\n";
  ASSERT_EQ(Headless("--seconds 2.5 --taps " + P("slide.txt") + " --prefs " + P("p.json") + " --trace " +
                     P("slide.jsonl")),
            0);
  auto trace = Read(P("slide.jsonl"));
  std::vector<std::string> states;
  for (auto& e : Of(trace, "state")) states.push_back(e["state"]);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[states.size() - 2], "Ready");
  EXPECT_EQ(states.back(), "Playing");
  EXPECT_GE(Of(trace, "tap")[0]["t"].get<double>(), 1.99);
}

TEST_F(DropRun, AModeThatIsNoneOfTheTwoIsRefused) {
  auto r = Run("--headless --mode bowling --seconds 1 --prefs " + P("p.json"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--mode needs rally or drop"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(P("p.json")));
}

TEST_F(DropRun, TheModeControlOnTheStartScreenSwitchesToTheOtherModesLevel) {
  std::ofstream(P("click.txt")) << "1.0 click ModeButton\n";
  ASSERT_EQ(Headless("--seconds 2 --taps " + P("click.txt") + " --prefs " + P("p.json") + " --trace " + P("t.jsonl")), 0);
  auto trace = Read(P("t.jsonl"));
  std::vector<std::string> states;
  for (auto& e : Of(trace, "state")) states.push_back(e["state"]);
  const std::vector<std::string> tail{"Restart", "Ready", "Restore", "Ready"};
  ASSERT_GE(states.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(states.end() - 4, states.end()), tail) << "the press started nothing";
  const json prefs = json::parse(Text(P("p.json")));
  EXPECT_EQ(prefs["GameMode"], 1);
  EXPECT_EQ(prefs["SucceedLevelIndexKey"], 0);
}

TEST_F(DropRun, PlanksSlidOutFromUnderTheHeroLoseTheLevelOnTheSpikedFloor) {
  // Almost a screen's width to the right at once: every plank and cube leaves the hero's way.
  std::ofstream(P("away.txt")) << "1.0 down 20 900\n1.1 move 1060 900\n1.2 up 1060 900\n";
  ASSERT_EQ(Headless("--mode drop --seconds 9 --taps " + P("away.txt") + " --prefs " + P("p.json") + " --trace " +
                     P("t.jsonl")),
            0);
  auto trace = Read(P("t.jsonl"));
  EXPECT_TRUE(Of(trace, "baffle").empty());
  auto touched = Of(trace, "obstacle");
  ASSERT_EQ(touched.size(), 1u);
  EXPECT_EQ(touched[0]["kind"], "BottomSpikeTrap");
  auto rounds = Rounds(trace);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].end["result"], "lose");
  EXPECT_EQ(rounds[0].end["raw"], 0);
  std::vector<std::string> states;
  for (auto& e : Of(trace, "state")) states.push_back(e["state"]);
  const std::vector<std::string> tail{"Playing", "Lose", "Lost", "Over"};
  ASSERT_GE(states.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(states.end() - 4, states.end()), tail);
  ExpectFairRounds(trace);
}
