// A small world for framework tests: a start scene of the test's choosing, frames of 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "essential/game_state.h"

namespace spine_test {

// Holds the world and records the announced game states while a test steps it. A derived fixture
// that overrides SetUp must call this one, or states stays empty; Boot then loads the scenes, and
// Frames or Seconds move time on.
struct SpineFixture : ::testing::Test {
  engine::World world;
  std::vector<std::string> states;  // every announced state, in order

  void SetUp() override {
    engine::Log::Clear();
    engine::Prefs::Open("");
    morvik::essential::GameStateObservable::Singleton().GameStateUpdated.Subscribe(engine::BindFn<morvik::essential::GameState>(this, "record", [this](morvik::essential::GameState s) {
          states.push_back(morvik::essential::ToString(s));
        }));
  }
  void Boot(std::function<void(engine::Scene&)> main = nullptr, std::function<void(engine::Scene&)> level = nullptr,
            std::vector<std::string> extra = {}) {
    // Main is scene 0, the one booted below, Level is 1, and the extra names follow from 2 as
    // empty scenes. A null builder also gives an empty scene.
    std::vector<engine::SceneDefinition> list{{"Main", main ? main : [](engine::Scene&) {}},
                                              {"Level", level ? level : [](engine::Scene&) {}}};
    for (auto& name : extra) list.push_back({name, [](engine::Scene&) {}});
    world.SetSceneList(std::move(list));
    world.Boot(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
  // Rounds to the nearest whole frame: 0.02 s is 1.2 frames and runs 1.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
};

}  // namespace spine_test
