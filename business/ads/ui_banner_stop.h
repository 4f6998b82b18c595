// The banner stop: a marker on the interface canvas whose height is the line the banner must not
// cross (lower half of the screen: banner at the bottom, else at the top). It also carries the ad
// configuration: the network records and the testing flag.
// Owner: a singleton component on its node under the canvas; it shares the records array with
// the hub once ads start.
#pragma once
#include <memory>
#include <vector>

#include "business/ads/ad_network.h"
#include "engine/math/math.h"
#include "essential/singleton_behaviour.h"

namespace morvik::business::ads {

class UIBannerStop : public essential::SingletonBehaviour<UIBannerStop> {
 public:
  bool IsTesting = false;
  ads::AdNetworkParams AdNetworkParams = std::make_shared<std::vector<AdNetworkParam>>();

  // The stop line's screen y in pixels from the bottom edge, corrected for the safe area unless
  // set explicitly; the lowest finite float when the canvas set-up is invalid (banner at the
  // bottom).
  float GetScreenY();
  // Checks the parent canvas (screen-space overlay, scaled with the screen size against the
  // reference resolution), logging the first failed check as an error; when valid, makes the
  // scaler match the screen height.
  bool ValidateCanvas();
  // Moves the marker to the vertical position `worldPosY`, which GetScreenY then answers as is.
  void SetWorldPositionYInAwake(float worldPosY);

  engine::Vector2 ReferenceResolution() const { return r_ReferenceResolution; }

 private:
  bool m_IsPosSeted = false;
  engine::Vector2 r_ReferenceResolution{1000, 1000};
};

}  // namespace morvik::business::ads
