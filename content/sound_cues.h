// Sounds of the game as a whole: the music loop under play (faded in at Playing, out at Win and
// Lose), the win and loss stings, and a pop when a full-screen ad closes.
// Owner: one component on the [Framework] node for the whole run, added by the start-up hook;
// it owns its music voice and releases its subscriptions when destroyed.
#pragma once
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace content {

class SoundCues : public engine::Component {
 public:
  static constexpr float cMusicGain = 1.0f;
  static constexpr double cMusicFadeIn = 1.5, cMusicFadeOut = 0.6;  // seconds
  static constexpr int cMusicPriority = 10;  // effects never steal the music

  static void AddToFramework();

  void Awake() override;
  void OnDestroy() override;
  engine::VoiceId music() const { return mMusic; }

 private:
  void OnPlaying();
  void OnWin();
  void OnLose();
  void OnAdClosed();
  void StopMusic(double fade);
  engine::VoiceId mMusic;
};

}  // namespace content
