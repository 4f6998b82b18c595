// The analytics facade: progression events per level, score formatting, assertions, error reports.
#include "engine/sdk/analytics_sdk.h"
#include "essential/analytics.h"
#include "essential/framework.h"
#include "essential/level_manager.h"
#include "essential/score.h"
#include "spine_fixture.h"

using namespace morvik::essential;
using engine::sdk::AnalyticsSdk;
using spine_test::SpineFixture;

namespace {
// Runs the facade against the SDK's record of calls, so tests judge what was sent to it, not what
// the facade holds. Tests of the automatic events boot with a level manager and the analytics
// behaviour; those that call Analytics directly need only a plain Boot.
struct AnalyticsTest : SpineFixture {
  void BootWithManager(LevelMode mode) {
    Boot([mode](engine::Scene& s) { s.CreateRoot("lm")->AddComponent<LevelManager>()->_LevelMode = mode; });
    // The framework comes before the behaviour that is added to it, and the frame afterwards lets
    // both start before a test announces a state.
    Framework::CreateAtLoad();
    AnalyticsBehaviour::AddToFramework();
    Frames(1);
  }
  // Keeps each progression call's whole argument list as JSON text, so one comparison covers the
  // number, order and values of the events as well as left-out arguments.
  std::vector<std::string> Progressions() {
    std::vector<std::string> out;
    for (auto& c : AnalyticsSdk::Calls())
      if (c.call == "progression") out.push_back(c.args.dump());
    return out;
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    // The message is the second argument of an error call.
    for (auto& c : AnalyticsSdk::Calls())
      if (c.call == "error") out.push_back(c.args[1].get<std::string>());
    return out;
  }
};
}  // namespace

TEST_F(AnalyticsTest, OneStartAndOneEndEventPerLevelWithTheScoreAtTheEnd) {
  // With 2 stored as the last level passed, the first level played is 2 + 1, hence Level_3. The
  // win moves the next start on to Level_4.
  engine::Prefs::SetInt("SucceedLevelIndexKey", 2);
  BootWithManager(LevelMode::Procedural);
  auto& info = GameStateInfo::Singleton();
  info.Update(GameState::Restart);
  info.Update(GameState::Ready);
  Score::Singleton().SetValue(1234);
  info.Update(GameState::Win);
  info.Update(GameState::Restore);
  info.Update(GameState::Ready);
  // No score is set in the second level, and the expected 0 shows that the 1234 of the first does
  // not carry over.
  info.Update(GameState::Lose);
  EXPECT_EQ(Progressions(), (std::vector<std::string>{R"(["start","Progression0","Level_3"])",
                                                      R"(["complete","Progression0","Level_3",1234])",
                                                      R"(["start","Progression0","Level_4"])",
                                                      R"(["fail","Progression0","Level_4",0])"}));
}

TEST_F(AnalyticsTest, NoLevelModeLeavesTheLevelNameOut) {
  BootWithManager(LevelMode::NoLevel);
  // No start was announced, so the failure stands alone. The name is dropped from the list, not
  // sent as an empty string.
  GameStateInfo::Singleton().Update(GameState::Lose);
  EXPECT_EQ(Progressions(), (std::vector<std::string>{R"(["fail","Progression0",0])"}));
}

TEST_F(AnalyticsTest, ScoresAreRoundedHalfToEven) {
  struct Case {
    float raw;
    // When true, the score is multiplied by 100 and rounded: 0.125 gives 12.5 and then 12, 0.135
    // gives 13.5 and then 14. When false it passes unchanged.
    bool hundred;
    float formatted;
  } cases[] = {{0.125f, true, 12}, {0.135f, true, 14}, {7.5f, false, 7.5f}};
  for (auto c : cases) EXPECT_FLOAT_EQ(Analytics::FormatScore(c.raw, c.hundred), c.formatted) << c.raw;
  Boot();
  // FormatScore leaves 7.5 alone here, yet the SDK gets a whole number: 7.5 lies halfway and goes
  // to the even 8.
  Analytics::SendLevelCompletedEvent(false, "Level_1", 7.5f, false);
  EXPECT_EQ(Progressions().back(), R"(["complete","Progression0","Level_1",8])");
}

TEST_F(AnalyticsTest, BlankLevelNameFallsBackToTheActiveScene) {
  Boot();
  // Two spaces, not an empty string: whitespace alone counts as no name.
  Analytics::SendLevelStartedEvent(false, "  ");
  EXPECT_EQ(Progressions().back(), R"(["start","Progression0","Main"])");
}

TEST_F(AnalyticsTest, AssertionsReportOnlyWhenTheyFail) {
  Boot();
  Analytics::IsTrue(true);
  // The values differ by about 0.000005, which is within the tolerance; the 0.1 further down is
  // not.
  Analytics::AreApproximatelyEqual(1, 1.000005f);
  EXPECT_TRUE(Errors().empty());
  Analytics::IsTrue(false);
  Analytics::AreApproximatelyEqual(1, 1.1f);
  int x = 0;
  Analytics::IsNull(&x);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Analytics AssertionException: Assertion failure. Value was False. Expected: True.",
                          "Analytics AssertionException: Assertion failure. Values are not equal. Expected: 1 == 1.1.",
                          "Analytics AssertionException: Assertion failure. Value was not Null. Expected: Value was Null.",
                      }));
}

TEST_F(AnalyticsTest, GuardedHandlersReportAndSwallowFailures) {
  Boot();
  bool after = false;
  // The error ends the lambda before its last line, but Guarded does not let it out, so the test
  // goes on to inspect the report.
  Guarded([&] {
    engine::Ref<engine::Text> gone;
    gone->SetText("x");  // the engine's missing-reference error
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("MissingReferenceError"), std::string::npos);
  // The same failure goes to the engine log as well as to analytics.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "MissingReferenceError"));
}
