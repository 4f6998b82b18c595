// Test fixture for the tween module: a booted World stepped in fixed frames.
// Owner: the fixture owns the World; destroying it clears every tween and the global time scale.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace tween_test {

struct TweenTest : ::testing::Test {
  engine::World world;
  void SetUp() override {
    world.SetSceneList({{"Main", [](engine::Scene&) {}}});
    world.Boot(0);
  }
  // `n` frames of `dt` seconds.
  void Frames(int n, float dt = 1 / 60.f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  // Frames of a quarter second: exact in binary, so values land on round numbers.
  void Quarters(int n) { Frames(n, 0.25f); }
  engine::Node* MakeNode(const std::string& name = "n") { return world.CreateNode(name); }
};

// A float the tweens drive, with a getter and a setter that count their calls.
struct Value {
  float v = 0;
  int sets = 0;
  std::function<float()> Get() {
    return [this] { return v; };
  }
  std::function<void(float)> Set() {
    return [this](float x) {
      v = x;
      ++sets;
    };
  }
  engine::tween::TweenRef To(float end, float duration) {
    return engine::tween::Tweens::To(Get(), Set(), end, duration).SetEase(engine::tween::Ease::Linear);
  }
};

}  // namespace tween_test
