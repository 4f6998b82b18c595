#include "game/drop/drop_course.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/physics/body.h"
#include "essential/analytics.h"
#include "essential/difficulty/game_difficulty.h"
#include "essential/game_state.h"
#include "essential/score.h"
#include "game/course/course_util.h"
#include "game/course/hazards.h"
#include "game/course/multiple_cubes.h"
#include "game/hero/hero.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"

namespace morvik::game {
using essential::GameState;
using essential::GameStateInfo;
using essential::GameStateObservable;
using essential::Guarded;

namespace {
constexpr float kClawsHalfWidth = 1.1f;   // world units either side of the claws' centre
constexpr float kHammerHalfWidth = 0.45f;
constexpr float kHazardRise = 0.7f;       // above the plank's pivot
constexpr float kFreeSideClear = 1.5f;    // kept clear beyond a plank's free end, where the hero drops
}  // namespace

DropCourse* DropCourse::Instance() { return SceneInstance<DropCourse>::Get(); }

int DropCourse::BaffleCount(int level) {
  // Six to nine planks on level 1, growing to 21 to 24 by level 30.
  essential::LevelDifficulty curve(6, 24, 3, 1, 30);
  (void)level;  // the curve reads the level manager's level
  return std::max(1, curve.RandomInt());
}

int DropCourse::HazardCount(int level) {
  // None or one early, up to six from level 40.
  essential::LevelDifficulty curve(-1, 6, 2, 2, 40);
  (void)level;
  return std::max(0, curve.RandomInt());
}

void DropCourse::Awake() {
  SceneInstance<DropCourse>::Set(this);
  auto& obs = GameStateObservable::Singleton();
  Listen(obs.Win, &DropCourse::OnWin);
  Listen(obs.Won, &DropCourse::OnWon);
  Listen(obs.Lose, &DropCourse::OnLose);
  Listen(obs.Lost, &DropCourse::OnLost);
}

void DropCourse::Start() {
  Guarded([&] {
    Listen(Hero->ObstacleEntered, &DropCourse::OnObstacleEntered);
    const int level = std::max(1, Shared::CurrentLevelIndex());
    LayColumn(level);
    LayHazards(level);
  });
}

void DropCourse::LayColumn(int level) {
  Baffles& column = Column.Require();
  const int count = BaffleCount(level);
  Baffle* last = nullptr;
  for (int i = 0; i < count; ++i) {
    engine::Node& made = *InstantiateRequired(BaffleTemplate, &column.node(), false, "The baffle template");
    made.SetName("Baffle" + std::to_string(i));
    Baffle& baffle = RequireComponent<Baffle>(&made, "The baffle template's Baffle");
    baffle.Init(last, 0);
    column.Add(baffle);
    Listen(baffle.HeroEntered, &DropCourse::OnBaffleEntered);
    last = &baffle;
  }
  // The cubes below the last plank, and the spiked floor below them.
  const float lastY = last ? last->node().localPosition().y : 0;
  engine::Node& cubes = Cubes.Require();
  const engine::Vector3 c = cubes.localPosition();
  cubes.SetLocalPosition({c.x, lastY - cCubesBelow - 0.5f, c.z});
  mCubesTop = column.node().position().y + lastY - cCubesBelow;
  if (engine::Node* floor = BottomSpikes.Get()) {
    const engine::Vector3 f = floor->position();
    floor->SetPosition({f.x, mCubesTop - 2.5f, f.z});
  }
  // What a round could earn: every landing, at the best multiple.
  RoundScore& round = Need(Shared::Singleton(), "Shared").Round();
  round.Reset();
  round.SetOnRoad(count * cBafflePoints);
  round.SetOnPlatform(count * cBafflePoints * (cMaxMultiple - 1));
}

void DropCourse::LayHazards(int level) {
  Baffles& column = Column.Require();
  const int planks = static_cast<int>(column.mBaffles.size());
  int wanted = HazardCount(level);
  // Candidate planks in a shuffled order; a hazard goes where it leaves the hero's way clear.
  std::vector<int> order;
  for (int i = cFirstHazardBaffle; i < planks; ++i) order.push_back(i);
  for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[engine::Random::Range(0, static_cast<int>(i))]);
  for (int index : order) {
    if (wanted <= 0) break;
    Baffle& plank = column.mBaffles[index].Require();
    Baffle& above = column.mBaffles[index - 1].Require();
    const bool claws = engine::Random::Range(0, 2) == 0;
    const float half = claws ? kClawsHalfWidth : kHammerHalfWidth;
    const engine::Vector3 pivot = plank.node().localPosition();
    const float outward = plank.IsPivotLeft ? -1.f : 1.f;  // beyond the pivot, away from the plank
    const float cx = pivot.x + outward * (cHazardGap + half);
    // Keep clear of the plank above and of where the hero leaves it.
    const float ax = above.node().localPosition().x;
    const float free = ax + (above.IsPivotLeft ? above.Scale : -above.Scale);
    float lo = std::min(ax, free) - 0.5f, hi = std::max(ax, free) + 0.5f;
    if (above.IsPivotLeft) hi += kFreeSideClear; else lo -= kFreeSideClear;
    if (cx + half > lo && cx - half < hi) continue;
    const engine::Vector3 at{cx, pivot.y + kHazardRise, 0};
    if (claws) {
      engine::Node& made = *InstantiateRequired(ClawsTemplate, &column.node(), false, "The claws template");
      made.SetLocalPosition(at);
    } else {
      engine::Node& made = *InstantiateRequired(HammerTemplate, &column.node(), false, "The hammer template");
      RequireComponent<SwingHammer>(&made, "The hammer template's SwingHammer")
          .InitPos(column.node().position() + at);
    }
    --wanted;
  }
}

void DropCourse::OnBaffleEntered(Baffle* /*baffle*/) {
  Guarded([&] {
    if (GameStateInfo::Singleton().State() != GameState::Playing) return;
    RoundScore::Book(cBafflePoints);
  });
}

void DropCourse::OnObstacleEntered(engine::Node* obstacle) {
  Guarded([&] {
    if (engine::Trace::Enabled()) engine::Trace::Emit("obstacle", {{"kind", ObstacleKind(obstacle)}});
    if (GameStateInfo::Singleton().State() == GameState::Playing) GameStateInfo::Singleton().Update(GameState::Lose);
  });
}

void DropCourse::FixedUpdate() {
  Guarded([&] {
    if (GameStateInfo::Singleton().State() != GameState::Playing) return;
    if (Hero->node().position().y < mCubesTop - cFallPast) GameStateInfo::Singleton().Update(GameState::Lose);
  });
}

void DropCourse::OnCubeLanded(MultipleCube& cube) {
  Guarded([&] {
    if (GameStateInfo::Singleton().State() != GameState::Playing) return;
    mMultiple = cube.Multiple;
    GameStateInfo::Singleton().Update(GameState::Win);
  });
}

void DropCourse::OnWin() {
  Guarded([&] {
    engine::Body& body = Hero->Rigid.Require();  // it stays on the cube it landed on
    body.SetKinematic(true);
    RoundScore::Multiply(mMultiple);
    Need(Shared::Singleton(), "Shared").FormatScoreAtRoundEnd(true);
    GameStateInfo::Singleton().LazyUpdate(GameState::Won, cWonDelay);
  });
}

void DropCourse::OnWon() {
  Guarded([] { GameStateInfo::Singleton().LazyUpdate(GameState::Accomplished, cAccomplishedDelay); });
}

void DropCourse::OnLose() {
  Guarded([] {
    Need(Shared::Singleton(), "Shared").FormatScoreAtRoundEnd(false);
    GameStateInfo::Singleton().LazyUpdate(GameState::Lost, cLostDelay);
  });
}

void DropCourse::OnLost() {
  Guarded([] { GameStateInfo::Singleton().LazyUpdate(GameState::Over, cOverDelay); });
}

void CubeLanding::OnCollisionEnter(const engine::Collision& collision) {
  Guarded([&] {
    if (mLanded || !IsOnLayer(collision.node(), Hero::Layer)) return;
    mLanded = true;
    Need(DropCourse::Instance(), "DropCourse").OnCubeLanded(Cube.Require());
  });
}

const char* ObstacleKind(const engine::Node* node) {
  // A hazard's touching parts carry the obstacle marker too, so the hazard that owns the part is
  // looked for first, up the whole chain; a bare spike segment of a side wall is a SpikeTrap.
  for (const engine::Node* n = node; n; n = n->parent()) {
    if (n->GetComponent<BottomSpikeTrap>()) return "BottomSpikeTrap";
    if (n->GetComponent<SwingingClaws>()) return "SwingingClaws";
    if (n->GetComponent<SwingHammer>()) return "SwingHammer";
  }
  for (const engine::Node* n = node; n; n = n->parent())
    if (n->GetComponent<SpikeTrap>()) return "SpikeTrap";
  return "Obstacle";
}

}  // namespace morvik::game
