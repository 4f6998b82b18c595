// Prize items: who collects them and when, what each books and shows, and the score popups
// that carry the number.
#include "course_fixture.h"
#include <cmath>

#include "engine/physics/body.h"
#include "engine/render/camera.h"
#include "engine/physics/collider.h"
#include "essential/framework.h"
#include "essential/score.h"
#include "game/prizes/prize_items.h"
#include "game/prizes/score_reward.h"
#include "game/course/asset_tree.h"
#include "game/course/flare.h"

using namespace morvik::game;
using morvik::essential::GameState;
using morvik::essential::Score;
using morvik::game::ScoreRewardTween;
using morvik::game::ScoreRewardBehaviour;
using course_test::CourseFixture;
using engine::Vector3;

namespace {
// Moves a ball through prizes hung on an arc node and checks the score, the trace lines and the
// popup that follow. BootPrizes sets up the templates, the arc and the ball, then waits for the
// popup pool to fill; prizes are added after that. Announce sets the game state, and Pass puts the
// ball on a prize and takes it away again. Popups come from the pool, hang under the arc while
// shown and go back when their animation ends. Other tests call the popup, scoring, colour and
// star functions without the ball.
engine::Template PopupTemplate(ScoreRewardTween::ScoreRewardMode mode = ScoreRewardTween::ScoreRewardMode::MoveY,
                               bool scale = true, bool retraction = true) {
  return {"ScoreReward", [=](engine::Node& n) {
            auto* popup = n.AddComponent<ScoreRewardBehaviour>();
            popup->ScoreText = n.AddComponent<engine::Text>();
            n.AddComponent<FlareLoader>();
            auto* tween = n.AddComponent<ScoreRewardTween>();
            tween->Mode = mode;
            tween->OffsetY = 1;
            tween->EnableScale = scale;
            tween->EnableRetraction = retraction;
          }};
}

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xc159db becomes 193, 89 and 219,
// each over 255. Label colours are compared with the result exactly, without a tolerance.
engine::Color Hex(int rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
          static_cast<float>(rgb & 0xff) / 255.f, 1};
}

struct PrizesTest : CourseFixture {
  AssetTree* tree = nullptr;
  engine::Node* arc = nullptr;
  engine::Node* ball = nullptr;
  engine::Node* ballCentre = nullptr;

  void BootPrizes(engine::Template popup = PopupTemplate()) {
    Boot([this, popup](engine::Scene& s) {
      tree = s.CreateRoot("AssetTree")->AddComponent<AssetTree>();
      tree->ScoreRewardTemplate = popup;
      tree->FlareTemplate = {"Flare", [](engine::Node& n) { n.AddComponent<Flare>(); }};
      arc = s.CreateRoot("Arc");
      arc->SetPosition({0, 5, 20});
      ball = s.CreateRoot("Ball");
      ball->SetLayer(Layer("Tennis"));
      // Kinematic, so the ball stays where a test puts it instead of falling or being pushed.
      ball->AddComponent<engine::Body>()->SetKinematic(true);
      ball->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
      // The ball has two colliders on separate layers: the outer one of radius 0.2 and this tiny
      // one in the middle. Rings react only to the middle, which lets a test switch it off and try
      // the outer one alone.
      ballCentre = ball->CreateChild("Centre");
      ballCentre->SetLayer(Layer("TennisCenter"));
      ballCentre->AddComponent<engine::SphereCollider>()->SetRadius(0.01f);
      Park();
    });
    Frames(4);  // the registry's first frame, then the popup pool fills
  }
  // Far below the arc at height 5, so a parked ball touches no prize.
  void Park() { ball->SetPosition({0, -50, 0}); }
  // Puts the ball at `at` for two frames (one physics step at least), then away again.
  void Pass(Vector3 at) {
    ball->SetPosition(at);
    Frames(2);
    Park();
    Frames(1);
  }
  // Hangs a prize on the arc with a trigger box. The position is relative to the arc at (0, 5,
  // 20), so tests pass the ball through the node's world position. The box goes on before the
  // prize component, so it is already there when the prize is added.
  template <class T>
  T* AddPrize(const char* name, Vector3 local) {
    auto* n = arc->CreateChild(name);
    n->SetLocalPosition(local);
    auto* box = n->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    return n->AddComponent<T>();
  }
  PrizeTorus* AddRing(Vector3 local) {
    auto* ring = AddPrize<PrizeTorus>("Ring", local);
    auto* box = ring->node().GetComponent<engine::BoxCollider>();
    box->SetSize({1.16f, 1.16f, 0.1f});  // a flat trigger across the ring's scoring disc
    // The box reaches 0.58 from the centre, the distance at which the ring's score has fallen to
    // its lowest.
    ring->Collider = box;
    return ring;
  }
  // The popup currently shown under the arc.
  ScoreRewardBehaviour* ShownPopup() const {
    // Gives the first popup found, or null when there is none. With several under the arc it need
    // not be the newest.
    for (auto* p : arc->GetComponentsInChildren<ScoreRewardBehaviour>()) return p;
    return nullptr;
  }
};
}  // namespace

TEST_F(PrizesTest, DiamondIsCollectedOnceAndOnlyWhilePlaying) {
  BootPrizes();
  auto* diamond = AddPrize<PrizeDiamond>("Diamond", {0, 0, 0});
  // A pass in these states must also leave the diamond unspent, since the same one is collected
  // below.
  for (GameState s : {GameState::Ready, GameState::Lose, GameState::Win}) {
    Announce(s);
    Pass(diamond->node().position());
    EXPECT_FALSE(diamond->IsTriggerEntered()) << morvik::essential::ToString(s);
  }
  EXPECT_EQ(Score::Singleton().Value(), 0);

  Announce(GameState::Playing);
  Pass(diamond->node().position());
  // The second pass must add nothing: the score stays at 10, with one prize line and one haptic
  // line in the trace.
  Pass(diamond->node().position());
  EXPECT_TRUE(diamond->IsTriggerEntered());
  EXPECT_EQ(Score::Singleton().Value(), 10) << "booked once";
  ASSERT_EQ(TraceOf("prize").size(), 1u);
  EXPECT_NE(TraceOf("prize")[0].find("\"kind\":\"Diamond\",\"score\":10"), std::string::npos);
  ASSERT_EQ(TraceOf("haptic").size(), 1u);
  EXPECT_NE(TraceOf("haptic")[0].find("MediumImpact"), std::string::npos);

  ScoreRewardBehaviour* popup = ShownPopup();
  ASSERT_NE(popup, nullptr) << "the popup travels with the arc";
  EXPECT_EQ(popup->ScoreText->text(), "+10");
  EXPECT_EQ(popup->ScoreText->color, Hex(0xc159db));

  Seconds(0.35);
  EXPECT_EQ(diamond->node().localScale(), Vector3(0, 0, 0));
  EXPECT_TRUE(diamond->node().activeSelf()) << "it stays, shrunk to nothing";
  // Undoes both effects of collecting: the scale is back at once, and the next pass books another
  // 10.
  diamond->ResetTriggerState();
  EXPECT_EQ(diamond->node().localScale(), Vector3(1, 1, 1));
  Pass(diamond->node().position());
  EXPECT_EQ(Score::Singleton().Value(), 20) << "collectable again after a reset";
}

TEST_F(PrizesTest, SpikedStarCostsTenPointsAndMayMakeTheScoreNegative) {
  BootPrizes();
  auto* star = AddPrize<PrizeMorningStar>("Star", {0, 0, 0});
  Announce(GameState::Playing);
  // Taken from a score of 0, so the result shows that the total is not held at zero.
  Pass(star->node().position());
  EXPECT_EQ(Score::Singleton().Value(), -10);
  ScoreRewardBehaviour* popup = ShownPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ScoreText->text(), "-10");
  EXPECT_EQ(popup->ScoreText->color, Hex(0x4E5371));
  EXPECT_NE(TraceOf("haptic").back().find("RigidImpact"), std::string::npos);
  EXPECT_NE(TraceOf("prize").back().find("\"kind\":\"MorningStar\",\"score\":-10"), std::string::npos);
}

TEST_F(PrizesTest, RingScoresByItsCentreInAnyStateAndOnlyForTheBallsCentre) {
  BootPrizes();
  // Ready on purpose: the diamond ignores the ball in this state, the ring does not.
  Announce(GameState::Ready);
  auto* centre = AddRing({0, 0, 0});
  // Five units further along z, so a pass through one ring cannot touch the other.
  auto* edge = AddRing({0, 0, 5});
  Pass(centre->node().position());
  EXPECT_TRUE(centre->IsTriggerEntered());
  EXPECT_EQ(Score::Singleton().Value(), 10);
  EXPECT_NE(TraceOf("prize").back().find("\"kind\":\"Torus\",\"score\":10"), std::string::npos);
  Frames(1);
  ASSERT_NE(ShownPopup(), nullptr);
  EXPECT_NE(ShownPopup()->node().GetComponent<FlareLoader>()->CurrentFlare(), nullptr) << "10 gets a flare";

  // The ball's outer collider alone does not collect a ring.
  ballCentre->SetActive(false);
  // The outer collider spans 0.09 to 0.49 from the ring's centre, inside the box's 0.58, so it
  // does overlap the trigger and is still ignored.
  Pass(edge->node().position() + Vector3(0.29f, 0, 0));
  EXPECT_FALSE(edge->IsTriggerEntered());
  ballCentre->SetActive(true);
  Pass(edge->node().position() + Vector3(0.29f, 0, 0));
  // 0.29 is half of 0.58, which is worth 5 on top of the first ring's 10.
  EXPECT_EQ(Score::Singleton().Value(), 15);
  EXPECT_NE(TraceOf("haptic").back().find("LightImpact"), std::string::npos);
}

TEST_F(PrizesTest, RingAndDiamondScoresRoundHalvesToEven) {
  // The scores fit 10 * (1 - distance / 0.58), rounded, and never below 1. At 0.029 that is 9.5,
  // which goes up to 10; at 0.087 it is 8.5, which goes down to 8. Beyond the ring's edge, as at
  // 3, the score stays 1.
  struct RingCase {
    float distance;
    int score;
  } rings[] = {{0, 10}, {0.029f, 10}, {0.087f, 8}, {0.29f, 5}, {0.5f, 1}, {0.58f, 1}, {3, 1}};
  for (const auto& c : rings) EXPECT_EQ(PrizeTorus::GetScore(c.distance), c.score) << c.distance;

  // Ten times the ratio, with halves going to the even number: 4.5 gives 4, 3.5 gives 4 and 2.5
  // gives 2. Unlike a ring, a diamond has no lowest score of 1, so 0.05 gives 0.
  struct DiamondCase {
    float ratio;
    int score;
  } diamonds[] = {{1, 10}, {0.9f, 9}, {0.45f, 4}, {0.35f, 4}, {0.25f, 2}, {0.05f, 0}};
  PrizeDiamond diamond;
  for (const auto& c : diamonds) {
    diamond.ScoreRatio = c.ratio;
    EXPECT_EQ(diamond.GetScore(), c.score) << c.ratio;
  }
}

TEST_F(PrizesTest, ColourHapticAndFlareFollowTheScore) {
  BootPrizes();
  // The ring cases 7 and 8 stand on either side of the step where colour, haptic and flare change
  // together. The spiked star has a colour and a haptic of its own.
  struct Case {
    PrizeTrajectoryType type;
    int score;
    int colour;
    const char* haptic;
    bool flare;
  } cases[] = {
      {PrizeTrajectoryType::Torus, 7, 0xfff0b2, "LightImpact", false},
      {PrizeTrajectoryType::Torus, 8, 0xc159db, "MediumImpact", true},
      {PrizeTrajectoryType::Diamond, 10, 0xc159db, "MediumImpact", true},
      {PrizeTrajectoryType::MorningStar, -10, 0x4E5371, "RigidImpact", false},
  };
  for (const auto& c : cases) {
    auto* target = arc->CreateChild("Target");
    // Called directly, so the score is chosen freely instead of following from where a ball
    // passes.
    PrizeUtility::ShowRewardScore(c.type, c.score, target);
    Frames(1);
    ScoreRewardBehaviour* popup = nullptr;
    for (auto* p : arc->GetComponentsInChildren<ScoreRewardBehaviour>()) popup = p;  // the newest
    ASSERT_NE(popup, nullptr) << c.score;
    EXPECT_EQ(popup->ScoreText->color, Hex(c.colour)) << c.score;
    EXPECT_NE(TraceOf("haptic").back().find(c.haptic), std::string::npos) << c.score;
    EXPECT_EQ(popup->node().GetComponent<FlareLoader>()->CurrentFlare() != nullptr, c.flare) << c.score;
    Seconds(1);  // the popup returns to its pool and lets its flare go
    world.Destroy(target);
  }
}

TEST_F(PrizesTest, PopupRisesGrowsShrinksAndReturnsToThePool) {
  BootPrizes();
  // Only the height is checked further down, because a popup also stands a little to one side of
  // the given point.
  ScoreRewardBehaviour* popup = ScoreRewardBehaviour::Show(5, Vector3(1, 2, 3), {0, 0, 0});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Score::Singleton().Value(), 0) << "the popup only shows; the prize books";
  EXPECT_EQ(popup->ScoreText->text(), "+5");
  EXPECT_EQ(popup->node().localScale(), Vector3(0, 0, 0)) << "grows in from nothing";
  Seconds(0.45);
  // Started at 2 and risen by the template's OffsetY of 1.
  EXPECT_NEAR(popup->node().position().y, 3, 1e-4);
  EXPECT_NEAR(popup->node().localScale().x, 1, 1e-4);
  // 0.85 s in all, just short of the 0.9 s a popup lasts; the next 0.1 s takes it past the end.
  Seconds(0.4);
  EXPECT_TRUE(popup->node().activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(popup->node().activeSelf()) << "back in the pool after 0.9 s";
  EXPECT_EQ(ScoreRewardBehaviour::Show(0, Vector3(0, 0, 0), {0, 0, 0}), popup) << "reused";
  // Zero carries no sign, whereas 5 is shown with a plus.
  EXPECT_EQ(popup->ScoreText->text(), "0");
}

TEST_F(PrizesTest, PopupWithoutAnyPhaseReturnsAtOnce) {
  // No move, no growth and no shrinking leaves no phase whose end could send the popup back, so it
  // has to return without one.
  BootPrizes(PopupTemplate(ScoreRewardTween::ScoreRewardMode::None, false, false));
  ScoreRewardBehaviour* popup = ScoreRewardBehaviour::Show(3, Vector3(0, 0, 0), {0, 0, 0});
  ASSERT_NE(popup, nullptr);
  Frames(1);
  EXPECT_FALSE(popup->node().activeSelf());
}

TEST_F(PrizesTest, APrizeScoredBeforeThePopupPoolExistsStillBooksItsScore) {
  engine::Node* target = nullptr;
  // No AssetTree and no pool are set up here, so Show has nothing to take a popup from: it returns
  // null and reports.
  Boot([&target](engine::Scene& s) { target = s.CreateRoot("Arc")->CreateChild("Target"); });
  EXPECT_EQ(ScoreRewardBehaviour::Show(-10, Vector3(0, 0, 0), {0, 0, 0}), nullptr);
  EXPECT_EQ(Score::Singleton().Value(), 0) << "a failed popup books nothing";
  // The booking does not depend on the popup: Show fails again inside this call, and the score
  // still changes.
  PrizeUtility::ShowRewardScore(PrizeTrajectoryType::MorningStar, -10, target);
  EXPECT_EQ(Score::Singleton().Value(), -10);
  EXPECT_EQ(Reports(), 2) << "each failed popup reported";
}

TEST_F(PrizesTest, ANewPoolReplacesTheOldHolderUnderTheFramework) {
  BootPrizes();
  auto* framework = morvik::essential::Framework::Singleton();
  // BootPrizes has already made a pool, so this is the second one. The old holder must go, leaving
  // a single ScoreRewards whose pool fills up to 3.
  ScoreRewardBehaviour::Init(PopupTemplate(), 3, 7);
  Frames(4);
  EXPECT_EQ(framework->node().GetComponentsInChildren<ScoreRewards>().size(), 1u);
  EXPECT_EQ(ScoreRewardBehaviour::Pool()->Count(), 3u);
}

TEST_F(PrizesTest, LabelColourFromHexStrings) {
  BootPrizes();
  engine::Text label;
  // The hash is optional, three digits are doubled, and a fourth pair is the alpha, where 80 is
  // 128 of 255. Text that cannot be read gives fully transparent black: "zz" follows a
  // half-transparent label, so the old colour is seen to be replaced.
  struct Case {
    const char* text;
    engine::Color colour;
  } cases[] = {{"c159db", Hex(0xc159db)},
               {"#c159db", Hex(0xc159db)},
               {"#fff", {1, 1, 1, 1}},
               {"#00000080", {0, 0, 0, 128 / 255.f}},
               {"zz", {0, 0, 0, 0}},
               {"", {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    morvik::game::ScoreTextEx::SetColor(&label, c.text);
    EXPECT_EQ(label.color, c.colour) << c.text;
  }
}

TEST_F(PrizesTest, StarIsKnockedAwayByTheBallOnly) {
  BootPrizes();
  auto* n = world.CreateNode("Star");
  n->SetPosition({0, 10, 0});
  auto* body = n->AddComponent<engine::Body>();
  // Without gravity the star hangs in place; being hit is what switches it on, so the flag checked
  // below tells that the star was knocked loose.
  body->SetUseGravity(false);
  n->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  auto* star = n->AddComponent<Star>();
  star->Rigid = body;
  Frames(2);
  // About 0.36 from the star's centre, less than the two radii, 0.3 and 0.2, together, so the
  // colliders overlap.
  ball->SetPosition({0.3f, 9.8f, 0});
  Frames(3);
  EXPECT_TRUE(star->IsTriggerEntered());
  EXPECT_TRUE(body->useGravity());

  engine::Vector3 pos;
  // Cell (4, 4) is the middle of the grid and each step is 0.125. Cell (0, 4) is four steps out,
  // 0.5, and still counts; the corner (0, 0) is about 0.71 out and is refused.
  EXPECT_TRUE(StarCircle::GetStarLocalPos(4, 4, 0.125f, pos));
  EXPECT_EQ(pos, Vector3(0, 0, 0));
  EXPECT_TRUE(StarCircle::GetStarLocalPos(0, 4, 0.125f, pos)) << "exactly on the circle";
  EXPECT_FALSE(StarCircle::GetStarLocalPos(0, 0, 0.125f, pos));
}

// Popups as the player sees them: successive ones stand on alternate sides of their prize, a newer
// popup that covers an older one on the screen sends the older one back to the pool, and a popup
// that rises into the score at the top leaves.
TEST_F(PrizesTest, PopupsTakeTurnsSidesAndGiveWayToNewerOnesAndToTheScore) {
  BootPrizes();
  auto* cam = world.CreateNode("MainCamera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  // At the height of the first popups and 20 units in front of them, which puts them in the middle
  // of the view.
  cam->SetPosition({0, 2, -10});

  ScoreRewardBehaviour* first = ScoreRewardBehaviour::Show(5, Vector3(0, 2, 10), {0, 0, 0});
  ScoreRewardBehaviour* second = ScoreRewardBehaviour::Show(6, Vector3(0, 2, 10), {0, 0, 0});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const float side = ScoreRewardBehaviour::cStagger;
  // One stands cStagger to the left and the other as far to the right, so they are twice that
  // apart.
  EXPECT_NEAR(std::fabs(first->node().position().x - second->node().position().x), 2 * side, 1e-4f);
  Seconds(0.3);  // both grown in, side by side: both stay
  EXPECT_TRUE(first->node().activeSelf());
  EXPECT_TRUE(second->node().activeSelf());

  // A third on the first one's side covers it: the first gives way, the others stay.
  ScoreRewardBehaviour* third = ScoreRewardBehaviour::Show(7, Vector3(0, 2, 10), {0, 0, 0});
  ASSERT_NE(third, nullptr);
  // The serial grows with each showing and tells which of two overlapping popups is the older.
  EXPECT_GT(third->ShownSerial(), second->ShownSerial());
  // The first popup is now only 0.5 s old, so it left because it was covered and not because its
  // 0.9 s were over.
  Seconds(0.2);
  EXPECT_FALSE(first->node().activeSelf());
  EXPECT_TRUE(second->node().activeSelf());
  EXPECT_TRUE(third->node().activeSelf());

  // High on the screen (where the score stands) a popup leaves at once.
  ScoreRewardBehaviour* high = ScoreRewardBehaviour::Show(8, Vector3(0, 14, 10), {0, 0, 0});
  // Again well short of 0.9 s. This popup is 12 units above the camera at a distance of 20, and
  // its height on the screen is what sends it back.
  Seconds(0.3);
  EXPECT_FALSE(high->node().activeSelf());
}
