/*
 * Turns ad formats and network names into text. The format text becomes part of remote setting
 * keys, so changing a string here changes which setting is read.
 */
#include "business/ads/ad_types.h"

namespace morvik::business::ads::internal {

std::string ToString(AdFormat format) {
  switch (format) {
    case AdFormat::None: return "None";
    case AdFormat::AppOpen: return "AppOpen";
    case AdFormat::Banner: return "Banner";
    // AdRule::Init builds "Ads" + "Interstitial" + "Interval" from this.
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
  }
  // Reached only by values cast from outside the enumeration: 12 gives "12".
  return std::to_string(static_cast<int32_t>(format));
}

std::string ToString(AdNetworkName name) {
  switch (name) {
    case AdNetworkName::None: return "None";
    case AdNetworkName::AdMob: return "AdMob";
    case AdNetworkName::EngineAds: return "EngineAds";
    case AdNetworkName::Tapjoy: return "Tapjoy";
    case AdNetworkName::AppLovin: return "AppLovin";
    case AdNetworkName::ironSouce: return "ironSouce";
    case AdNetworkName::AdColony: return "AdColony";
    case AdNetworkName::StartApp: return "StartApp";
    case AdNetworkName::Fyber: return "Fyber";
    case AdNetworkName::XiaoMi: return "XiaoMi";
  }
  return std::to_string(static_cast<int32_t>(name));
}

}  // namespace morvik::business::ads::internal
