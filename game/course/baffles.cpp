/*
 * Passes a landing up a chain of signals, from collider to model to plank to container, and turns
 * slides into movement of the column. The plank hides itself shortly after the landing, while the
 * container records it as the working one. The container also advances the game state, and
 * horizontal slides act only while that state is Playing. Planks must be initialised from the top
 * down, because Init reads the previous plank's side, height and world position.
 */
#include "game/course/baffles.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "essential/timers.h"
#include "game/course/course_util.h"
#include "game/hero/hero.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"

namespace morvik::game {
using essential::GameState;
using essential::GameStateInfo;
using essential::Guarded;

// ---- the contact relay ----

void BaffleModelCollision::OnCollisionEnter(const engine::Collision& collision) {
  Guarded([&] {
    // Contacts from other layers return without setting the flag, so the hero's first touch still
    // counts after them.
    if (m_IsCollisionEntered || !IsOnLayer(collision.node(), Hero::Layer)) return;
    // Set before raising, so a further contact during the handlers cannot raise the signal again.
    m_IsCollisionEntered = true;
    HeroEntered.Raise();
  });
}

void BaffleModel::Awake() {
  Guarded([&] { Listen(Collision->HeroEntered, &BaffleModel::OnHeroEntered); });
}

void BaffleModel::OnHeroEntered() {
  Guarded([&] { HeroEntered.Raise(); });
}

// ---- one plank ----

float Baffle::RandomX() {
  const float w = Need(Shared::Singleton(), "Shared").HalfWidth();
  return engine::Random::Range(-w, w);
}
float Baffle::RandomLeftX() { return engine::Random::Range(-Need(Shared::Singleton(), "Shared").HalfWidth(), 0.f); }
float Baffle::RandomRightX() { return engine::Random::Range(0.f, Need(Shared::Singleton(), "Shared").HalfWidth()); }

void Baffle::Init(Baffle* lastBaffle, int bafflePrefabIndex) {
  Guarded([&] {
    Scale = engine::Random::Range(cMinScaleX, cMaxScaleX);
    // The first plank draws its side at random; each later one takes the side opposite to its
    // predecessor.
    IsPivotLeft = lastBaffle ? !lastBaffle->IsPivotLeft : engine::Random::Range(0, 2) == 0;
    engine::Vector3 at{0, 0, 0};
    if (!lastBaffle) {
      // Puts the untilted plank's centre at x = 0: with Scale 2 and a left pivot, the node stands
      // at -1 and the model reaches from there to 1.
      at = {Scale * (IsPivotLeft ? -0.5f : 0.5f), -1, 0};
    } else {
      // A plank after a left-pivoted one has its pivot on the right, so it is placed in the right
      // half and reaches back towards the middle.
      at.x = lastBaffle->IsPivotLeft ? RandomRightX() : RandomLeftX();
      // With Height 0 the range is -2 to -5. With Height 6 both bounds become -6, so the drop is
      // exactly 6.
      const float a = std::min(-lastBaffle->Height, -cMinYOffset);
      const float b = std::min(a, -cMaxYOffset);
      // The drop is measured from the previous plank in the world; the result is local.
      const float worldY = engine::Random::Range(a, b) + lastBaffle->node().position().y;
      // Subtracting the parent's height gives a local value only while the parent is neither
      // rotated nor scaled.
      const engine::Node* parent = node().parent();
      at.y = parent ? worldY - parent->position().y : worldY;
    }
    node().SetLocalPosition(at);
    InitAngle();
    LoadModel(bafflePrefabIndex, Scale);
  });
}

void Baffle::InitAngle() {
  // The sign follows the pivot side, so the free end hangs lower than the pivot on either kind of
  // plank.
  const float angle = IsPivotLeft ? engine::Random::Range(-cMiddleAngle, -cMinAngle)
                                  : engine::Random::Range(cMinAngle, cMiddleAngle);
  node().SetLocalEulerAngles({0, 0, angle});
}

void Baffle::LoadModel(int /*index*/, float scale) {
  if (!BaffleModel) return;  // a plank without a model is laid all the same
  engine::Node& model = BaffleModel->node();
  // The model is a unit-wide plank centred on its node: it reaches from the pivot to the free end.
  model.SetLocalPosition({IsPivotLeft ? scale * 0.5f : -scale * 0.5f, 0, 0});
  const engine::Vector3 s = model.localScale();
  // Only the width is replaced, not multiplied, so a repeated call resizes the plank instead of
  // compounding the scale.
  model.SetLocalScale({scale, s.y, s.z});
  // A repeated call must not connect again, or one landing would be reported twice.
  if (!mListening) {
    // Held by hand rather than with the component's own subscriptions: the model may go first.
    mModelConnection = BaffleModel->HeroEntered.Connect(this, &Baffle::OnHeroEntered);
    mListening = true;
  }
}

void Baffle::OnHeroEntered() {
  Guarded([&] {
    // Raised before the timer starts, so listeners are told while the plank is still in place.
    HeroEntered.Raise(this);
    essential::DelayTimer::Create(cRemoveDelay, engine::Bind(this, &Baffle::Deactivate));
  });
}

void Baffle::Deactivate() {
  // The plank is switched off, not destroyed, so its entry in the container stays and the indices
  // of the others do not shift.
  Guarded([&] { node().SetActive(false); });
}

void Baffle::OnDestroy() {
  Guarded([&] {
    if (mListening && !BaffleModel) return;  // the model went first: nothing is left to release
    BaffleModel.Require();
    mModelConnection.Release();
  });
}

// ---- the container ----

Baffles* Baffles::Instance() { return SceneInstance<Baffles>::Get(); }

void Baffles::Awake() {
  SceneInstance<Baffles>::Set(this);
  Guarded([&] {
    essential::SlideBehaviour& slide = SlideBehaviour.Require();
    Listen(slide.SlidStarted, &Baffles::OnSlidStarted);
    Listen(slide.HorizontalSliding, &Baffles::OnHorizontalSliding);
    Listen(slide.VerticalSliding, &Baffles::OnVerticalSliding);
  });
}

void Baffles::Start() { StartRoutine(WaitForReady()); }

engine::Routine Baffles::WaitForReady() {
  for (int i = 0; i < cReadyFrames; ++i) co_await engine::NextFrame{};
  Guarded([] {
    const GameState state = GameStateInfo::Singleton().State();
    // The state is checked after the wait, so a change made during those frames is not overwritten
    // with Ready.
    if (state == GameState::Restart || state == GameState::Restore) GameStateInfo::Singleton().Update(GameState::Ready);
  });
}

void Baffles::Add(Baffle& baffle) {
  Listen(baffle.HeroEntered, &Baffles::OnHeroEntered);
  // The position in this list is the plank's index, so the order of Add calls must match the order
  // of the column.
  mBaffles.emplace_back(&baffle);
}

int Baffles::IndexOf(const Baffle* baffle) const {
  for (size_t i = 0; i < mBaffles.size(); ++i)
    if (mBaffles[i].Get() == baffle) return static_cast<int>(i);
  return -1;
}

void Baffles::OnHeroEntered(Baffle* baffle) {
  Guarded([&] {
    mWorking = baffle;
    if (engine::Trace::Enabled()) engine::Trace::Emit("baffle", {{"index", IndexOf(baffle)}});
  });
}

void Baffles::OnSlidStarted() {
  Guarded([] {
    // Slides that begin in other states leave the state alone, so a later slide cannot restart
    // play.
    if (GameStateInfo::Singleton().State() == GameState::Ready) GameStateInfo::Singleton().Update(GameState::Playing);
  });
}

void Baffles::OnHorizontalSliding(float delta) {
  Guarded([&] {
    if (GameStateInfo::Singleton().State() != GameState::Playing) return;
    const engine::Vector3 p = node().position();
    // A slide across a quarter of the screen gives 0.25 * 20 = 5 world units. The result is not
    // clamped here.
    node().SetPosition({p.x + delta * c_SlideSpeed, p.y, p.z});
  });
}

// Connected in Awake but empty: vertical slides have no effect on the column.
void Baffles::OnVerticalSliding(float /*delta*/) {}

}  // namespace morvik::game
