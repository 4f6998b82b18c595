#include "engine/audio/audio_clip.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
  if (channels_ == 2 && samples_.size() % 2) samples_.push_back(0);  // a torn last frame is padded
  frames_ = static_cast<int64_t>(samples_.size()) / channels_;
}

}  // namespace engine
