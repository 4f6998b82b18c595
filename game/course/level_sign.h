// The level's number beside the start of the road: block digits on a post that rises out of the
// ground when the level is built. The post is a telescopic rod fixed at its foot; the sign's
// component stretches it at a steady speed until it reaches its full length.
// Owner: a component on the sign's root; it holds a handle to the rod and plain numbers.
#pragma once
#include "engine/core/component.h"
#include "kit/animation/animator_behaviour.h"

namespace morvik::game {

class LevelSign : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;

  engine::Ref<kit::TelescopicRodBehaviour> Post;
  float RiseSpeed = 2.5f;  // world units per second of game time

  bool Risen() const { return risen_; }
  void Start() override;
  void Update() override;

 private:
  bool risen_ = false;
  float initScale_ = 1;  // the post's length scale when the sign was made
};

}  // namespace morvik::game
