// The falling-ball column: planks (baffles) laid one below the other, alternately pivoted left and
// right and tilted, the relay that tells a plank the hero landed on it, and the container that
// starts the level on the first slide and slides the whole column sideways.
// Owner: components on their nodes. Each link of the landing chain (collider -> model -> baffle ->
// container) is a connection held by the listener and released with it.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/event/signal.h"
#include "essential/input/slide_behaviour.h"

namespace morvik::game {

// On the model's collider: the first contact from the hero's layer raises HeroEntered, once.
class BaffleModelCollision : public engine::Component {
 public:
  engine::Signal<BaffleModelCollision> HeroEntered;
  bool IsCollisionEntered() const { return m_IsCollisionEntered; }

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  bool m_IsCollisionEntered = false;
};

// On the plank's model: re-raises its collider's HeroEntered.
class BaffleModel : public engine::Component {
 public:
  engine::Ref<BaffleModelCollision> Collision;  // set by the scene
  engine::Signal<BaffleModel> HeroEntered;

  void Awake() override;
  void OnHeroEntered();
};

// One plank. Its node stands at the pivot; the model hangs to one side of it.
class Baffle : public engine::Component {
 public:
  static constexpr const char* cLayer = "Baffle";
  static constexpr float cMinScaleX = 1, cMaxScaleX = 3;      // plank width, world units
  static constexpr float cMinYOffset = 2, cMaxYOffset = 5;    // drop below the previous plank
  static constexpr float cYRange = 13;                        // declared only
  static constexpr float cMiddleAngle = 45;                   // largest tilt, degrees
  static constexpr float cMinAngle = 0.1f, cMaxAngle = 89.9f;  // smallest tilt; the largest is declared only
  static constexpr float cRemoveDelay = 0.2f;                 // seconds from landing to removal

  bool IsPivotLeft = false;
  float Scale = 1;   // width factor, chosen by Init
  float Height = 0;  // the plank's own height, widening the gap below it
  engine::Ref<morvik::game::BaffleModel> BaffleModel;  // set by the scene before Init
  engine::Signal<Baffle, Baffle*> HeroEntered;

  // Places and tilts this plank below `lastBaffle` (null: the first of a column) and attaches
  // model `bafflePrefabIndex`.
  void Init(Baffle* lastBaffle, int bafflePrefabIndex);
  // Sizes the assigned model to `scale` on the free side of the pivot and listens to it.
  void LoadModel(int index, float scale);
  void OnHeroEntered();
  void OnDestroy() override;

  // Uniform x across the course: [-w, w], [-w, 0], [0, w] with w = Shared.HalfWidth.
  static float RandomX();
  static float RandomLeftX();
  static float RandomRightX();

 private:
  void InitAngle();
  void Deactivate();
  bool mListening = false;
  engine::Connection mModelConnection;
};

// The column's container: Ready ten frames after it starts, Playing on the first slide, and
// horizontal slides move it at c_SlideSpeed world units per screen fraction.
class Baffles : public engine::Component {
 public:
  static constexpr float c_SlideSpeed = 20;
  static constexpr int cReadyFrames = 10;

  static Baffles* Instance();

  engine::Ref<essential::SlideBehaviour> SlideBehaviour;  // set by the scene
  std::vector<engine::Ref<Baffle>> mBaffles;             // top to bottom

  // Adds `baffle` as the next plank from the top and listens to its landing.
  void Add(Baffle& baffle);
  Baffle* Working() const { return mWorking.Get(); }
  // Index (from 0, top down) of `baffle` in the column; -1 when it is not there.
  int IndexOf(const Baffle* baffle) const;

  void Awake() override;
  void Start() override;

  void OnHeroEntered(Baffle* baffle);
  // The slide component's signals.
  void OnSlidStarted();
  void OnHorizontalSliding(float delta);
  void OnVerticalSliding(float delta);

 private:
  engine::Routine WaitForReady();
  engine::Ref<Baffle> mWorking;
};

}  // namespace morvik::game
