// The tennis-ball launcher at the course: in the Win state a slide turns it within limits and
// shows the dotted aiming line through its sight node; while the finger is down it looks for a
// bowling pin along that line at most every 0.4 s. Owner: a component on its node; the slide
// source and nodes are handles; it unsubscribes from the slide events when destroyed.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/layers.h"
#include "essential/input/slide_behaviour.h"

namespace morvik::game {

class TennisMachine : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  static constexpr float c_SlideSpeed = 250;  // degrees per unit of slide delta
  static constexpr float cMinAngleY = -22, cMaxAngleY = 22;  // degrees
  static constexpr float cMinAngleX = -45, cMaxAngleX = 5;   // degrees
  static constexpr float cSightMaxDistance = 50;             // world units
  static constexpr const char* cSightTargetLayer = "SightTarget";
  static constexpr const char* cShootLayer = "BowlingPin";
  static constexpr float cInterval = 0.4f;        // seconds between shots
  static constexpr float cDetachDelay = 0.5f;     // seconds before CenterTrans is detached

  static TennisMachine* Instance();

  engine::Ref<essential::SlideBehaviour> SlideBehaviour;  // set by the scene
  engine::Ref<engine::Node> CenterTrans;                  // set by the scene
  engine::Ref<engine::Node> SightTrans;                   // set by the scene

  bool IsTapped() const { return mIsTapped; }
  float FireTime() const { return mFireTime; }

  void Awake() override;
  void Start() override;
  void Update() override;

  // The slide's handlers (subscribed in Awake).
  void OnSlidStarted();
  void OnHorizontalSliding(float delta);
  void OnVerticalSliding(float delta);
  void OnSlidStopped();

 private:
  void OnDetach();
  void AddEventHandlers();

  bool mIsTapped = false;
  engine::LayerMask mShootLayerMask;
  float mFireTime = 0;  // game time of the last shot
};

}  // namespace morvik::game
