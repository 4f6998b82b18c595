/*
 * Maps game-state and ad-closed events to sounds. Awake subscribes the handlers, which start the
 * music or play one-shot effects. The single voice id in mMusic links them: OnPlaying sets it, and
 * StopMusic ends that voice and clears it.
 */
#include "content/sound_cues.h"

#include "business/ads/ad_hub.h"
#include "engine/audio/audio.h"
#include "engine/core/node.h"
#include "essential/framework.h"
#include "essential/game_state.h"
#include "kit/audio/sounds.h"

namespace content {
namespace sounds = morvik::kit::sounds;
using morvik::business::ads::AdHub;

void SoundCues::AddToFramework() {
  auto* fw = morvik::essential::Framework::Singleton();
  // Calling this again adds no second component; with no framework yet, it adds nothing.
  if (fw && !fw->node().GetComponent<SoundCues>()) fw->node().AddComponent<SoundCues>();
}

void SoundCues::Awake() {
  auto& obs = morvik::essential::GameStateObservable::Singleton();
  Listen(obs.Playing, &SoundCues::OnPlaying);
  Listen(obs.Win, &SoundCues::OnWin);
  Listen(obs.Lose, &SoundCues::OnLose);
  Listen(AdHub::InterstitilaClosed(), &SoundCues::OnAdClosed);
  Listen(AdHub::AppOpenClosed(), &SoundCues::OnAdClosed);
  Listen(AdHub::RewardClosed(), &SoundCues::OnAdClosed);
}

void SoundCues::OnDestroy() {
  StopMusic(0);
}

void SoundCues::OnPlaying() {
  // Cuts a loop still playing before mMusic is overwritten, since the old voice could no longer be
  // stopped through it.
  StopMusic(0);
  engine::VoiceParams p;
  p.clip = engine::Audio::Clip(sounds::kMusic);
  p.gain = cMusicGain;
  p.loop = true;
  p.fadeIn = cMusicFadeIn;
  p.priority = cMusicPriority;
  mMusic = engine::Audio::Play(p);
}

void SoundCues::OnWin() {
  StopMusic(cMusicFadeOut);
  sounds::Play(sounds::kWin);
}

void SoundCues::OnLose() {
  StopMusic(cMusicFadeOut);
  sounds::Play(sounds::kLoss);
}

void SoundCues::OnAdClosed() { sounds::Play(sounds::kAdClosed); }

void SoundCues::StopMusic(double fade) {
  if (!mMusic) return;
  if (fade > 0) engine::Audio::mixer().FadeOut(mMusic, fade);
  else engine::Audio::mixer().Stop(mMusic);
  // Forgotten even while fading, so a replay within the 0.6 s fade-out leaves the old tail to
  // finish under the new loop's fade-in.
  mMusic = {};
}

}  // namespace content
