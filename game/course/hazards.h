// Hazards of the falling-ball mode: side spike walls, the endless spike column, swinging claws
// and the hanging hammer. None ends a level. Owner: components on their nodes; references to
// other nodes are handles; the claws own their tween sequence and kill it when destroyed.
#pragma once
#include <array>
#include <deque>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace morvik::game {

class IObstacle {
 public:
  virtual ~IObstacle() = default;
  virtual void InitPos(engine::Vector3 pos) = 0;
};

class SpikeTrap : public engine::Component {
 public:
  static constexpr const char* cLayer = "Obstacle";
};

class BottomSpikeTrap : public engine::Component {};

// A column of spike traps that follows the falling hero.
class VerticalSpikeTrap : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  static constexpr float cFirstPosY = 20.0f;
  static constexpr float cBottomOffsetY = -30.0f;  // world units below the hero

  std::deque<engine::Ref<SpikeTrap>> mSpikeTraps;  // head = top trap

  void CreateSpikeTrap() {}
  void Update() override;

 private:
  void AppendSpikeTrap();
};

// The two side walls at ±Shared.HalfWidth.
class SpikeTraps : public engine::Component {
 public:
  engine::Ref<VerticalSpikeTrap> LeftSpikeTrap, RightSpikeTrap;    // set by the scene
  engine::Ref<morvik::game::BottomSpikeTrap> BottomSpikeTrap;      // set by the scene

  void InitPos();
  void Start() override;
};

class SwingingClaws : public engine::Component {
 public:
  static constexpr float cDuration = 1.0f;  // seconds

  std::array<engine::Ref<engine::Node>, 2> ClawTrans;  // set by the scene
  engine::Vector3 mAngle1{0, 0, -10};                  // local Euler target of claw 0, degrees
  engine::Vector3 mAngle2{0, 180, -10};                // local Euler target of claw 1, degrees

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPlaying();
  engine::tween::SequenceRef mSequence;
};

class SwingHammer : public engine::Component, public IObstacle {
 public:
  engine::Ref<engine::Node> AxisTrans, PoleTrans, AxeTrans;  // set by the scene

  void InitPos(engine::Vector3 pos) override;
};

}  // namespace morvik::game
