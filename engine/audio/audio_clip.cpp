/*
 * Builds a clip from samples in hand, or from a promised length and a maker that Realize runs when
 * the samples are first needed. The ready flag is what lets other threads look at the samples, so
 * Realize sets it last.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
  if (channels_ == 2 && samples_.size() % 2) samples_.push_back(0);  // a torn last frame is padded
  frames_ = static_cast<int64_t>(samples_.size()) / channels_;
}

AudioClip::AudioClip(std::string name, int channels, int64_t frames, std::function<std::vector<float>()> make)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frames_(std::max<int64_t>(frames, 0)),
      make_(std::move(make)), ready_(false) {}

void AudioClip::Realize() const {
  if (ready()) return;
  std::vector<float> s = make_ ? make_() : std::vector<float>{};
  s.resize(static_cast<std::size_t>(frames_ * channels_), 0.0f);  // the length promised up front
  samples_ = std::move(s);
  // The release store pairs with the acquire load in ready(), so a thread that sees true also sees
  // the samples moved in above.
  ready_.store(true, std::memory_order_release);
}

}  // namespace engine
