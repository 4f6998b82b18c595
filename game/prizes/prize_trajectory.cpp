/*
 * Builds the arcs between two rackets and strings prizes along them. CreateTrajectory draws the
 * number of arcs, a kind and a start height for each, then calls Init, which fixes the curve from
 * the racket's sight to the end node. The arc's Start sets a timer, after which a routine lays one
 * prize per frame, so the kind and curve must be set by then and the prize list is still growing
 * for some frames. ClearSight and the star routine work on whatever that list holds when they run.
 * The icon arc goes through the same start, delay and lay steps with its own spacing and template.
 */
#include "game/prizes/prize_trajectory.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/curve/curve.h"
#include "essential/analytics.h"
#include "essential/level_manager.h"
#include "essential/timers.h"
#include "game/course/course_util.h"
#include "game/course/jump_platforms.h"
#include "game/course/relative_motion.h"
#include "game/prizes/prize_items.h"
#include "game/prizes/score_reward.h"
#include "game/rally/racket.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"
#include "game/course/asset_tree.h"
#include "kit/motion/curve_ex.h"
#include "kit/motion/curve_utility.h"
#include "kit/motion/vector3_ex.h"
#include "kit/random/random.h"

namespace morvik::game {

using engine::tween::Ease;

std::string ToString(PrizeTrajectoryType type) {
  switch (type) {
    case PrizeTrajectoryType::None: return "None";
    case PrizeTrajectoryType::Torus: return "Torus";
    case PrizeTrajectoryType::Diamond: return "Diamond";
    case PrizeTrajectoryType::MorningStar: return "MorningStar";
    case PrizeTrajectoryType::Concave: return "Concave";
  }
  return std::to_string(static_cast<int>(type));
}

namespace {
// IPrize and Component are unrelated bases, so reaching one from the other takes a dynamic cast.
// It gives null for a component that is no prize and for a null pointer.
IPrize* PrizeOf(engine::Component* c) { return dynamic_cast<IPrize*>(c); }

// The component of `node` that is a prize, or the missing-reference error.
engine::Component& RequirePrize(engine::Node& node) {
  // The first living match wins; a prize component that is still listed but no longer alive is
  // passed over.
  for (auto& c : node.components())
    if (PrizeOf(c.get()) && c->Alive()) return *c;
  throw engine::MissingReferenceError("The prize template '" + node.name() + "' carries no prize.");
}

int CurrentLevel() { return Need(essential::LevelManager::Singleton(), "The level manager").LevelIndex(); }
}  // namespace

// --- PrizeTrajectory ---

void PrizeTrajectory::Init(engine::Vector3 start, engine::Vector3 end, PrizeTrajectoryType type, float ratio) {
  PrizeType = type;
  node().SetPosition(start);
  // Height has to be worked out before the curve is built from it. A ratio of 0.5 gives 0.5 × 2 +
  // 5 = 6.
  Height = GetHeight(ratio);
  TrajectoryBehaviour->Init(start, end, Height);
}

// A length of 10 leaves 6 units between the blank ends, so 7 prizes fit, at distances 2 to 8. The
// early return keeps short arcs from giving a negative count: length 2 would come out as -1.
int PrizeTrajectory::GetPrizeCount(const engine::CurveMath* curveMath) {
  const float length = Need(curveMath, "The arc's curve math").TotalLength();
  if (length < 2 * cBlankDistance) return 0;
  return static_cast<int>(std::floor((length - 2 * cBlankDistance) / cSpacing)) + 1;
}

void PrizeTrajectory::SetPrizePos(engine::Node* prizeTrans, const engine::CurveMath* curveMath, int index,
                                  float& distance) {
  // The distance follows from the index alone, so index 3 lies at 5 on any arc. The caller gets it
  // back to store on the prize.
  distance = static_cast<float>(index) * cSpacing + cBlankDistance;
  engine::Quaternion rotation;
  const engine::Vector3 position =
      kit::CurveUtility::CalcPositionAndRotation(&Need(curveMath, "The arc's curve math"), distance, rotation);
  Need(prizeTrans, "The prize").SetPositionAndRotation(position, rotation);
}

// Both bounds are exclusive. On an arc of length 20 the prizes at 6 and 14 stay on the curve and
// those from 7 to 13 are in the dent.
bool PrizeTrajectory::IsInConcave(float distance, float length) {
  const float ratio = distance / length;
  return cMinConcaveRatio < ratio && ratio < cMaxConcaveRatio;
}

// Throws when the curve does not exist yet, so it is usable only after the behaviour's Init; the
// callers here run it inside Guarded blocks.
engine::CurveMath* PrizeTrajectory::CurveMath() const {
  return &Need(TrajectoryBehaviour->CurveMath(), "The arc's curve math");
}

engine::Vector3 PrizeTrajectory::GetPos(float ratio) const { return CurveMath()->CalcPositionByDistanceRatio(ratio); }

void PrizeTrajectory::Start() {
  essential::Guarded(
      [&] { essential::DelayTimer::Create(cLayDelay, engine::Bind(this, &PrizeTrajectory::OnLayDelay)); });
}

void PrizeTrajectory::OnLayDelay() {
  essential::Guarded([&] { StartRoutine(LayRoutine()); });
}

// The plane holds the chord between the 30 % and 70 % points. Its third point differs from b in x
// only, so the plane also contains the x direction and mirroring leaves x unchanged. With both
// points at height 8, a prize at height 9 ends up at 7, which turns the hump into a dent.
void PrizeTrajectory::CreateMirrorPlane() {
  const engine::Vector3 a = GetPos(cMinConcaveRatio);
  const engine::Vector3 b = GetPos(cMaxConcaveRatio);
  mMirrorPlane = kit::Plane::Through(a, b, {1, b.y, b.z});
  CreateJumpSphere(a);
}

// The sphere sits where the dent begins and stays inactive until ShowConcaveJumpSphere. It hangs
// under the RelativeMotion node, not under this arc, so this arc reaches it through the handle
// alone.
void PrizeTrajectory::CreateJumpSphere(engine::Vector3 at) {
  RelativeMotion& frame = Need(RelativeMotion::Instance(), "RelativeMotion");
  engine::Node* n =
      InstantiateRequired(engine::Need(AssetTree::Singleton()).JumpSphereTemplate, &frame.node(), false, "JumpSphereTemplate");
  n->SetPosition(at);
  n->SetActive(false);
  JumpSphere = &RequireComponent<morvik::game::JumpSphere>(n, "The jump sphere's JumpSphere");
}

// Lays the prizes over several frames. The waits stand outside the guarded lambdas, so the flags
// ready and laid carry success out of them; a flag still false ends the routine.
engine::Routine PrizeTrajectory::LayRoutine() {
  int count = 0;
  float length = 0;
  bool ready = false;
  essential::Guarded([&] {
    // The mirror plane must exist before the loop, which reflects the dent's prizes through it.
    if (PrizeType == PrizeTrajectoryType::Concave) CreateMirrorPlane();
    length = CurveMath()->TotalLength();
    count = GetPrizeCount(CurveMath());
    ready = true;
  });
  if (!ready) co_return;
  for (int i = 0; i < count; ++i) {
    bool laid = false;
    essential::Guarded([&] {
      // Torus, Diamond and MorningStar map to templates 0, 1 and 2, and Concave shares the
      // diamond's template 1. An arc of kind None gives -1 and is refused by the range check
      // below.
      const int templateIndex = PrizeType == PrizeTrajectoryType::Concave ? 1 : static_cast<int>(PrizeType) - 1;
      auto& templates = engine::Need(AssetTree::Singleton()).PrizeTemplates;
      if (templateIndex < 0 || templateIndex >= static_cast<int>(templates.size()))
        throw engine::MissingReferenceError("No prize template for the arc kind " + ToString(PrizeType) + ".");
      engine::Node* n = InstantiateRequired(templates[static_cast<std::size_t>(templateIndex)], &node(), false,
                                            "The prize template");
      // Rings and diamonds, those of concave arcs included, are offered to the round at 10 points
      // apiece. Spiked stars cost points and are left out.
      if (templateIndex == 0 || templateIndex == 1) {
        Need(Shared::Singleton(), "Shared").Round().OfferOnRoad(cRoadPrizeScore);
      }
      engine::Component& prize = RequirePrize(*n);
      float distance = 0;
      SetPrizePos(n, CurveMath(), i, distance);
      // This is the distance along the undented curve. It is stored before any mirroring and does
      // not change with it, which lets ClearSight use it as a place on the curve.
      PrizeOf(&prize)->SetDistance(distance);
      if (PrizeType == PrizeTrajectoryType::Torus && mIsBeforehandShowTorusStars) {
        if (auto* ring = dynamic_cast<PrizeTorus*>(&prize)) ring->ShowStars();
      } else if (PrizeType == PrizeTrajectoryType::Concave && IsInConcave(distance, length)) {
        // Only the position is reflected; the prize keeps the rotation it got from the undented
        // curve.
        n->SetPosition(kit::Vector3Ex::GetMirrorPoint(n->position(), mMirrorPlane));
      }
      mPrizes.emplace_back(&prize);
      laid = true;
    });
    // A failed prize ends the laying, while the prizes already laid stay in the list.
    if (!laid) co_return;
    // One prize is made per frame, which spreads the cost: an arc with 7 prizes takes 7 frames to
    // fill.
    co_await engine::NextFrame{};
  }
}

// Does nothing when there is no sphere, as on arcs of other kinds or before the laying has begun.
void PrizeTrajectory::ShowConcaveJumpSphere() {
  essential::Guarded([&] {
    if (auto* sphere = JumpSphere.Get()) sphere->node().SetActive(true);
  });
}

// Sends the prizes beyond 40 % of the arc back along the curve to its start. On an arc of length
// 20 those are the prizes from 9 on; the first leaves at once, the next after 0.05 seconds, the
// one after that after 0.1.
void PrizeTrajectory::ClearSight() {
  essential::Guarded([&] {
    engine::CurveMath* math = CurveMath();
    engine::Curve* curve = &Need(math->curve(), "The arc's curve");
    const float length = math->TotalLength();
    int moved = 0;
    for (auto& ref : mPrizes) {
      engine::Component* prize = ref.Get();
      // The list holds handles, so a prize destroyed since it was laid shows up as null and is
      // skipped. Such gaps do not use up a delay step, because moved counts just the prizes sent
      // off.
      if (!prize) continue;
      const float distance = PrizeOf(prize)->Distance();
      if (!(distance > cClearSightRatio * length)) continue;
      kit::MoveByCursorArg arg;
      arg.Init(curve, cClearSigtionhtDuration, false, Ease::InBack, static_cast<float>(moved) * cClearSightDelayStep,
               distance / length, 0);
      kit::CurveEx::MoveByCursor(&prize->node(), arg, nullptr);
      ++moved;
    }
  });
}

void PrizeTrajectory::LazyShowTorusStars() {
  essential::Guarded([&] { StartRoutine(ShowTorusStarsRoutine()); });
}

engine::Routine PrizeTrajectory::ShowTorusStarsRoutine() {
  // The size is read afresh on each pass and entries are reached by index, because LayRoutine may
  // still be appending between frames. An iterator could be left dangling when the vector grows.
  for (std::size_t i = 0; i < mPrizes.size(); ++i) {
    essential::Guarded([&] {
      if (auto* ring = dynamic_cast<PrizeTorus*>(mPrizes[i].Get())) ring->ShowStars();
    });
    co_await engine::NextFrame{};
  }
}

// --- PrizeTrajectorys ---

PrizeTrajectorys* PrizeTrajectorys::Instance() { return SceneInstance<PrizeTrajectorys>::Get(); }

void PrizeTrajectorys::Awake() {
  SceneInstance<PrizeTrajectorys>::Set(this);
}

// Two arcs come up never on level 1, half the time on levels 2 and 3, and about one time in three
// on other levels.
int PrizeTrajectorys::GetPrizeTrajectoryCount() {
  const int level = CurrentLevel();
  if (level == 1) return 1;
  if (level == 2 || level == 3) return kit::Random::RandomByProbability<int>({1, 2}, {50, 50});
  return kit::Random::RandomByProbability<int>({1, 2}, {67, 33});
}

// A lone arc has rings below level 4 and from then on an even chance of being concave. With two
// arcs, the first call gets None and picks diamonds or spiked stars at random; the second gets
// that pick and returns the opposite, so a pair has one arc of each.
PrizeTrajectoryType PrizeTrajectorys::GetPrizeTrajectoryType(int count, PrizeTrajectoryType theOtherType) {
  using T = PrizeTrajectoryType;
  if (count == 1) {
    if (CurrentLevel() < 4) return T::Torus;
    return kit::Random::RandomByProbability<T>({T::Torus, T::Concave}, {100 - cConcaveProbability, cConcaveProbability});
  }
  switch (theOtherType) {
    case T::None: {
      const T pair[] = {T::Diamond, T::MorningStar};
      return pair[engine::Random::Range(0, 2)];
    }
    case T::Diamond: return T::MorningStar;
    case T::MorningStar: return T::Diamond;
    default: return T::None;
  }
}

// Splits the sight's height range into equal bands and draws a height in the band of this index.
// For a sight at height 5 with radius 1.5 and two arcs, the bands are 3.5 to 5 and 5 to 6.5. If
// the first drew 4.9 and the second 5.1, the second is raised to 5.5 to keep the 0.6 gap.
engine::Vector3 PrizeTrajectorys::GetStartPos(engine::Vector3 sightPos, float sightRangeRadius, int count, int index,
                                              float preY, float& y) {
  const float band = 2 * sightRangeRadius / static_cast<float>(count);
  const float low = sightPos.y - sightRangeRadius + static_cast<float>(index) * band;
  y = engine::Random::Range(low, low + band);
  if (y - preY < cMinTrajectorySpace) y = preY + cMinTrajectorySpace;
  return {sightPos.x, y, sightPos.z};
}

engine::Vector3 PrizeTrajectorys::GetStartPos(Racket* startRacket, int count, int index, float preY,
                                              float& deviationRatio, float& y) {
  Racket& racket = Need(startRacket, "The start racket");
  const engine::Vector3 start =
      GetStartPos(racket.sight->node().position(), racket.GetSightRangeRadius(), count, index, preY, y);
  // The ratio is taken from the final start point, after any push upwards, so the arc's height
  // fits where it really begins.
  deviationRatio = Racket::GetDeviationRatio(&racket, start);
  return start;
}

PrizeTrajectoryList PrizeTrajectorys::CreateTrajectory(Racket* startRacket, engine::Node* end) {
  PrizeTrajectoryList made;
  essential::Guarded([&] {
    const int n = GetPrizeTrajectoryCount();
    // Sized before any arc is made, so a failure part way leaves empty entries in a list of the
    // full length.
    made.resize(static_cast<std::size_t>(n));
    PrizeTrajectoryType kind = PrizeTrajectoryType::None;
    float preY = std::numeric_limits<float>::lowest();  // the first arc is never pushed up
    for (int i = 0; i < n; ++i) {
      // The kind of the previous arc goes in and this arc's kind comes out, which is how the
      // second arc of a pair learns what the first one is.
      kind = GetPrizeTrajectoryType(n, kind);
      float ratio = 0, y = 0;
      const engine::Vector3 start = GetStartPos(startRacket, n, i, preY, ratio, y);
      preY = y;
      engine::Node* arcNode = InstantiateRequired(engine::Need(AssetTree::Singleton()).PrizeTrajectoryTemplate, &node(), false,
                                                  "PrizeTrajectoryTemplate");
      PrizeTrajectory& arc = RequireComponent<PrizeTrajectory>(arcNode, "The arc's PrizeTrajectory");
      engine::Node& endNode = Need(end, "The end racket's sight node");
      arc.Init(start, endNode.position(), kind, ratio);
      arcNode->SetParent(&endNode, true);  // the arc moves with the end racket
      made[static_cast<std::size_t>(i)] = &arc;
    }
  });
  return made;
}

// --- IconDiamondTrajectory ---

void IconDiamondTrajectory::Start() {
  essential::Guarded([&] {
    // The end points are read once, here, and the curve must be built before LayRoutine measures
    // its length.
    TrajectoryBehaviour->Init(StartTrans->position(), EndTrans->position(), Height);
    essential::DelayTimer::Create(cLayDelay, engine::Bind(this, &IconDiamondTrajectory::OnLayDelay));
  });
}

void IconDiamondTrajectory::OnLayDelay() {
  essential::Guarded([&] { StartRoutine(LayRoutine()); });
}

engine::Routine IconDiamondTrajectory::LayRoutine() {
  int count = 0;
  essential::Guarded([&] {
    const float length = Need(TrajectoryBehaviour->CurveMath(), "The arc's curve math").TotalLength();
    // There are no blank ends here: a length of 10 gives 4 diamonds, at 0, 3, 6 and 9.
    count = static_cast<int>(std::floor(length / cSpacing)) + 1;
  });
  for (int i = 0; i < count; ++i) {
    bool laid = false;
    essential::Guarded([&] {
      engine::Node* n = InstantiateRequired(PrizeDiamondTemplate, &node(), false, "PrizeDiamondTemplate");
      Tori.emplace_back(&RequireComponent<PrizeDiamond>(n, "The diamond's PrizeDiamond"));
      engine::Quaternion rotation;
      const engine::Vector3 position = kit::CurveUtility::CalcPositionAndRotation(
          TrajectoryBehaviour->CurveMath(), cSpacing * static_cast<float>(i), rotation);
      n->SetPositionAndRotation(position, rotation);
      n->SetLocalScale({DimondScale, DimondScale, DimondScale});
      laid = true;
    });
    if (!laid) co_return;
    co_await engine::NextFrame{};
  }
  // Reached after the last diamond is placed, so the tilt replaces the rotation the first one got
  // from the curve. The list is empty when measuring the curve failed, hence the check.
  essential::Guarded([&] {
    if (!Tori.empty()) Tori.front()->node().SetLocalEulerAngles({cFirstAngleX, 0, 0});
  });
}

}  // namespace morvik::game
