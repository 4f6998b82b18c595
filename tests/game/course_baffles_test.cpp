// The plank column of the falling-ball mode: placement below the previous plank, the landing
// relay from the model's collider up to the container, removal 0.2 s after a landing, and the
// container's start and slides.
#include <cmath>

#include "course_fixture.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "essential/input/slide_behaviour.h"
#include "game/course/baffles.h"
#include "game/rally/shared.h"

using namespace morvik::game;
using course_test::CourseFixture;
using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using engine::Vector3;

namespace {
// An angle above 180 is taken 360 lower, so 315 reads as -45 while 30 stays 30. The range checks
// need the sign, because it tells a plank leaning one way from a plank leaning the other.
float Tilt(const engine::Node& n) {
  float z = n.localEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

// `column` and `slide` stay null until BootColumn has run, so a test boots first and lays planks
// afterwards.
struct BaffleTest : CourseFixture {
  Baffles* column = nullptr;
  morvik::essential::SlideBehaviour* slide = nullptr;
  float half = 0;

  void SetUp() override {
    CourseFixture::SetUp();
    // The base fixture names layers 8 to 15, so 18 is still free. The name has to exist before
    // Plank looks the layer up for its collider.
    engine::Layers::SetName(18, "Baffle");
    engine::Screen::SetSize(1080, 1920);
    // Half the course width in world units, worked out from the screen size just set: 1080 / 1920
    // * 20 * 0.5 = 5.625.
    half = 1080.f / 1920.f * 20 * 0.5f;
  }

  // A plank with its model and collider, as the scene's template builds it (references are set
  // before the components wake).
  static Baffle* Plank(engine::Node& parent, const std::string& name) {
    engine::Template t{name, [](engine::Node& root) {
                         auto* baffle = root.AddComponent<Baffle>();
                         auto* model = root.CreateChild("Model");
                         auto* solid = model->CreateChild("Collision");
                         solid->SetLayer(Layer("Baffle"));
                         solid->AddComponent<engine::BoxCollider>()->SetSize({1, 0.25f, 1});
                         // The relay sits on the same node as the collider, below the model, and
                         // the model keeps a pointer to it. The test can therefore reach the
                         // contact handler through BaffleModel->Collision.
                         auto* relay = solid->AddComponent<BaffleModelCollision>();
                         auto* modelC = model->AddComponent<BaffleModel>();
                         modelC->Collision = relay;
                         baffle->BaffleModel = modelC;
                       }};
    return engine::Instantiate(t, &parent)->GetComponent<Baffle>();
  }

  void BootColumn(std::function<void(engine::Scene&)> more = nullptr) {
    Boot([this, more](engine::Scene& s) {
      s.CreateRoot("Shared")->AddComponent<Shared>();
      auto* n = s.CreateRoot("Baffles");
      slide = n->AddComponent<morvik::essential::SlideBehaviour>();
      column = n->AddComponent<Baffles>();
      column->SlideBehaviour = slide;
      if (more) more(s);
    });
    Frames(1);  // the course width is known from the first frame
  }

  // Planks are laid from the top down. Each one is placed from the plank before it, so Init has to
  // run in this order, and the first gets null for its predecessor. The result keeps that order,
  // so out[i - 1] is the plank that out[i] was placed from.
  std::vector<Baffle*> Lay(int count) {
    std::vector<Baffle*> out;
    Baffle* last = nullptr;
    for (int i = 0; i < count; ++i) {
      Baffle* b = Plank(column->node(), "Baffle" + std::to_string(i));
      b->Init(last, 0);
      column->Add(*b);
      out.push_back(last = b);
    }
    return out;
  }
};
}  // namespace

TEST_F(BaffleTest, EachPlankAlternatesItsPivotDropsTwoToFiveAndTiltsTowardsItsFreeEnd) {
  BootColumn();
  // Fixed seeds keep a random layout repeatable. Four seeds of 30 planks check the ranges on 120
  // planks.
  for (uint64_t seed : {1, 2, 3, 4}) {
    engine::Random::Seed(seed);
    auto planks = Lay(30);
    const Baffle& first = *planks[0];
    // The first pivot lies half a plank to its own side of the middle. With Scale 2 and a left
    // pivot it is at x = -1, and the model's offset of +1 brings the plank's centre back to 0
    // before the tilt.
    EXPECT_FLOAT_EQ(first.node().localPosition().x, first.Scale * (first.IsPivotLeft ? -0.5f : 0.5f));
    EXPECT_FLOAT_EQ(first.node().localPosition().y, -1);
    for (size_t i = 0; i < planks.size(); ++i) {
      const Baffle& b = *planks[i];
      SCOPED_TRACE("seed " + std::to_string(seed) + " plank " + std::to_string(i));
      EXPECT_GE(b.Scale, 1);
      EXPECT_LE(b.Scale, 3);
      const float tilt = Tilt(b.node());
      // A left pivot has its free end on the right, and a negative turn about z lowers that end; a
      // right pivot is the mirror image. The size of the tilt runs from 0.1 to 45 degrees, with
      // 0.001 allowed for rounding.
      if (b.IsPivotLeft) {
        EXPECT_GE(tilt, -45.001f);
        EXPECT_LE(tilt, -0.099f);
      } else {
        EXPECT_GE(tilt, 0.099f);
        EXPECT_LE(tilt, 45.001f);
      }
      // The model reaches from the pivot towards the free end, `Scale` wide.
      const engine::Node& model = b.BaffleModel->node();
      EXPECT_FLOAT_EQ(model.localPosition().x, b.Scale * (b.IsPivotLeft ? 0.5f : -0.5f));
      EXPECT_FLOAT_EQ(model.localScale().x, b.Scale);
      if (i == 0) continue;
      const Baffle& prev = *planks[i - 1];
      EXPECT_NE(b.IsPivotLeft, prev.IsPivotLeft);
      const float x = b.node().localPosition().x;
      // The side is chosen by the previous plank: below a left pivot the next one lies between the
      // middle and the right edge, 0 to 5.625, and below a right pivot between the left edge and
      // the middle.
      if (prev.IsPivotLeft) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, half);
      } else {
        EXPECT_GE(x, -half);
        EXPECT_LE(x, 0);
      }
      const float gap = prev.node().position().y - b.node().position().y;
      EXPECT_GE(gap, 2 - 1e-4f);
      EXPECT_LE(gap, 5 + 1e-4f);
    }
    for (Baffle* b : planks) world.Destroy(&b->node());
    // Emptied by hand before the frame runs, so that neither that frame nor the next seed's planks
    // meet entries from this round.
    column->mBaffles.clear();
    Frames(1);
  }
}

TEST_F(BaffleTest, APlankWithHeightWidensTheGapBelowIt) {
  BootColumn();
  // The upper plank's height raises both ends of the usual 2 to 5 range where it exceeds them.
  // Height 3 lifts the lower end to 3, and height 6 passes both ends, which leaves a gap of
  // exactly 6.
  struct Case {
    float height, lo, hi;
  } cases[] = {{0, 2, 5}, {3, 3, 5}, {6, 6, 6}};
  for (const Case& c : cases) {
    Baffle* top = Plank(column->node(), "Top");
    top->Init(nullptr, 0);
    // Set after the upper plank's own Init, since what is measured is how the plank below reads
    // it.
    top->Height = c.height;
    for (int k = 0; k < 40; ++k) {
      Baffle* below = Plank(column->node(), "Below");
      below->Init(top, 0);
      const float gap = top->node().position().y - below->node().position().y;
      EXPECT_GE(gap, c.lo - 1e-4f) << "height " << c.height;
      EXPECT_LE(gap, c.hi + 1e-4f) << "height " << c.height;
      world.Destroy(&below->node());
    }
    world.Destroy(&top->node());
    Frames(1);
  }
}

TEST_F(BaffleTest, OnlyTheHerosFirstContactCountsAndThePlankGoesAwayAfterAFifthOfASecond) {
  engine::Body* heroBody = nullptr;
  engine::Body* stoneBody = nullptr;
  BootColumn();
  engine::Random::Seed(3);
  auto planks = Lay(2);
  // A ball on the hero's layer above the first plank, a stone on another layer above the second.
  auto drop = [&](const char* name, const char* layer, const Baffle& over) {
    auto* n = engine::World::Current().activeScene()->CreateRoot(name);
    n->SetLayer(Layer(layer));
    // One unit above the model's centre, so the ball falls onto this plank within the two seconds
    // the loop below allows.
    n->SetPosition(over.BaffleModel->node().position() + Vector3{0, 1, 0});
    n->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    return n->AddComponent<engine::Body>();
  };
  heroBody = drop("Hero", "Hero", *planks[0]);
  stoneBody = drop("Stone", "Road", *planks[1]);
  (void)stoneBody;
  std::vector<int> entered;
  // Both planks are watched, so a landing wrongly counted for the stone would show up as index 1
  // in `entered`.
  for (int i = 0; i < 2; ++i)
    planks[static_cast<size_t>(i)]->HeroEntered.Subscribe(engine::BindFn<Baffle*>(
        &entered, "count" + std::to_string(i), [&entered, column = column](Baffle* b) { entered.push_back(column->IndexOf(b)); }));
  double landed = -1;
  // Stops at the frame of the first landing, so the waits further down are measured from it.
  // Without a landing it gives up after 120 frames and the next assertion fails.
  for (int f = 0; f < 120 && landed < 0; ++f) {
    Frames(1);
    if (!entered.empty()) landed = f;
  }
  ASSERT_EQ(entered, std::vector<int>{0});
  EXPECT_EQ(column->Working(), planks[0]);
  ASSERT_EQ(TraceOf("baffle").size(), 1u);
  EXPECT_NE(TraceOf("baffle")[0].find("\"index\":0"), std::string::npos);
  // A second contact with the same model raises nothing.
  engine::Collision again;
  again.collider = heroBody->node().GetComponent<engine::SphereCollider>();
  planks[0]->BaffleModel->Collision->OnCollisionEnter(again);
  EXPECT_EQ(entered.size(), 1u);
  // Still there 0.15 s after the landing; deactivated, not destroyed, by 0.25 s.
  Seconds(0.15 - 1.0 / 60);
  EXPECT_TRUE(planks[0]->node().activeSelf());
  Seconds(0.1);
  ASSERT_TRUE(engine::Ref<Baffle>(planks[0]));
  EXPECT_FALSE(planks[0]->node().activeSelf());
  EXPECT_TRUE(planks[1]->node().activeSelf()) << "the stone is not the hero";
  EXPECT_EQ(Reports(), 0);
}

TEST_F(BaffleTest, TheColumnIsReadyTenFramesOnStartsOnASlideAndSlidesOnlyWhilePlaying) {
  BootColumn();
  Announce(GameState::Restart);
  Frames(8);
  EXPECT_EQ(GameStateInfo::Singleton().State(), GameState::Restart);
  // Eight frames after Restart the state has not changed, and after eleven it has, which brackets
  // the ten-frame wait.
  Frames(3);
  EXPECT_EQ(GameStateInfo::Singleton().State(), GameState::Ready);
  // Sideways before the first slide starts: nothing moves.
  column->OnHorizontalSliding(0.1f);
  EXPECT_FLOAT_EQ(column->node().position().x, 0);
  column->OnSlidStarted();
  EXPECT_EQ(GameStateInfo::Singleton().State(), GameState::Playing);
  column->OnHorizontalSliding(0.1f);
  column->OnVerticalSliding(0.5f);
  // A slide of 0.1 moves the column by 2, which is 20 units for a full slide of 1. The vertical
  // slide leaves the height at 0.
  EXPECT_NEAR(column->node().position().x, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(column->node().position().y, 0);
  for (GameState end : {GameState::Lose, GameState::Win}) {
    Announce(end);
    // Had this slide counted, x would have gone from 2 to 2 - 0.3 * 20 = -4.
    column->OnHorizontalSliding(-0.3f);
    EXPECT_NEAR(column->node().position().x, 2.0f, 1e-5f);
  }
}

TEST_F(BaffleTest, APlankWithoutAModelIsLaidAndReportsThatItCannotLetGoWhenDestroyed) {
  BootColumn();
  auto* n = column->node().CreateChild("Bare");
  auto* bare = n->AddComponent<Baffle>();
  bare->Init(nullptr, 0);
  EXPECT_FLOAT_EQ(n->localPosition().y, -1);
  // Init places a plank without needing its model. The missing model matters at destruction, which
  // raises one report by the end of the next frame.
  world.Destroy(n);
  Frames(1);
  EXPECT_EQ(Reports(), 1);
}
