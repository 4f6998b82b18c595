/*
 * Builds the numbered jump platforms and raises their labels. Init starts a routine that makes two
 * platforms, one per frame, and a timer that later picks the first two as working and next. A
 * platform shows its order as a multiplier at Start, and ErectText animates that label and sets
 * off the fireworks.
 */
#include "game/course/jump_platforms.h"

#include <string>

#include "essential/analytics.h"
#include "essential/timers.h"
#include "game/course/course_util.h"
#include "game/rally/scene_instance.h"
#include "kit/assets/asset_tree.h"
#include "kit/audio/sounds.h"

namespace morvik::game {

using engine::tween::Ease;
namespace tw = engine::tween;

void JumpPlatform::Start() {
  essential::Guarded([&] { MultiplyText->SetText("\u00d7" + std::to_string(Order)); });
}

void JumpPlatform::ErectText() {
  essential::Guarded([&] {
    engine::Node& label = MultiplyText->node();
    engine::Ref<JumpPlatform> self(this);
    mErectSequence = tw::Tweens::Sequence();
    // The callback holds a handle instead of this, so a kill that arrives after the platform is
    // gone finds nothing and writes nothing.
    mErectSequence.SetLink(this).OnKill([self] {
      if (JumpPlatform* p = self.Get()) p->mErectSequence = {};
    });
    mErectSequence.Insert(0, tw::DoLocalRotate(label, {0, 0, 0}, cErectDuration).SetEase(Ease::InOutExpo));
    mErectSequence.Insert(0, tw::DoLocalMoveY(label, cErectLabelY, cErectDuration).SetEase(Ease::InOutExpo));
    // The sequence has only been set up here, so the fireworks start together with the label's
    // rise and not after it.
    ShowFireworks();
  });
}

void JumpPlatform::ShowFireworks() {
  InstantiateRequired(engine::Need(AssetTree::Singleton()).FireworksTemplate, &node(), false, "FireworksTemplate");
  kit::sounds::Play(kit::sounds::kFireworks);
}

void JumpPlatform::OnDestroy() { mErectSequence.Kill(false); }

JumpPlatforms* JumpPlatforms::Instance() { return SceneInstance<JumpPlatforms>::Get(); }

void JumpPlatforms::Awake() { SceneInstance<JumpPlatforms>::Set(this); }

void JumpPlatforms::Init(engine::Vector3 roadEndPos) {
  essential::Guarded([&] {
    mRoadEndPos = roadEndPos;
    CreatePlatforms(2);
    // InitWorking reads entries 0 and 1, which CreateRoutine adds over successive frames; the
    // delay gives them time to exist.
    essential::DelayTimer::Create(cInitWorkingDelay, engine::Bind(this, &JumpPlatforms::InitWorking));
  });
}

void JumpPlatforms::CreatePlatforms(int count) {
  essential::Guarded([&] { StartRoutine(CreateRoutine(count)); });
}

engine::Routine JumpPlatforms::CreateRoutine(int count) {
  for (int i = 0; i < count; ++i) {
    // The guard sits inside the loop, so a failed platform is skipped and the next is still tried;
    // the list then ends up shorter than count.
    essential::Guarded([&] {
      engine::Node* n =
          InstantiateRequired(engine::Need(AssetTree::Singleton()).JumpPlatformTemplate, &node(), false, "JumpPlatformTemplate");
      n->SetPosition({0, 0, 0});
      JumpPlatform& platform = RequireComponent<JumpPlatform>(n, "The platform's JumpPlatform");
      platform.Order = 0;
      mPlatforms.emplace_back(&platform);
    });
    co_await engine::NextFrame{};
  }
}

void JumpPlatforms::InitWorking() {
  essential::Guarded([&] {
    // Both entries are resolved before either handle is assigned. With fewer than two platforms
    // at() throws, and working and next both stay as they were.
    JumpPlatform& working = *mPlatforms.at(0);
    JumpPlatform& next = *mPlatforms.at(1);
    mWorking = &working;
    mNextPlatform = &next;
  });
}

}  // namespace morvik::game
