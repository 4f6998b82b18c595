// A small running world for kit tests: an empty start scene and frames of 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace kit_test {

struct KitWorld : ::testing::Test {
  engine::World world;

  void SetUp() override {
    engine::Log::Clear();
    world.SetSceneList({{"Main", [](engine::Scene&) {}}});
    world.Boot(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
};

}  // namespace kit_test
