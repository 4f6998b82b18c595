// Relative rest: a helper node inside a moving frame that moves the frame the opposite way, so
// that a body appears to travel while it stays put. Owner: the helper is a component on its own
// node (a child of the moving frame); it refers to the body and the frame by handle only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"

namespace engine {
class Node;
}

namespace morvik::kit {

// When the helper syncs the frame with its own displacement.
enum class RelativeRestUpdateMode {
  None = 0,
  PhysicsStep = 1,       // every physics step
  AfterPhysicsStep = 2,  // right after each physics step
  BeforeFrame = 3,       // early in each frame, before the per-frame callbacks
  Frame = 4,             // every frame
  AfterFrame = 5,        // late in each frame, after the per-frame callbacks
};

class RelativeRestBehavirour : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update | engine::FrameCalls::LateUpdate | engine::FrameCalls::FixedUpdate;
  static constexpr const char* cName = "RelativeRest";

  // Makes the helper on `obj` (a new node named "RelativeRest" when null): the node is put at the
  // rest body's world position and moved under the moving frame, keeping its world position.
  // Throws the engine's missing-reference error when the body or the frame is missing.
  static RelativeRestBehavirour* Create(engine::Node* relativityRestBody, engine::Node* relativeMotionBody,
                                        bool isRotate, engine::Node* obj = nullptr);

  void SetUpddateMode(RelativeRestUpdateMode updateMode) { mUpdateMode = updateMode; }
  RelativeRestUpdateMode UpdateMode() const { return mUpdateMode; }

  engine::Node* RelativityRestBody() const { return mRelativityRestBody.Get(); }
  engine::Node* RelativeMotionBody() const { return mRelativeMotionBody.Get(); }
  bool IsRotate() const { return mIsRotate; }
  engine::Vector3 MotionInitOffset() const { return mMotionInitOffset; }

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Puts the frame where it must be for the helper to stay at its first-frame world position
  // (and turns the body like the helper when rotating). Does nothing once the frame is gone.
  void Sync();

 private:
  engine::Routine AfterPhysicsStepRoutine();

  engine::Ref<engine::Node> mRelativityRestBody;
  engine::Ref<engine::Node> mRelativeMotionBody;
  bool mIsRotate = false;
  engine::Vector3 mMotionInitOffset{0, 0, 0};
  RelativeRestUpdateMode mUpdateMode = RelativeRestUpdateMode::Frame;
  engine::RoutineHandle mRoutine;
  int mFrameHook = 0;  // id of the before-frame hook in the World, 0 when none
};

}  // namespace morvik::kit
