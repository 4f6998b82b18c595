// The advertising enumerations: ad formats, banner positions and ad network names.
// Owner: plain values.
#pragma once
#include <cstdint>
#include <string>

namespace morvik::business::ads {

enum class BannerPosition : int32_t { None = 0, Top = 1, Bottom = 2 };

namespace internal {

enum class AdFormat : int32_t { None = 0, AppOpen = 1, Banner = 2, Interstitial = 3, Rewarded = 4 };

// Member 5 is spelled as the remote order keys spell it.
enum class AdNetworkName : int32_t {
  None = 0,
  AdMob = 1,
  EngineAds = 2,
  Tapjoy = 3,
  AppLovin = 4,
  ironSouce = 5,
  AdColony = 6,
  StartApp = 7,
  Fyber = 8,
  XiaoMi = 9,
};
inline constexpr int32_t kAdNetworkNameCount = 10;

// The member's name ("Interstitial", "XiaoMi"); a value outside the enumeration gives its number.
std::string ToString(AdFormat format);
std::string ToString(AdNetworkName name);

}  // namespace internal
}  // namespace morvik::business::ads
