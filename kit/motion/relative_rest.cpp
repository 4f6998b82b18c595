/*
 * Moves a frame against the displacement of a helper node parented under it. Create places the
 * helper and stores the handles, and Start then records the offset that Sync measures against.
 * Routine, frame hook and component callbacks all test mUpdateMode, so one chosen phase does the
 * syncing and a mode change needs no restart.
 */
#include "kit/motion/relative_rest.h"

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace morvik::kit {

RelativeRestBehavirour* RelativeRestBehavirour::Create(engine::Node* relativityRestBody,
                                                       engine::Node* relativeMotionBody, bool isRotate,
                                                       engine::Node* obj) {
  // Both nodes are required before anything is created, so a missing one leaves no stray helper
  // node behind.
  engine::Node& body = engine::Ref<engine::Node>(relativityRestBody).Require();
  engine::Node& frame = engine::Ref<engine::Node>(relativeMotionBody).Require();
  if (!obj) obj = engine::World::Current().CreateNode(cName);
  auto* helper = obj->AddComponent<RelativeRestBehavirour>();
  // The world position must be set before parenting, which keeps it and so turns it into a local
  // offset from the frame.
  obj->SetPosition(body.position());
  obj->SetParent(&frame, true);
  helper->mRelativityRestBody = engine::Ref<engine::Node>(&body);
  helper->mRelativeMotionBody = engine::Ref<engine::Node>(&frame);
  helper->mIsRotate = isRotate;
  return helper;
}

void RelativeRestBehavirour::Start() {
  engine::Vector3 frame = mRelativeMotionBody ? mRelativeMotionBody->position() : engine::Vector3{0, 0, 0};
  // With the frame at x = 10 and the helper at local 2 the offset is -12. When the helper reaches
  // local 5, Sync puts the frame at -5 + 12 = 7, and 7 + 5 is again world 12. This relies on an
  // unrotated, unscaled frame.
  mMotionInitOffset = -node().localPosition() - frame;
  mRoutine = StartRoutine(AfterPhysicsStepRoutine());
  // The hook belongs to the World, so it holds a Ref instead of this and checks for itself that
  // the component is alive and enabled.
  engine::Ref<RelativeRestBehavirour> self(this);
  mFrameHook = engine::World::Current().AddFrameHook(engine::FramePhase::Input, [self](float) {
    RelativeRestBehavirour* s = self.Get();
    if (s && s->isActiveAndEnabled() && s->mUpdateMode == RelativeRestUpdateMode::BeforeFrame) s->Sync();
  });
}

engine::Routine RelativeRestBehavirour::AfterPhysicsStepRoutine() {
  for (;;) {
    co_await engine::WaitForFixedStep{};
    if (mUpdateMode == RelativeRestUpdateMode::AfterPhysicsStep) Sync();
  }
}

void RelativeRestBehavirour::FixedUpdate() {
  if (mUpdateMode == RelativeRestUpdateMode::PhysicsStep) Sync();
}

void RelativeRestBehavirour::Update() {
  if (mUpdateMode == RelativeRestUpdateMode::Frame) Sync();
}

void RelativeRestBehavirour::LateUpdate() {
  if (mUpdateMode == RelativeRestUpdateMode::AfterFrame) Sync();
}

void RelativeRestBehavirour::OnDestroy() {
  // The world may already be gone at this point, hence CurrentOrNull and no cleanup in that case.
  if (auto* world = engine::World::CurrentOrNull()) {
    world->StopRoutine(mRoutine);
    if (mFrameHook) world->RemoveFrameHook(mFrameHook);
  }
  mRoutine = {};
  mFrameHook = 0;
}

void RelativeRestBehavirour::Sync() {
  engine::Node* frame = mRelativeMotionBody.Get();
  if (!frame) return;
  if (mIsRotate)
    if (engine::Node* body = mRelativityRestBody.Get()) body->SetRotation(node().rotation());
  frame->SetPosition(-node().localPosition() - mMotionInitOffset);
}

}  // namespace morvik::kit
