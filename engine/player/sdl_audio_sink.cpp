#include "engine/player/sdl_audio_sink.h"

#include <algorithm>

#include "engine/audio/audio.h"

namespace engine::player {

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open(Mixer& mixer, std::string* why, bool paused) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return nullptr;
  };
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return fail(std::string("no audio driver (") + SDL_GetError() + ")");
  std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(mixer));
  sink->ring_.assign(2 * 2 * kAudioRate, 0.0f);  // two seconds
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // a wish; the device may choose its own size
  want.callback = &SdlAudioSink::Callback;
  want.userdata = sink.get();
  // Format, rate and channels are converted by SDL when the device differs; only the buffer
  // size is the device's choice.
  sink->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (sink->device_ == 0) {
    std::string reason = std::string("no audio device could be opened (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(reason);
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  sink->driver_ = driver ? driver : "?";
  if (!paused) SDL_PauseAudioDevice(sink->device_, 0);
  return sink;
}

SdlAudioSink::~SdlAudioSink() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // returns once the callback is no longer running
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioSink::Callback(void* self, Uint8* stream, int bytes) {
  auto& s = *static_cast<SdlAudioSink*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  s.mixer_.Render(out, frames);
  // Copy to the recorder's ring; when the main thread falls two seconds behind, frames are lost
  // from the recording, never from the device.
  const std::size_t n = s.ring_.size();
  std::size_t head = s.head_.load(std::memory_order_relaxed);
  const std::size_t tail = s.tail_.load(std::memory_order_acquire);
  const std::size_t free = n - (head - tail) - 2;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(frames) * 2, free);
  for (std::size_t i = 0; i < count; ++i) s.ring_[(head + i) % n] = out[i];
  s.head_.store(head + count, std::memory_order_release);
}

void SdlAudioSink::Pump(double) {
  const std::size_t n = ring_.size();
  const std::size_t head = head_.load(std::memory_order_acquire);
  std::size_t tail = tail_.load(std::memory_order_relaxed);
  if (head == tail) return;
  drain_.resize(head - tail);
  for (std::size_t i = 0; i < drain_.size(); ++i) drain_[i] = ring_[(tail + i) % n];
  tail_.store(head, std::memory_order_release);
  Audio::Record(drain_.data(), static_cast<int>(drain_.size() / 2));
}

}  // namespace engine::player
