#include "engine/audio/audio.h"

#include <map>

#include "engine/audio/wav_writer.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"

namespace engine {
namespace {
struct AudioState {
  // Members go in reverse order: the sink (declared last) before the mixer it reads.
  Mixer mixer;
  std::map<std::string, ClipRef> clips;
  WavWriter recorder;
  bool enabled = true;
  bool heard = false;  // a device sink or a recording plays the samples, so clips must have them
  std::unique_ptr<AudioSink> sink = std::make_unique<NullSink>(mixer);
  void RealizeAll() {
    for (auto& [name, clip] : clips) clip->Realize();
  }
  ~AudioState() { sink.reset(); }
};
AudioState& S() { return ProcessSingleton<AudioState>(); }
}  // namespace

Mixer& Audio::mixer() { return S().mixer; }

void Audio::SetSink(std::unique_ptr<AudioSink> sink) {
  auto& s = S();
  s.sink.reset();
  if (sink) s.RealizeAll();
  s.heard = sink || s.recorder.IsOpen();
  s.sink = sink ? std::move(sink) : std::make_unique<NullSink>(s.mixer);
}
AudioSink& Audio::sink() { return *S().sink; }
void Audio::Pump(double seconds) { S().sink->Pump(seconds); }

void Audio::Register(ClipRef clip) {
  if (!clip) return;
  auto& s = S();
  if (s.heard) clip->Realize();
  s.clips[clip->name()] = std::move(clip);
}
ClipRef Audio::Clip(const std::string& name) {
  auto& clips = S().clips;
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : it->second;
}

VoiceId Audio::Play(const VoiceParams& params) {
  if (!params.clip) return {};
  auto& s = S();
  if (s.heard) params.clip->Realize();
  VoiceId id = s.mixer.Play(params);
  if (id && s.enabled && Trace::Enabled()) Trace::Emit("sound", {{"clip", params.clip->name()}});
  return id;
}

VoiceId Audio::PlayOneShot(const std::string& clip, float gain, float pitch, int priority) {
  VoiceParams p;
  p.clip = Clip(clip);
  p.gain = gain;
  p.pitch = pitch;
  p.priority = priority;
  return Play(p);
}

void Audio::SetEnabled(bool enabled) {
  auto& s = S();
  s.enabled = enabled;
  s.mixer.SetMuted(!enabled);
}
bool Audio::Enabled() { return S().enabled; }

bool Audio::StartRecording(const std::string& path) {
  auto& s = S();
  if (!s.recorder.Open(path)) return false;
  s.RealizeAll();
  s.heard = true;
  return true;
}
bool Audio::StopRecording() {
  auto& s = S();
  s.heard = s.sink->name() != "null";
  return s.recorder.Close();
}
void Audio::Record(const float* frames, int count) { S().recorder.Write(frames, count); }
int64_t Audio::RecordedFrames() { return S().recorder.frames(); }
bool Audio::Recording() { return S().recorder.IsOpen(); }

// --- The null sink ---

NullSink::NullSink(Mixer& mixer) : mixer_(mixer), buffer_(2 * 1024) {}

void NullSink::Pump(double seconds) {
  if (!(seconds > 0)) return;
  owed_ += seconds * kAudioRate;
  // A hair of slack, so 1/60 s (not exact in binary) is 800 frames every time.
  auto frames = static_cast<int64_t>(owed_ + 1e-6);
  owed_ -= static_cast<double>(frames);
  if (owed_ < 0) owed_ = 0;
  // Nobody hears the null sink: unless --audio-out wants the samples, the voices only move on.
  const bool recording = Audio::Recording();
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, static_cast<int64_t>(buffer_.size() / 2)));
    if (recording) {
      mixer_.Render(buffer_.data(), n);
      Audio::Record(buffer_.data(), n);
    } else {
      mixer_.Advance(n);
    }
    frames -= n;
  }
}

}  // namespace engine
