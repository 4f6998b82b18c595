// Prize arcs: how many per stretch and of which kind by level, where they start, how their
// prizes are laid (and dented on concave arcs), and pulling far prizes back.
#include <cmath>
#include <map>

#include "course_fixture.h"
#include "engine/core/random.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"
#include "essential/level_manager.h"
#include "game/course/jump_platforms.h"
#include "game/course/relative_motion.h"
#include "game/prizes/prize_items.h"
#include "game/prizes/prize_trajectory.h"
#include "game/rally/racket.h"
#include "game/rally/shared.h"
#include "game/rally/sight.h"
#include "game/course/asset_tree.h"

using namespace morvik::game;
using course_test::CourseFixture;
using engine::Vector3;
using T = PrizeTrajectoryType;

namespace {
// The prize class is a type parameter, so a test can later tell by dynamic_cast which kind was
// laid.
template <class P>
engine::Template PrizeTemplate(const char* name) {
  return {name, [](engine::Node& n) {
            n.AddComponent<engine::SphereCollider>()->SetTrigger(true);
            n.AddComponent<P>();
          }};
}

// The behaviour is handed to the PrizeTrajectory by hand, because a template built in code has no
// scene data to fill that field.
engine::Template ArcTemplate() {
  return {"PrizeTrajectory", [](engine::Node& n) {
            n.AddComponent<engine::Curve>();
            n.AddComponent<engine::CurveMath>();
            auto* behaviour = n.AddComponent<morvik::kit::TrajectoryBehaviour>();
            n.AddComponent<PrizeTrajectory>()->TrajectoryBehaviour = behaviour;
          }};
}

// The pointers stay null until BootLevel has loaded the level scene and BuildLevel has filled
// them, so a test must boot a level before it calls Stretch or LaidArc.
struct ArcsTest : CourseFixture {
  AssetTree* tree = nullptr;
  PrizeTrajectorys* factory = nullptr;
  Racket *first = nullptr, *second = nullptr;
  engine::Node* frame = nullptr;

  // Level `level` of a procedural run: a start scene with the level manager, then the level scene.
  void BootLevel(int level) {
    // The fixed seed makes the random choice of arcs repeat from run to run, which the tests that
    // count arc kinds rely on.
    engine::Random::Seed(5);
    // The stored index is one less than the level wanted: level 3 is stored as 2, and the
    // assertion at the end of BootLevel confirms that the manager reads it back as 3.
    engine::Prefs::SetInt("SucceedLevelIndexKey", level - 1);
    world.SetSceneList({{"Main",
                         [](engine::Scene& s) {
                           s.CreateRoot("LevelManager")->AddComponent<morvik::essential::LevelManager>()->_LevelMode =
                               morvik::essential::LevelMode::Procedural;
                         }},
                        {"Level", [this](engine::Scene& s) { BuildLevel(s); }}});
    world.Boot(0);
    // The level manager gets a frame to start before Restart is announced, since it is the one
    // that answers by loading the level scene.
    Frames(1);
    Announce(morvik::essential::GameState::Restart);
    Frames(2);
    ASSERT_EQ(morvik::essential::LevelManager::Singleton()->LevelIndex(), level);
  }
  void BuildLevel(engine::Scene& s) {
    tree = s.CreateRoot("AssetTree")->AddComponent<AssetTree>();
    tree->PrizeTrajectoryTemplate = ArcTemplate();
    // The order matters: ring, diamond, spiked star. The missing template test cuts the list to
    // two entries to lose exactly the star.
    tree->PrizeTemplates = {PrizeTemplate<PrizeTorus>("Ring"), PrizeTemplate<PrizeDiamond>("Diamond"),
                            PrizeTemplate<PrizeMorningStar>("Star")};
    tree->JumpSphereTemplate = {"JumpSphere", [](engine::Node& n) { n.AddComponent<JumpSphere>(); }};
    s.CreateRoot("Shared")->AddComponent<Shared>();
    frame = s.CreateRoot("Moving");
    frame->AddComponent<RelativeMotion>();
    factory = s.CreateRoot("PrizeTrajectorys")->AddComponent<PrizeTrajectorys>();
    first = MakeRacket(s, 0);
    second = MakeRacket(s, 15);
  }
  static Racket* MakeRacket(engine::Scene& s, float z) {
    auto* n = s.CreateRoot("Racket");
    n->SetPosition({0, 0, z});
    // The y scale of 2 also lifts the sight, whose local height of 1 becomes 2 in the world.
    n->SetLocalScale({1, 2, 1});  // sight range radius 2 × 0.83
    auto* racket = n->AddComponent<Racket>();
    auto* sight = n->CreateChild("Sight");
    sight->SetLocalPosition({0, 1, 0});  // world y 2
    racket->sight = sight->AddComponent<Sight>();
    return racket;
  }
  // The second sight's node is both the end of the arcs and their parent, so the arcs follow that
  // racket when it moves.
  PrizeTrajectoryList Stretch() { return factory->CreateTrajectory(first, &second->sight->node()); }
  // An arc of `type` from the first racket's sight to the second's, laid out in full.
  PrizeTrajectory* LaidArc(T type, float ratio = 0) {
    engine::Node* n = engine::Instantiate(tree->PrizeTrajectoryTemplate, nullptr);
    auto* arc = n->GetComponent<PrizeTrajectory>();
    // Init goes straight to the arc and skips the factory, so a test gets the kind it asks for
    // whatever the level would offer.
    arc->Init(first->sight->node().position(), second->sight->node().position(), type, ratio);
    // This outlasts the 0.1 s delay before laying. After it one prize comes per frame, so as many
    // frames as there are prizes, plus one to spare, complete the arc.
    Seconds(0.2);
    Frames(PrizeTrajectory::GetPrizeCount(arc->CurveMath()) + 1);
    return arc;
  }
  // Prizes are held as plain components, so a cast across to IPrize is needed to read the
  // distance. The result is not checked, so the prize must implement IPrize.
  static float Distance(engine::Component* prize) { return dynamic_cast<IPrize*>(prize)->Distance(); }
};
}  // namespace

TEST_F(ArcsTest, LevelOneHasOneRingArcPerStretch) {
  BootLevel(1);
  // One stretch would prove little where the kind may be drawn at random, so the draw is repeated.
  for (int i = 0; i < 20; ++i) {
    PrizeTrajectoryList arcs = Stretch();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0]->PrizeType, T::Torus);
  }
}

TEST_F(ArcsTest, LevelThreeHasOneRingArcOrADiamondAndAStarArcNeverAConcaveOne) {
  BootLevel(3);
  std::map<std::size_t, int> counts;
  for (int i = 0; i < 60; ++i) {
    PrizeTrajectoryList arcs = Stretch();
    ++counts[arcs.size()];
    if (arcs.size() == 1) {
      EXPECT_EQ(arcs[0]->PrizeType, T::Torus);
    } else {
      ASSERT_EQ(arcs.size(), 2u);
      // Either kind may take the lower place, but the second arc must start at least 0.6 above the
      // first.
      EXPECT_TRUE((arcs[0]->PrizeType == T::Diamond && arcs[1]->PrizeType == T::MorningStar) ||
                  (arcs[0]->PrizeType == T::MorningStar && arcs[1]->PrizeType == T::Diamond));
      EXPECT_GE(arcs[1]->node().position().y - arcs[0]->node().position().y, 0.6f - 1e-5f);
    }
  }
  // The bounds are loose on purpose: of 60 stretches both outcomes must turn up more than 10
  // times, without fixing the exact odds.
  EXPECT_GT(counts[1], 10);
  EXPECT_GT(counts[2], 10);
}

TEST_F(ArcsTest, LevelFourOnOffersConcaveArcs) {
  BootLevel(5);
  std::map<T, int> kinds;
  for (int i = 0; i < 60; ++i) {
    PrizeTrajectoryList arcs = Stretch();
    // Only stretches with a single arc are counted, as pairs say nothing about the choice between
    // ring and concave.
    if (arcs.size() == 1) ++kinds[arcs[0]->PrizeType];
  }
  EXPECT_GT(kinds[T::Concave], 5);
  EXPECT_GT(kinds[T::Torus], 5);
}

TEST_F(ArcsTest, ArcsStartInTheirBandOfTheSightAndFollowTheEndRacket) {
  BootLevel(3);
  const float r = first->GetSightRangeRadius();
  for (int i = 0; i < 30; ++i) {
    PrizeTrajectoryList arcs = Stretch();
    for (std::size_t k = 0; k < arcs.size(); ++k) {
      PrizeTrajectory& arc = *arcs[k];
      const float y = arc.node().position().y;
      // The sight's height range is shared equally among the arcs. With r = 1.66 a single arc may
      // start from 0.34 to 3.66, while the first of two has only 0.34 to 2.
      const float band = 2 * r / static_cast<float>(arcs.size());
      const float low = 2 - r + static_cast<float>(k) * band;
      // Only the first arc is held to its band, because a later one may have been pushed up to
      // keep its gap.
      if (k == 0) {
        EXPECT_TRUE(y >= low - 1e-5f && y <= low + band + 1e-5f) << y;
      }
      const float ratio = Racket::GetDeviationRatio(first, arc.node().position());
      // The height follows from where the arc starts in the first sight: a ratio of 0 gives 5, and
      // 0.5 gives 6.
      EXPECT_NEAR(arc.Height, 5 + 2 * ratio, 1e-4);
      EXPECT_EQ(arc.node().parent(), &second->sight->node());
    }
  }
  // A second start too close to the first is pushed to 0.6 above it, out of its band if need be.
  float y = 0;
  // The upper of two bands ends at 2 + 1.66 = 3.66, so a previous start at 10 forces the push
  // whatever height is drawn. The chosen height comes back through y.
  const Vector3 start = PrizeTrajectorys::GetStartPos({0, 2, 0}, r, 2, 1, 10.f, y);
  EXPECT_FLOAT_EQ(y, 10.6f);
  EXPECT_EQ(start, Vector3(0, 10.6f, 0));
}

TEST_F(ArcsTest, PrizesAppearOnePerFrameAfterADelayAndAddToTheRoadTotal) {
  BootLevel(1);
  PrizeTrajectoryList arcs = Stretch();
  PrizeTrajectory& arc = *arcs[0];
  const int count = PrizeTrajectory::GetPrizeCount(arc.CurveMath());
  // With few prizes the check for a partly laid arc below would mean nothing.
  ASSERT_GT(count, 10);
  Frames(3);
  EXPECT_TRUE(arc.Prizes().empty()) << "laying starts 0.1 s after the arc's first frame";
  Seconds(0.1);
  const std::size_t early = arc.Prizes().size();
  // The range of one to three prizes leaves room for the frame on which the delay happens to end.
  EXPECT_GE(early, 1u);
  EXPECT_LT(early, 4u);
  Frames(count);
  ASSERT_EQ(arc.Prizes().size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::Component* prize = arc.Prizes()[static_cast<std::size_t>(i)].Get();
    // The first prize lies 2 units along the arc and the rest follow 1 unit apart, so prize i is
    // at i + 2.
    EXPECT_FLOAT_EQ(Distance(prize), static_cast<float>(i + 2));
    EXPECT_NEAR(glm::length(prize->node().position() - arc.CurveMath()->CalcPositionByDistance(i + 2.f)), 0, 1e-4);
    EXPECT_NE(dynamic_cast<PrizeTorus*>(prize), nullptr);
  }
  EXPECT_EQ(Shared::Singleton()->TotalScoreOnRoad(), 10 * count);
}

TEST_F(ArcsTest, SpikedStarsOfferNoScore) {
  BootLevel(3);
  // The star arc is laid first, so any points it added would also spoil the exact diamond total
  // below.
  LaidArc(T::MorningStar);
  EXPECT_EQ(Shared::Singleton()->TotalScoreOnRoad(), 0);
  PrizeTrajectory* diamonds = LaidArc(T::Diamond);
  EXPECT_EQ(Shared::Singleton()->TotalScoreOnRoad(), 10 * static_cast<int>(diamonds->Prizes().size()));
}

TEST_F(ArcsTest, PrizeCountLeavesTwoUnitsFreeAtEachEnd) {
  BootLevel(1);
  struct Case {
    float length;
    // The expected count is the whole part of length minus 4, plus one: 20.5 leaves 16.5, so 17
    // prizes at distances 2 to 18. Below 4 there is no room for even one.
    int count;
  } cases[] = {{3.9f, 0}, {4.0f, 1}, {4.9f, 1}, {5.5f, 2}, {20.5f, 17}};
  for (const auto& c : cases) {
    auto* n = world.CreateNode("Line");
    auto* curve = n->AddComponent<engine::Curve>();
    curve->AddPoint({Vector3(0, 0, 0)});
    curve->AddPoint({Vector3(0, 0, c.length)});
    auto* math = n->AddComponent<engine::CurveMath>();
    EXPECT_EQ(PrizeTrajectory::GetPrizeCount(math), c.count) << c.length;
  }
  struct Dent {
    float distance;
    // On an arc of length 20 the points at 0.3 and 0.7 of the way are 6 and 14, and both lie
    // outside the dent.
    bool dented;
  } dents[] = {{6, false}, {7, true}, {13, true}, {14, false}};
  for (const auto& d : dents) EXPECT_EQ(PrizeTrajectory::IsInConcave(d.distance, 20), d.dented) << d.distance;
}

TEST_F(ArcsTest, ConcaveArcDentsItsMiddleDiamondsAndHidesItsJumpSphere) {
  BootLevel(5);
  PrizeTrajectory* arc = LaidArc(T::Concave);
  const float length = arc->CurveMath()->TotalLength();
  ASSERT_FALSE(arc->Prizes().empty());
  int dented = 0;
  for (auto& ref : arc->Prizes()) {
    engine::Component* prize = ref.Get();
    ASSERT_NE(dynamic_cast<PrizeDiamond*>(prize), nullptr);
    const float d = Distance(prize);
    const Vector3 onArc = arc->CurveMath()->CalcPositionByDistance(d);
    if (PrizeTrajectory::IsInConcave(d, length)) {
      ++dented;
      // A dented prize is the mirror image of its place on the arc: equally far from the plane, on
      // the other side. The check on y then makes sure that side is the lower one.
      EXPECT_NEAR(arc->MirrorPlane().SignedDistance(prize->node().position()),
                  -arc->MirrorPlane().SignedDistance(onArc), 1e-3);
      EXPECT_LT(prize->node().position().y, onArc.y);
    } else {
      EXPECT_NEAR(glm::length(prize->node().position() - onArc), 0, 1e-4);
    }
  }
  // Without this the test would pass even if no prize had been dented.
  EXPECT_GT(dented, 3);
  EXPECT_EQ(Shared::Singleton()->TotalScoreOnRoad(), 10 * static_cast<int>(arc->Prizes().size()));

  ASSERT_TRUE(arc->JumpSphere);
  engine::Node& sphere = arc->JumpSphere->node();
  EXPECT_EQ(sphere.parent(), frame);
  EXPECT_FALSE(sphere.activeSelf());
  // The sphere waits 0.3 of the way along the arc, just before the dented stretch, and stays
  // inactive until it is asked for.
  EXPECT_NEAR(glm::length(sphere.position() - arc->GetPos(0.3f)), 0, 1e-4);
  arc->ShowConcaveJumpSphere();
  EXPECT_TRUE(sphere.activeSelf());
}

TEST_F(ArcsTest, ClearSightFliesTheFarPrizesBackToTheStartOneAfterAnother) {
  BootLevel(1);
  PrizeTrajectory* arc = LaidArc(T::Torus);
  const float length = arc->CurveMath()->TotalLength();
  const Vector3 start = arc->GetPos(0);
  std::vector<Vector3> before;
  // Positions are matched by index later, so this relies on ClearSight keeping the order of the
  // prizes.
  for (auto& p : arc->Prizes()) before.push_back(p->node().position());
  arc->ClearSight();
  Seconds(0.85);
  int back = 0;
  for (std::size_t i = 0; i < arc->Prizes().size(); ++i) {
    engine::Component* prize = arc->Prizes()[i].Get();
    // A prize keeps its laid distance while it flies back, so the same test still picks out the
    // far ones after they have moved.
    if (Distance(prize) > 0.4f * length) {
      // The flights are staggered, so at this moment only the first far prize is sure to have
      // arrived.
      if (back == 0) {
        EXPECT_NEAR(glm::length(prize->node().position() - start), 0, 1e-3) << "the first is back";
      }
      ++back;
    } else {
      EXPECT_EQ(prize->node().position(), before[i]) << "near prizes stay";
    }
  }
  // Each far prize is allowed another 0.05 s: six of them would add 0.3 s.
  Seconds(0.05 * back);
  for (auto& p : arc->Prizes()) {
    if (Distance(p.Get()) > 0.4f * length) {
      EXPECT_NEAR(glm::length(p->node().position() - start), 0, 1e-3);
    }
  }
}

TEST_F(ArcsTest, MissingTemplatesAreReportedAndLeaveWhatWasMade) {
  BootLevel(3);
  tree->PrizeTemplates.resize(2);  // no spiked star
  PrizeTrajectory* stars = LaidArc(T::MorningStar);
  EXPECT_TRUE(stars->Prizes().empty());
  EXPECT_EQ(Reports(), 1) << "the laying stops at the first prize";

  // The template is emptied only now because LaidArc above still needed it to make its arc.
  tree->PrizeTrajectoryTemplate = {};
  PrizeTrajectoryList arcs = Stretch();
  ASSERT_FALSE(arcs.empty());
  for (auto& a : arcs) EXPECT_FALSE(a) << "empty entries for the arcs not made";
  // The count is cumulative: one report from the laying and one from this stretch.
  EXPECT_EQ(Reports(), 2);
}

TEST_F(ArcsTest, IconArcLaysEnlargedDiamondsThreeUnitsApart) {
  BootLevel(1);
  auto* n = world.CreateNode("Icon");
  n->AddComponent<engine::Curve>();
  n->AddComponent<engine::CurveMath>();
  auto* icon = n->AddComponent<IconDiamondTrajectory>();
  icon->TrajectoryBehaviour = n->AddComponent<morvik::kit::TrajectoryBehaviour>();
  icon->StartTrans = world.CreateNode("A");
  icon->EndTrans = world.CreateNode("B");
  icon->EndTrans->SetPosition({0, 0, 12});
  icon->Height = 2;
  icon->PrizeDiamondTemplate = PrizeTemplate<PrizeDiamond>("Diamond");
  // The first frame builds the curve from the two ends and the height, so its length can be read
  // only after it.
  Frames(1);
  const float length = icon->TrajectoryBehaviour->CurveMath()->TotalLength();
  Seconds(0.2);
  Frames(static_cast<int>(length / 3) + 3);
  // Here the first diamond lies at the very start, unlike on a prize arc. A length of 13 would
  // give 4 + 1 = 5 diamonds, at 0, 3, 6, 9 and 12.
  ASSERT_EQ(icon->Tori.size(), static_cast<std::size_t>(std::floor(length / 3)) + 1);
  EXPECT_EQ(icon->Tori[1]->node().localScale(), Vector3(2, 2, 2));
  // An angle of 320 degrees is a tilt of -40 about x.
  EXPECT_NEAR(icon->Tori[0]->node().localEulerAngles().x, 320, 1e-3);
}
