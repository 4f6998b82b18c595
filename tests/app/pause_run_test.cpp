// Pause through the real game, headless: the on-screen control and the pause key stop game time
// until the key comes again, and the exit dialog holds the game while it is open.
#include "app_run.h"

using app_test::json;

namespace {
struct PauseRun : app_test::AppRun {
  std::vector<json> Play(const std::string& taps, const std::string& config = "{}") {
    std::ofstream(P("prefs.json")) << json{{"SucceedLevelIndexKey", 1}}.dump();  // level 2: no guide
    std::ofstream(P("taps.txt")) << taps;
    std::ofstream(P("plugins.json")) << config;
    auto r = Run("--headless --seed 3 --seconds 8 --taps " + P("taps.txt") + " --prefs " + P("prefs.json") +
                 " --plugin-config " + P("plugins.json") + " --trace " + P("trace.jsonl"));
    EXPECT_EQ(r.code, 0) << r.err;
    return Read(P("trace.jsonl"));
  }
};
}  // namespace

TEST_F(PauseRun, TheControlAndTheKeyStopGameTimeUntilTheKeyComesAgain) {
  auto trace = Play("0.5 down\n0.55 up\n1.0 click PauseButton\n2.0 down\n2.05 up\n3.0 pause\n");
  auto pauses = Of(trace, "pause"), resumes = Of(trace, "resume");
  ASSERT_EQ(pauses.size(), 1u);
  ASSERT_EQ(resumes.size(), 1u);
  EXPECT_EQ(pauses[0]["by"], "player");
  const double t = pauses[0]["t"];
  EXPECT_DOUBLE_EQ(resumes[0]["t"].get<double>(), t) << "no game time passes while paused";
  EXPECT_NEAR(resumes[0]["u"].get<double>(), 3.0, 0.02);
  // The press at 2 s went to the pause screen, not to the round: the ball still drops unhit.
  EXPECT_TRUE(Of(trace, "hit").empty());
  bool lost = false;
  for (auto& e : Of(trace, "state"))
    if (e["state"] == "Lose") {
      lost = true;
      EXPECT_GT(e["u"].get<double>() - e["t"].get<double>(), 1.9) << "the drop resumed where it stood";
    }
  EXPECT_TRUE(lost);
}

TEST_F(PauseRun, TheExitDialogHoldsTheGameWhileItIsOpen) {
  auto trace = Play("0.5 down\n0.55 up\n1.0 back\n1.1 back\n", R"({"exit": {"code": 10000}})");
  auto pauses = Of(trace, "pause"), resumes = Of(trace, "resume");
  ASSERT_EQ(pauses.size(), 1u);
  ASSERT_EQ(resumes.size(), 1u);
  EXPECT_EQ(pauses[0]["by"], "exit_dialog");
  EXPECT_EQ(resumes[0]["by"], "exit_dialog");
  EXPECT_GT(resumes[0]["frame"].get<int>(), pauses[0]["frame"].get<int>());
  EXPECT_DOUBLE_EQ(resumes[0]["t"].get<double>(), pauses[0]["t"].get<double>());
  EXPECT_TRUE(Of(trace, "quit").back()["reason"] == "seconds") << "staying keeps the game running";
}
