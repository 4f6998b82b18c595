// A sound source on a node: a named clip that can be played and stopped. Headless runs and the
// desktop stand-in have no mixer here, so a play only marks the source playing for the clip's
// length in game time.
// Owner: a component on its node; the clip is a name and a length, owned by value.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;       // clip name; empty: nothing to play
  float clipLength = 0;   // seconds
  bool loop = false;
  float volume = 1;

  // Starts the clip from its beginning.
  void Play();
  void Stop();
  bool isPlaying() const;
  int64_t playCount() const { return play_count_; }

 private:
  double started_ = -1;  // game time of the last Play, -1 when stopped
  int64_t play_count_ = 0;
};

}  // namespace engine
