// Audio helpers of the kit on a running world whose mixer plays at the frame clock: completion
// callbacks at every end of a clip, and the fade-in runner.
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "kit/audio/audio_source_ex.h"
#include "kit/tween/audio_tweens.h"
#include "tests/kit/kit_fixture.h"

using morvik::kit::AudioSourceEx;

namespace {
// Plays a very short clip on a source and counts completion callbacks, then checks the volume that
// a fade-in component sets over time. Each frame steps the world and then pumps the mixer, so
// script code and playback advance together. The callbacks go through an observer attached to the
// source, which exists as long as a callback is registered.
struct AudioKit : kit_test::KitWorld {
  engine::Node* node = nullptr;
  engine::AudioSource* source = nullptr;
  int completed = 0, other = 0;

  void SetUp() override {
    KitWorld::SetUp();
    node = world.activeScene()->CreateRoot("Speaker");
    source = node->AddComponent<engine::AudioSource>();
    // 1000 frames: a clip of one and a quarter 1/60 s frames.
    source->clip = engine::AudioClip::Mono("tick", std::vector<float>(1000, 0.25f));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(1.0f / 60.0f);
      // The mixer is pumped after the step, so a clip that ends here can be noticed by components
      // no sooner than the next step.
      engine::Audio::Pump(1.0 / 60.0);
    }
  }
  // A handler is matched by its target and name, not by its lambda. That is why a freshly built
  // Counter can remove an earlier one, and why adding the same name twice registers it once.
  engine::Handler<> Counter(int* count, const char* name) {
    return engine::BindFn<>(source, name, [count] { ++*count; });
  }
};
}  // namespace

TEST_F(AudioKit, CompletedIsRaisedOnceAtEveryEndOfTheClip) {
  source->SetLoop(true);
  AudioSourceEx::AddCompletedListener(source, source, Counter(&completed, "a"));
  EXPECT_FALSE(source->loop()) << "an observed source does not loop";
  AudioSourceEx::AddCompletedListener(source, source, Counter(&completed, "a"));  // already there
  AudioSourceEx::AddCompletedListener(source, source, Counter(&other, "b"));
  EXPECT_EQ(AudioSourceEx::ObserverCount(), 1u);
  EXPECT_EQ(AudioSourceEx::Observer(source)->Completed.size(), 2u);

  source->Play();
  // One frame plays 800 of the 1000 samples, so the clip is still running; it ends during the
  // second frame.
  Frames(1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(completed, 0);
  Frames(3);
  EXPECT_FALSE(source->isPlaying());
  // The position stays at the clip's end after a natural finish.
  EXPECT_EQ(source->timeSamples(), 1000);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(other, 1);
  Frames(20);
  EXPECT_EQ(completed, 1) << "one end, one callback";

  source->Play();
  Frames(5);
  EXPECT_EQ(completed, 2) << "the next end is reported too";

  source->Play();
  Frames(1);
  source->Stop();
  Frames(5);
  EXPECT_EQ(completed, 2) << "a stopped clip did not play to its end";
}

TEST_F(AudioKit, RemovingTheLastCallbackEndsTheObserver) {
  AudioSourceEx::AddCompletedListener(source, source, Counter(&completed, "a"));
  AudioSourceEx::AddCompletedListener(source, source, Counter(&other, "b"));
  AudioSourceEx::RemoveCompletedListener(source, Counter(&other, "b"));
  source->Play();
  Frames(5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(other, 0);
  AudioSourceEx::RemoveCompletedListener(source, Counter(&completed, "a"));
  // With both callbacks removed the observer goes too, and the next full playback leaves the count
  // at 1.
  EXPECT_EQ(AudioSourceEx::ObserverCount(), 0u);
  source->Play();
  Frames(5);
  EXPECT_EQ(completed, 1);

  // Missing pieces change nothing.
  AudioSourceEx::AddCompletedListener(nullptr, source, Counter(&completed, "a"));
  AudioSourceEx::AddCompletedListener(source, nullptr, Counter(&completed, "a"));
  AudioSourceEx::AddCompletedListener(source, source, engine::Handler<>{});
  AudioSourceEx::RemoveCompletedListener(source, Counter(&completed, "a"));
  EXPECT_EQ(AudioSourceEx::ObserverCount(), 0u);
}

TEST_F(AudioKit, FadeInRunnerRaisesTheVolumeFromSilenceEachTimeItIsEnabled) {
  // Ten seconds of sound outlast the 70 frames of the fade, so the clip cannot end during the
  // checks.
  source->clip = engine::AudioClip::Mono("hum", std::vector<float>(10 * engine::kAudioRate, 0.5f));
  source->SetVolume(0.8f);
  source->Play();
  // The component is added while the node is inactive, so that its source is set before it is
  // first enabled.
  node->SetActive(false);
  auto* fade = node->AddComponent<morvik::kit::AudioSourceFadeInTween>();
  fade->AudioSource = source;
  node->SetActive(true);
  source->Play();
  EXPECT_FLOAT_EQ(source->volume(), 0);
  Frames(30);
  // Thirty frames are half a second, and half of the original 0.8 is 0.4. Forty more carry the
  // fade past its end.
  EXPECT_NEAR(source->volume(), 0.4f, 0.02f);
  Frames(40);
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);
  // The voice follows: the mix now carries the clip at 0.8.
  std::vector<float> out(2);
  engine::Audio::mixer().Render(out.data(), 1);
  // The clip's constant 0.5 times the volume 0.8 gives 0.4.
  EXPECT_FLOAT_EQ(out[0], 0.4f);

  node->SetActive(false);
  node->SetActive(true);
  EXPECT_FLOAT_EQ(source->volume(), 0) << "enabled again: from silence again";

  auto* bare = world.activeScene()->CreateRoot("Bare")->AddComponent<morvik::kit::AudioSourceFadeInTween>();
  EXPECT_FALSE(bare->b_Tween) << "no source, no tween";
}
