// The sound service: one mixer, the sink it plays into, the clips by name, the sound switch and
// the recorder behind --audio-out. Every voice started through it is traced as `sound`.
// Owner: process-wide (reset with the other statics); it owns the mixer, the sink (destroyed
// first, so a device thread never outlives the mixer), the named clips and the recorder.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio_sink.h"
#include "engine/audio/mixer.h"

namespace engine {

class Audio {
 public:
  static Mixer& mixer();

  // The sink in use; a null sink until a player installs another. Replacing one closes it.
  static void SetSink(std::unique_ptr<AudioSink> sink);
  static AudioSink& sink();
  // Main thread, once a frame after the game's step (the players call it).
  static void Pump(double seconds);

  // Named clips (the game's sound set registers here at start-up).
  static void Register(ClipRef clip);
  static ClipRef Clip(const std::string& name);  // empty when none has that name

  // Starts a voice and traces {"ev":"sound","clip":name} (not while sound is off).
  static VoiceId Play(const VoiceParams& params);
  // A named clip, once, with the given gain and pitch; nothing (and no trace) for an unknown name.
  static VoiceId PlayOneShot(const std::string& clip, float gain = 1, float pitch = 1, int priority = 0);

  // The sound switch: off mutes the output; voices still run, so the game sees no difference.
  static void SetEnabled(bool enabled);
  static bool Enabled();

  // --audio-out: writes everything the sink plays from now on. False when the file cannot be made.
  static bool StartRecording(const std::string& path);
  static bool StopRecording();  // false when a write failed
  static void Record(const float* frames, int count);  // sinks hand over what they played
  static int64_t RecordedFrames();
  static bool Recording();  // a recording is open
};

}  // namespace engine
