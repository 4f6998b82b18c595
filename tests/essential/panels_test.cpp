// Score and level panels: the running and final score texts, the level label, the star rating
// with its staged animations, and the tap guide that freezes the game until the next press.
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/render/text.h"
#include "engine/render/ui_image.h"
#include "essential/level_manager.h"
#include "essential/panels/accomplished_score_panel_behaviour.h"
#include "essential/panels/accomplished_star_rating_behaviour.h"
#include "essential/panels/level_text_behaviour.h"
#include "essential/panels/playing_score_panel_behaviour.h"
#include "essential/panels/tap_operation_guide_panel_behaviour.h"
#include "essential/score.h"
#include "spine_fixture.h"

using namespace morvik::essential;
using spine_test::SpineFixture;

namespace {
// BootStars builds the panel and keeps raw pointers to its images; the helpers then read fill and
// scale from those images directly, so the checks see what would be drawn. The pointers are filled
// in while the scene loads, so they can be used only after BootStars.
struct PanelsTest : SpineFixture {
  engine::Node* panel = nullptr;
  AccomplishedStarRatingBehaviour* rating = nullptr;
  std::vector<engine::Image*> stars;

  // A star rating panel of `n` stars, each below its own background node; starts disabled.
  void BootStars(int n) {
    Boot([this, n](engine::Scene& s) {
      panel = s.CreateRoot("Stars");
      // The panel is switched off before the component is added, so the rating does not start
      // until a test has set the score and activates the panel.
      panel->SetActive(false);
      rating = panel->AddComponent<AccomplishedStarRatingBehaviour>();
      for (int i = 0; i < n; ++i) {
        auto* star = panel->CreateChild("Background" + std::to_string(i))->CreateChild("Star")->AddComponent<engine::Image>();
        star->type = engine::Image::Type::Filled;
        star->fillAmount = 0;
        stars.push_back(star);
        // `stars` and RankingStars are filled in the same order, so index i means the same star in
        // the helpers and in the component.
        rating->RankingStars.emplace_back(star);
      }
    });
  }
  float Fill(int i) const { return stars[static_cast<std::size_t>(i)]->fillAmount; }
  // The background is the star's parent node; its x scale stands for the whole pop-in scale.
  float Background(int i) const { return stars[static_cast<std::size_t>(i)]->node().parent()->localScale().x; }
  std::vector<float> Fills() const {
    std::vector<float> out;
    for (auto* s : stars) out.push_back(s->fillAmount);
    return out;
  }
  // Down and Up are queued in separate frames, so the press is seen in one frame and the release
  // in the next.
  void Press() {
    engine::input::InputSystem::QueuePointer({engine::input::PointerEvent::Down, {100, 100}});
    Frames(1);
    engine::input::InputSystem::QueuePointer({engine::input::PointerEvent::Up, {100, 100}});
    Frames(1);
  }
};
}  // namespace

// Each of three stars covers a third of 100. A score of 50 gives 50 / 100 * 3 = 1.5 stars, handed
// out from the left as 1, 0.5, 0; a score of 20 gives 0.6 of the first star, and 120 is cut to
// three full stars.
TEST_F(PanelsTest, StarAmountsSpreadTheScoreOutOfAHundredCappedAtOnePerStar) {
  BootStars(3);
  struct Case {
    int score;
    std::vector<float> amounts;
  };
  const Case cases[] = {{50, {1, 0.5f, 0}}, {100, {1, 1, 1}}, {120, {1, 1, 1}}, {0, {0, 0, 0}}, {20, {0.6f, 0, 0}}};
  for (const Case& c : cases) {
    Score::Singleton().SetValue(c.score);
    auto got = rating->GetStarAmounts(3);
    ASSERT_EQ(got.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[static_cast<std::size_t>(i)], c.amounts[static_cast<std::size_t>(i)], 1e-5) << c.score;
  }
}

TEST_F(PanelsTest, StarsPopInAndFillOneAfterAnother) {
  BootStars(3);
  Score::Singleton().SetValue(50);
  panel->SetActive(true);
  EXPECT_EQ(Background(0), 0.f);
  // The waits add up from activation: 0.05 s here, then 0.25 s, 0.35 s and finally 1.85 s, each
  // chosen to fall just past or just before the start of one animation.
  Seconds(0.05);
  EXPECT_GT(Background(0), 0.f);
  EXPECT_EQ(Background(1), 0.f) << "the second background starts at 0.1 s";
  EXPECT_GT(Fill(0), 0.f);
  Seconds(0.2);
  EXPECT_GT(Background(2), 0.f);
  EXPECT_EQ(Fill(1), 0.f) << "the second star fills from 0.3 s";
  Seconds(0.1);
  EXPECT_GT(Fill(1), 0.f);
  Seconds(1.5);
  // The fills are compared exactly, so each animation has to land on its target amount and not
  // merely near it.
  EXPECT_EQ(Fills(), (std::vector<float>{1, 0.5f, 0}));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Background(i), 1, 1e-5);

  // Re-enabling starts again from empty stars.
  panel->SetActive(false);
  // The fills are emptied by the deactivation itself, before the panel is switched on again.
  EXPECT_EQ(Fills(), (std::vector<float>{0, 0, 0}));
  Score::Singleton().SetValue(100);
  panel->SetActive(true);
  EXPECT_EQ(Fills(), (std::vector<float>{0, 0, 0}));
  Seconds(2);
  EXPECT_EQ(Fills(), (std::vector<float>{1, 1, 1}));
}

TEST_F(PanelsTest, ScoreOfZeroShrinksTheBackgroundsAndFillsNothing) {
  BootStars(3);
  Score::Singleton().SetValue(0);
  panel->SetActive(true);
  // With a score of 0 the backgrounds begin at full size and shrink to 0, the reverse of the
  // pop-in, where they begin at 0 and grow to 1.
  EXPECT_EQ(Background(2), 1.f);
  Seconds(1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Background(i), 0, 1e-5);
  EXPECT_EQ(Fills(), (std::vector<float>{0, 0, 0}));
}

TEST_F(PanelsTest, ScoreAndLevelTextsShowTheirValues) {
  engine::Text *playing = nullptr, *accomplished = nullptr, *level = nullptr;
  engine::Node* end = nullptr;
  Boot([&](engine::Scene& s) {
    s.CreateRoot("LevelManager")->AddComponent<LevelManager>();
    auto* p = s.CreateRoot("Playing")->AddComponent<PlayingScorePanelBehaviour>();
    p->ScoreText = playing = p->node().AddComponent<engine::Text>();
    end = s.CreateRoot("End");
    // As this node is off while its components are added, its two texts are checked only after
    // activation, by which time the score is already 88.
    end->SetActive(false);
    auto* a = end->AddComponent<AccomplishedScorePanelBehaviour>();
    a->ScoreText = accomplished = end->AddComponent<engine::Text>();
    auto* l = end->AddComponent<LevelTextBehaviour>();
    l->LevelText = level = end->AddComponent<engine::Text>();
  });
  Frames(1);
  Score::Singleton().SetValue(7);
  // No frame runs between SetValue and this check, so the running score text has to be refreshed
  // by the score change itself.
  EXPECT_EQ(playing->text(), "7") << "the running score";
  Score::Singleton().SetValue(88);
  end->SetActive(true);
  EXPECT_EQ(accomplished->text(), "88");
  // No game state has been announced in this test, so the manager has not chosen a level and its
  // index is -1.
  EXPECT_EQ(level->text(), "-1") << "no level loaded yet";
}

TEST_F(PanelsTest, TapGuidePausesOnlyWhilePlayingAndOnePressEndsTheWait) {
  engine::Screen::SetSize(1080, 1920);
  engine::Node* overlay = nullptr;
  TapOperationGuidePanelBehaviour* guide = nullptr;
  Boot([&](engine::Scene& s) {
    engine::Node* root = s.CreateRoot("Level");
    engine::Node* n = root->CreateChild("Guide");
    overlay = n->CreateChild("Overlay");
    overlay->SetActive(false);
    guide = n->AddComponent<TapOperationGuidePanelBehaviour>();
    guide->ReadyCanvasTrans = overlay;
  });
  Frames(1);
  engine::Trace::CaptureInMemory(true);
  // In Ready the call is refused outright: no wait begins and the time scale stays at 1.
  GameStateInfo::Singleton().Update(GameState::Ready);
  guide->ShowAndPauseGame();
  EXPECT_FALSE(guide->IsWaiting());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);

  GameStateInfo::Singleton().Update(GameState::Playing);
  guide->ShowAndPauseGame();
  guide->ShowAndPauseGame();  // a second call while waiting changes nothing
  EXPECT_TRUE(guide->IsWaiting());
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // Thirty frames at time scale 0 show that the wait does not run out by itself; it takes a press
  // to end it.
  Frames(30);
  EXPECT_TRUE(guide->IsWaiting());

  Press();
  EXPECT_FALSE(guide->IsWaiting());
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.f) << "one press and the game runs again";
  // The tap component is there only for the wait and must be gone afterwards, so that a later
  // press cannot resume the game a second time.
  EXPECT_EQ(guide->node().GetComponent<TapBehaviour>(), nullptr);
  int pauses = 0, resumes = 0;
  for (auto& line : engine::Trace::Captured()) {
    // Each comparison adds 1 for a matching trace line and 0 otherwise. Three calls to
    // ShowAndPauseGame leave one pause, because the first came in Ready and the third came during
    // the wait.
    pauses += line.find("\"ev\":\"pause\",\"by\":\"guide\"") != std::string::npos;
    resumes += line.find("\"ev\":\"resume\",\"by\":\"guide\"") != std::string::npos;
  }
  engine::Trace::CaptureInMemory(false);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(resumes, 1);
}
