// Presentation helpers around animation: AnimatorBehaviour plays an animator's states by index
// and reports when each state's clip starts and finishes (or is superseded); the particle effect
// timed to an animation; a constant rotation; a telescopic rod stretched between two ends; a 3D
// number built from digit models; and a root node kept across scene loads.
// Owner: components on their nodes; each holds handles to the objects it drives.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/core/template.h"
#include "engine/event/signal.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/tween/animator.h"

namespace morvik::kit {

class AnimatorBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Animator> Animator;
  // Each equals the name of the clip it plays; from the pool, as animated effects come and go
  // during play.
  std::vector<std::string, engine::pool::Allocator<std::string>> StateNames;

  engine::Signal<AnimatorBehaviour, int> AnimationStarted;
  engine::Signal<AnimatorBehaviour, int> AnimationFinished;

  void Awake() override;
  void To(int stateIndex, bool applyRootMotion);
  // The clip lasts `playDuration` seconds: speed = clip length / playDuration.
  void To(int stateIndex, float playDuration, bool applyRootMotion);
  void ChangeSpeed(float speed);
  float GetLength(int stateIndex) const;
  float GetLength(const std::string& stateName) const;
  // Sets the trigger "Trigger_" + the index.
  void SetTrigger(int triggerIndex);
  int PlayingStateIndex() const { return m_PlayingStateIndex; }

  void OnAnimationStarted(const std::string& name);
  void OnAnimationFinished(const std::string& name);

 private:
  int IndexOf(const std::string& name) const;
  void Finish(int index);
  int m_PlayingStateIndex = -1;
};

class AnimationParticleSynchronizationBehaviour : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> ParticleSystem;
  // Stop(), then loop = isLoop, duration = animationDuration / durationRatio / animationSpeed and,
  // with isDelay, a start delay of that duration / durationRatio. The node stays inactive.
  void Synchronize(float animationDuration, float animationSpeed, float durationRatio, bool isLoop, bool isDelay);
  void Stop();
  void Restart();
};

enum class RotationMode { None = 0, Rotate = 1, RotateAround = 2 };
enum class RotationSpace { Self, World };

class RotationBehaviour : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  RotationMode Mode = RotationMode::None;
  bool CanRotate = false;
  engine::Vector3 Axis{0, 0, 1};
  float DegreeSpeed = 0;  // degrees per second of game time
  RotationSpace Space = RotationSpace::Self;
  engine::Vector3 AroundPoint{0, 0, 0};

  void StartRotate(engine::Vector3 axis, float degreeSpeed, RotationSpace space);
  void StartRotateAround(engine::Vector3 aroundPoint, engine::Vector3 axis, float degreeSpeed);
  void Update() override;
};

enum class ConnectingRodDirection { X = 0, Y = 1, Z = 2 };

class TelescopicRodBehaviour : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::None;
  bool StartFixed = false, EndFixed = false;
  engine::Ref<engine::Node> StartTrans, EndTrans, ConnectingRodTrans;
  ConnectingRodDirection StretchDirection = ConnectingRodDirection::X;
  float MinLength = 0.5f, MaxLength = 2.0f;

  void Start() override { Init(); }
  void Init();
  // New length = initial rod scale x delta + the ends' current distance, within the limits.
  // Throws std::logic_error "StartFixed and EndFixed cannot both be true." when both are fixed.
  void Stretch(float delta);
  bool IsInited() const { return m_IsInited; }

 private:
  bool m_IsInited = false;
  engine::Vector3 m_InitStartPos{0, 0, 0}, m_InitEndPos{0, 0, 0}, m_InitDirection{0, 0, 0}, m_InitCenterPos{0, 0, 0};
  float m_InitConnectingRodScale = 1;
};

class ModelNumberBehaviour : public engine::Component {
 public:
  // Under `parent` (unless it or a descendant has one already): a "ModelNumber" node showing
  // `numeral` with the digit models.
  static ModelNumberBehaviour* Create(engine::Node* parent, int numeral, std::vector<engine::Template> figures,
                                      std::shared_ptr<engine::Material> material, float spacing, int upperLimit);
  // Stores the digits and the rest, unless numeral > upperLimit.
  void SetNumber(int numeral, std::vector<engine::Template> figures, std::shared_ptr<engine::Material> material,
                 float spacing, int upperLimit);
  const std::vector<int>& Digits() const { return mDigitArray; }
  void Start() override;

 private:
  std::vector<engine::Template> mArabicFigurePrefabs;
  std::vector<int> mDigitArray;
  float mSpacing = 1;
  std::shared_ptr<engine::Material> mMaterial;
};

class DontDestroyOnLoadBehaviour : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace morvik::kit
