// A sound source on a node: plays its clip as one voice of the mixer, with volume, pitch, pan and
// looping that reach a playing voice at once; tells whether it plays and where it is.
// Owner: a component on its node; it shares its clip and stops its voice when disabled or destroyed.
#pragma once
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  ClipRef clip;      // nothing to play when empty
  int priority = 0;  // see the mixer's stealing rule

  // Starts the clip from the cued position (0 unless time or timeSamples was set while stopped).
  void Play();
  void Stop();
  bool isPlaying() const;

  // The play position: seconds / frames into the clip. Once the clip has played to its end it
  // reads as the clip's length; after Stop, 0. Set while playing, it seeks.
  double time() const;
  void SetTime(double seconds);
  int64_t timeSamples() const;
  void SetTimeSamples(int64_t frames);

  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // linear, 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  float panStereo() const { return pan_; }
  void SetPanStereo(float pan);  // -1 left .. 1 right

  int64_t playCount() const { return play_count_; }

  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  VoiceId voice_;
  int64_t cue_ = 0;
  bool loop_ = false;
  float volume_ = 1, pitch_ = 1, pan_ = 0;
  int64_t play_count_ = 0;
};

}  // namespace engine
