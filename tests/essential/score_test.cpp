// The score, the persisted best score and the displays that show them.
#include "essential/score.h"
#include "spine_fixture.h"

using namespace morvik::essential;
using spine_test::SpineFixture;

namespace {
// The scene creates the two texts but does not attach them to the score; each test registers the
// ones it needs.
struct ScoreTest : SpineFixture {
  engine::Text* shown = nullptr;
  engine::Text* best_shown = nullptr;
  void SetUp() override {
    SpineFixture::SetUp();
    Boot([this](engine::Scene& s) {
      shown = s.CreateRoot("score")->AddComponent<engine::Text>();
      best_shown = s.CreateRoot("best")->AddComponent<engine::Text>();
    });
  }
};
}  // namespace

TEST_F(ScoreTest, BestFollowsHigherValuesAndIsStoredOncePerRise) {
  // Stored before the test first touches the score, which makes 50 the best to beat.
  engine::Prefs::SetInt("BestScore", 50);
  auto& score = Score::Singleton();
  score.AddBestScoreText(best_shown);
  std::vector<int> writes;
  engine::Prefs::SetWriteListener([&](const std::string& k, int v) {
    if (k == "BestScore") writes.push_back(v);
  });
  // Equalling the best is not a new best; the value has to be higher.
  score.SetValue(50);
  EXPECT_FALSE(score.IsNewBest);
  // 40 changes nothing, 60 raises the best and is written once, and 55 lowers the value while the
  // best stays 60 and IsNewBest stays true.
  for (int v : {40, 60, 55}) score.SetValue(v);
  EXPECT_EQ(score.Best(), 60);
  EXPECT_EQ(score.Value(), 55);
  EXPECT_TRUE(score.IsNewBest);
  EXPECT_EQ(writes, (std::vector<int>{60}));
  EXPECT_EQ(best_shown->text(), "60");
}

TEST_F(ScoreTest, ReadyResetsValueAndNewBestButKeepsBest) {
  auto& score = Score::Singleton();
  score.AddScoreText(shown);
  score.AddScoreText(shown);  // registered once
  score.SetValue(12);
  EXPECT_EQ(engine::Prefs::GetInt("BestScore"), 12);
  // Announcing Ready is enough: the score resets itself and refreshes its text with no direct
  // call.
  GameStateInfo::Singleton().Update(GameState::Ready);
  EXPECT_EQ(score.Value(), 0);
  EXPECT_FALSE(score.IsNewBest);
  EXPECT_EQ(score.Best(), 12);
  EXPECT_EQ(shown->text(), "0");
}

TEST_F(ScoreTest, NegativeValuesShowAMinusAndNeverLowerBest) {
  auto& score = Score::Singleton();
  score.AddScoreText(shown);
  score.SetValue(-7);
  EXPECT_EQ(shown->text(), "-7");
  EXPECT_EQ(score.Best(), 0);
}

TEST_F(ScoreTest, ADestroyedDisplayStopsTheRefreshWithoutFailing) {
  auto& score = Score::Singleton();
  auto* gone = world.CreateNode("gone")->AddComponent<engine::Text>();
  // The doomed display is registered ahead of the live one, so the refresh meets it first. Only
  // the stored value and the absence of an exception are checked, not what the live display shows.
  score.AddScoreText(gone);
  score.AddScoreText(shown);
  world.Destroy(&gone->node());
  Frames(1);
  EXPECT_NO_THROW(score.SetValue(3));
  EXPECT_EQ(score.Value(), 3);
}
