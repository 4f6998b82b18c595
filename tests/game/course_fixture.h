// A small level world for the course and prize tests: named physics layers, a scene built by the
// test, frames of 1/60 s, the trace kept in memory, and counts of reported failures.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/physics/layers.h"
#include "engine/sdk/analytics_sdk.h"
#include "essential/game_state.h"

namespace course_test {

inline constexpr float kFrame = 1.0f / 60.0f;

struct CourseFixture : ::testing::Test {
  engine::World world;

  void SetUp() override {
    engine::Log::Clear();
    engine::Prefs::Open("");
    engine::Trace::CaptureInMemory(true);
    const char* names[] = {"Tennis", "TennisCenter", "Road", "InvisibleRoad", "SightTarget", "BowlingPin", "Obstacle",
                           "Hero"};
    int layer = 8;
    for (const char* n : names) engine::Layers::SetName(layer++, n);
  }
  void TearDown() override { engine::Trace::CaptureInMemory(false); }

  // Boots a start scene built by `build`.
  void Boot(std::function<void(engine::Scene&)> build) {
    world.SetSceneList({{"Main", std::move(build)}});
    world.Boot(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  static int Layer(const char* name) { return engine::Layers::NameToLayer(name); }
  static void Announce(morvik::essential::GameState s) { morvik::essential::GameStateInfo::Singleton().Update(s); }

  // Error events sent to the analytics SDK (every caught failure ends up there).
  static int Reports() {
    int n = 0;
    for (auto& c : engine::sdk::AnalyticsSdk::Calls())
      if (c.call == "error") ++n;
    return n;
  }
  // Trace lines of one event kind.
  static std::vector<std::string> TraceOf(const std::string& ev) {
    std::vector<std::string> out;
    for (auto& line : engine::Trace::Captured())
      if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(line);
    return out;
  }
};

}  // namespace course_test
