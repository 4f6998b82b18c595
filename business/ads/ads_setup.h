// Wiring of advertising into the game: the ads canvas the start scene carries, its settings (the
// Xiaomi application and unit ids), and the start-up hooks.
// Owner: the built nodes belong to the scene (the canvas then persists across level loads); the
// settings are plain values copied into the banner stop's records.
#pragma once
#include <string>

#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace morvik::business::ads {

// The publisher's ids and the banner stop's placement. The ids are account identifiers; the
// defaults are placeholders that identify nothing.
struct AdsSettings {
  std::string xiaomiAppId = "mimo-app-id-placeholder";
  std::string bannerUnitId = "mimo-banner-unit-placeholder";
  std::string interstitialUnitId = "mimo-interstitial-unit-placeholder";
  std::string appOpenUnitId = "mimo-app-open-unit-placeholder";
  std::string rewardUnitId = "mimo-reward-unit-placeholder";
  bool isTesting = false;
  // Height of the banner stop line, in reference pixels (1000 for the full screen height) from
  // the bottom edge: the lower half puts the banner at the bottom.
  float stopHeight = 120;
};

// Builds the ads canvas: a screen-space overlay canvas scaled against 1000 x 1000 reference
// pixels with the AdsCanvas, and under it the banner stop with one XiaoMi network record.
// Returns the canvas node.
engine::Node* BuildAdsCanvas(engine::Scene& scene, const AdsSettings& settings = {});
engine::Node* BuildAdsCanvas(engine::Node& parent, const AdsSettings& settings = {});

// Registers the start-up hooks that run after the first scene has loaded: the remote order
// settings of the ad networks, then the Xiaomi sign-in installing itself. Call once, before the
// World boots, after the analytics hook.
void RegisterStartup();

}  // namespace morvik::business::ads
