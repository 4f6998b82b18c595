// The browser's sound: a Web Audio sink that the page's audio callback pulls the mix from (on
// the page's own thread, between frames). Browsers start sound only after the first touch, click
// or key, so the audio context is created suspended and resumed by the first such gesture;
// until then the mixer still runs at the frame clock, so nothing piles up.
// Owner: the Audio service owns the sink; the sink owns the page's audio graph (closed with it).
#pragma once
#include <vector>

#include "engine/audio/audio_sink.h"

namespace engine {

class WebAudioSink final : public AudioSink {
 public:
  explicit WebAudioSink(Mixer& mixer);
  ~WebAudioSink() override;
  std::string name() const override { return "web-audio"; }
  void Pump(double seconds) override;
  // A hidden page: the page's audio stops pulling, so every voice holds where it is.
  void SetPaused(bool paused) override;
  // The page's audio callback: `frames` interleaved stereo frames.
  void Fill(float* interleaved, int frames);

 private:
  Mixer& mixer_;
  std::vector<float> buffer_;
  bool running_ = false;  // the page has sound (after the first gesture)
  double owed_ = 0;       // frames due at the frame clock while the page has no sound yet
};

}  // namespace engine
