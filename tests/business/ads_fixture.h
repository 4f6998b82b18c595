// Test fixture for the advertising layer: a World with the plug-in stand-ins installed, a start
// scene carrying the ads canvas, frame stepping in game or real seconds, and trace readers.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "business/ads/ads_setup.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/sdk/stand_ins.h"

namespace ads_test {

struct AdsWorld : ::testing::Test {
  engine::World world;
  engine::sdk::PluginConfig config;
  std::function<void()> afterInstall;  // runs between installing the stand-ins and booting

  void SetUp() override { engine::Trace::CaptureInMemory(true); }
  void TearDown() override { engine::Trace::CaptureInMemory(false); }

  // Installs the stand-ins with `config` and boots a start scene built by `build` (default: the
  // ads canvas only), with the start-up hooks registered.
  void Boot(std::function<void(engine::Scene&)> build = nullptr, bool startup = true) {
    engine::sdk::StandIns::Install(config);
    if (afterInstall) afterInstall();
    if (!build) build = [](engine::Scene& s) { morvik::business::ads::BuildAdsCanvas(s); };
    world.SetSceneList({{"Main", std::move(build)}, {"Level", nullptr}});
    if (startup) morvik::business::ads::RegisterStartup();
    world.Boot(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1 / 60.f);
  }
  // Steps until `seconds` of unscaled time have passed.
  void RunFor(double seconds) {
    double end = engine::Time::unscaledTime() + seconds - 1e-6;
    while (engine::Time::unscaledTime() < end) world.Step(1 / 60.f);
  }
  // Steps until game time reaches `t` (the game must not be paused for good).
  void RunUntilGameTime(double t) {
    while (engine::Time::time() + 1e-9 < t) world.Step(1 / 60.f);
  }

  static std::vector<nlohmann::json> Events(const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (auto& line : engine::Trace::Captured()) {
      auto j = nlohmann::json::parse(line);
      if (j["ev"] == ev) out.push_back(std::move(j));
    }
    return out;
  }
  // The plug-in calls of `cls`'s `method`, in order.
  static std::vector<nlohmann::json> Calls(const std::string& method, const std::string& cls = engine::sdk::kMiMoClass) {
    std::vector<nlohmann::json> out;
    for (auto& j : Events("plugin"))
      if (j["class"] == cls && j["method"] == method) out.push_back(j);
    return out;
  }
  static std::vector<std::string> AdEvents(const std::string& format) {
    std::vector<std::string> out;
    for (auto& j : Events("ad"))
      if (j["format"] == format) out.push_back(j["action"].get<std::string>());
    return out;
  }
};

}  // namespace ads_test
