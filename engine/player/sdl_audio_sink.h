// The audio device of a windowed run: SDL pulls the mix (float stereo at kAudioRate, the
// device's own buffer size) on its audio thread; what it played is handed to the recorder on the
// main thread. Owner: the Audio service owns the sink; the sink owns the open device and closes
// it (waiting for the device thread) before the mixer it reads can go.
#pragma once
#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_sink.h"

namespace engine::player {

class SdlAudioSink final : public AudioSink {
 public:
  // Opens the default device; nullptr, with the reason in `why`, when SDL has none. A sink opened
  // paused pulls nothing until SetPaused(false). Safe on a thread of its own while the main
  // thread runs frames (opening a device can take a tenth of a second).
  static std::unique_ptr<SdlAudioSink> Open(Mixer& mixer, std::string* why, bool paused = false);
  ~SdlAudioSink() override;
  std::string name() const override { return "sdl:" + driver_; }
  // Forwards what the device played since the last call to the recorder.
  void Pump(double seconds) override;
  void SetPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

 private:
  explicit SdlAudioSink(Mixer& mixer) : mixer_(mixer) {}
  static void Callback(void* self, Uint8* stream, int bytes);

  Mixer& mixer_;
  SDL_AudioDeviceID device_ = 0;
  std::string driver_;
  // Played frames on their way to the recorder: one writer (the device thread), one reader.
  std::vector<float> ring_;
  std::atomic<std::size_t> head_{0}, tail_{0};  // in floats, always even
  std::vector<float> drain_;
};

}  // namespace engine::player
