// Jump platforms (numbered, with a raising label and fireworks), their never-started container,
// and the jump sphere marker of concave prize arcs. Owner: components on their nodes; the
// container holds handles to the platforms it made (they are its children).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "engine/render/text.h"
#include "engine/tween/tween.h"

namespace morvik::game {

class JumpPlatform : public engine::Component {
 public:
  static constexpr float cRadius = 2.0f;
  static constexpr float cErectDuration = 1.0f;  // seconds
  static constexpr float cErectLabelY = 1.5f;    // local y the label rises to

  engine::Ref<engine::Text> MultiplyText;  // set by the scene
  int Order = 0;                           // set by the creator before the first frame

  // Raises and straightens the label, then shows fireworks.
  void ErectText();
  void ShowFireworks();
  bool Erecting() const { return mErectSequence.IsActive(); }

  void Start() override;
  void OnDestroy() override;

 private:
  engine::tween::SequenceRef mErectSequence;
};

class JumpPlatforms : public engine::Component {
 public:
  static constexpr float cInitWorkingDelay = 2.0f;  // seconds

  static JumpPlatforms* Instance();

  void Init(engine::Vector3 roadEndPos);
  void CreatePlatforms(int count);
  void InitWorking();
  void UpdateWorking() {}
  engine::Vector3 GetPos(int /*order*/) const { return {0, 0, 0}; }

  const std::vector<engine::Ref<JumpPlatform>>& Platforms() const { return mPlatforms; }
  JumpPlatform* Working() const { return mWorking.Get(); }
  JumpPlatform* NextPlatform() const { return mNextPlatform.Get(); }

  void Awake() override;

 private:
  engine::Routine CreateRoutine(int count);
  engine::Vector3 mRoadEndPos{0, 0, 0};
  engine::Ref<JumpPlatform> mWorking, mNextPlatform;
  std::vector<engine::Ref<JumpPlatform>> mPlatforms;
};

// The marker at the start of a concave arc's dent; a tap within cRadius of it takes the dip.
class JumpSphere : public engine::Component {
 public:
  static constexpr float cRadius = 0.5f;
};

}  // namespace morvik::game
