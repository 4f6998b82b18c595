// A sound in memory: PCM float samples at the mixer's rate, mono or interleaved stereo.
// Owner: shared (std::shared_ptr<const AudioClip>); a clip never changes once made, so the mixing
// thread reads it without locks while any holder keeps it alive. A clip may be made "later": its
// length is known at once and its samples are made the first time the main thread needs them
// (the mixing side reads them only once they are published, and hears silence before).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kAudioRate = 48000;  // frames per second of every clip and of the mix

class AudioClip {
 public:
  // `samples` holds frames × channels values (interleaved when stereo); channels is 1 or 2.
  AudioClip(std::string name, int channels, std::vector<float> samples);

  // `frames` long; `make` makes the samples (frames × channels values, padded or cut to that).
  AudioClip(std::string name, int channels, int64_t frames, std::function<std::vector<float>()> make);

  static std::shared_ptr<const AudioClip> Mono(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), 1, std::move(samples));
  }
  static std::shared_ptr<const AudioClip> MonoLater(std::string name, int64_t frames,
                                                    std::function<std::vector<float>()> make) {
    return std::make_shared<const AudioClip>(std::move(name), 1, frames, std::move(make));
  }

  // Main thread: makes the samples now if they are not made yet.
  void Realize() const;
  // Any thread: the samples are made and published.
  bool ready() const { return ready_.load(std::memory_order_acquire); }

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }  // the clip's length in samples per channel
  double length() const { return static_cast<double>(frames_) / kAudioRate; }  // seconds
  const float* data() const {  // main thread (makes the samples first)
    Realize();
    return samples_.data();
  }
  // Left and right of frame i (a mono clip gives the same value twice); 0 outside the clip.
  void Frame(int64_t i, float& left, float& right) const {
    if (i < 0 || i >= frames_ || !ready()) {
      left = right = 0;
    } else if (channels_ == 1) {
      left = right = samples_[static_cast<std::size_t>(i)];
    } else {
      left = samples_[static_cast<std::size_t>(2 * i)];
      right = samples_[static_cast<std::size_t>(2 * i + 1)];
    }
  }

 private:
  std::string name_;
  int channels_;
  int64_t frames_;
  mutable std::vector<float> samples_;
  std::function<std::vector<float>()> make_;
  mutable std::atomic<bool> ready_{true};
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
