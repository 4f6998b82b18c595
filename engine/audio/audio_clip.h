// A sound in memory: PCM float samples at the mixer's rate, mono or interleaved stereo.
// Owner: shared (std::shared_ptr<const AudioClip>); a clip never changes once made, so the mixing
// thread reads it without locks while any holder keeps it alive.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kAudioRate = 48000;  // frames per second of every clip and of the mix

class AudioClip {
 public:
  // `samples` holds frames × channels values (interleaved when stereo); channels is 1 or 2.
  AudioClip(std::string name, int channels, std::vector<float> samples);

  static std::shared_ptr<const AudioClip> Mono(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), 1, std::move(samples));
  }

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }  // the clip's length in samples per channel
  double length() const { return static_cast<double>(frames_) / kAudioRate; }  // seconds
  const float* data() const { return samples_.data(); }
  // Left and right of frame i (a mono clip gives the same value twice); 0 outside the clip.
  void Frame(int64_t i, float& left, float& right) const {
    if (i < 0 || i >= frames_) {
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
  std::vector<float> samples_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
