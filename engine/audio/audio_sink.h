// Where the mix goes: an audio device, or nothing (the null sink) at the game's frame clock.
// Owner: the Audio service owns the one sink in use; a sink refers to the mixer it plays and
// never outlives it (the service destroys the sink first).
#pragma once
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace engine {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual std::string name() const = 0;
  // Main thread, once a frame after the game's step, with that frame's length in seconds.
  // A device sink pulls the mix on its own thread and only forwards what it played to the
  // recorder here; the null sink moves the voices on by the frame's share of samples itself
  // (and mixes them only while a recording wants them).
  virtual void Pump(double seconds) = 0;
  // The application is paused (minimised, in the background): a device stops pulling, so every
  // voice holds where it is. The null sink needs nothing: no frames pass while paused.
  virtual void SetPaused(bool /*paused*/) {}
};

// Runs the mixer at the frame clock into nothing (or the recorder): a headless run hears, sample
// for sample, the same mix at every run with the same seed and input. A 1/60 s frame is 800
// frames. With no recording it only advances the voices, which the game sees the same way.
class NullSink final : public AudioSink {
 public:
  explicit NullSink(Mixer& mixer);
  std::string name() const override { return "null"; }
  void Pump(double seconds) override;

 private:
  Mixer& mixer_;
  std::vector<float> buffer_;
  double owed_ = 0;  // frames due but not yet rendered (a fraction of one)
};

}  // namespace engine
