// Ad networks: the per-network records configured on the banner stop, the hub's event record,
// the network SDK object, what one record produces (AdNetwork), the per-format factories and the
// remote network order.
// Owner: records are values held by the banner stop's shared array; an AdNetwork shares the
// objects it created with the loaders; RemoteOrder's settings live for the whole run.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/pool.h"
#include "business/ads/ad.h"
#include "essential/remote/remote_setting.h"

namespace morvik::business::ads {
namespace internal {

// The network's application id (a setting).
struct AdSDKParam {
  std::string Android;
  std::string iOS;
  const std::string& AppId() const { return Android; }
  const std::string& AndroidAppId() const { return Android; }
  const std::string& iOSAppId() const { return iOS; }
};

// A network SDK object: an Ad whose id is the application id.
class AdSDK : public Ad {
 public:
  explicit AdSDK(std::string_view appId) { SetId(appId); }
};

}  // namespace internal

// The hub's seven handlers, which the scheduler copies into every placement's record.
struct AdEventParam {
  engine::Handler<> AppOpenOpening;
  engine::Handler<> AppOpenClosed;
  engine::Handler<> InterstitialOpening;
  engine::Handler<> InterstitialClosed;
  engine::Handler<> RewardOpening;
  engine::Handler<uint32_t> Rewarded;
  engine::Handler<> RewardClosed;
};

// One ad network's configuration. Each parameter object may be missing (null), as an
// unconfigured record would be; a default record carries all five.
struct AdNetworkParam {
  internal::AdNetworkName AdNetworkName = internal::AdNetworkName::None;
  int32_t Order = 0;  // overwritten from the remote order before use
  std::shared_ptr<internal::AdSDKParam> AdSdkParam = engine::pool::MakeShared<internal::AdSDKParam>();
  std::shared_ptr<internal::AppOpenArgs> AppOpenArgs = engine::pool::MakeShared<internal::AppOpenArgs>();
  std::shared_ptr<internal::BannerParam> BannerParam = engine::pool::MakeShared<internal::BannerParam>();
  std::shared_ptr<internal::InterstitialParam> InterstitialParam = engine::pool::MakeShared<internal::InterstitialParam>();
  std::shared_ptr<internal::RewardParam> RewardParam = engine::pool::MakeShared<internal::RewardParam>();
};

using AdNetworkParams = std::shared_ptr<std::vector<AdNetworkParam>>;

namespace internal {

// What one record produced; parts the network does not offer stay null.
struct AdNetwork {
  internal::AdNetworkName AdNetworkName = internal::AdNetworkName::None;
  std::shared_ptr<internal::AdSDK> AdSDK;
  std::shared_ptr<internal::Banner> Banner;
  std::shared_ptr<internal::Interstitial> Interstitial;
  std::shared_ptr<internal::AppOpen> AppOpen;
  std::shared_ptr<internal::Reward> Reward;
};

struct AdSDKFactory {
  static std::shared_ptr<AdSDK> Create(AdNetworkName name, const AdSDKParam* sdkParam, const AdNetworkParam& record);
};
struct BannerFactory {
  static std::shared_ptr<Banner> Create(AdNetworkName name, const BannerParam* bannerParam);
};
struct InterstitialFactory {
  static std::shared_ptr<Interstitial> Create(AdNetworkName name, const InterstitialParam* iParam);
};
struct AppOpenFactory {
  // Only while the screen is in landscape: app-open placements do not exist in portrait.
  static std::shared_ptr<AppOpen> Create(AdNetworkName name, const AppOpenArgs* args);
};
struct RewardFactory {
  static std::shared_ptr<Reward> Create(AdNetworkName name, const RewardParam* iParam);
};
struct AdNetworkFactory {
  // Always a network; for None nothing else, otherwise SDK, banner, interstitial, app-open and
  // reward, in that order.
  static std::shared_ptr<AdNetwork> Create(const AdNetworkParam& record);
};

// The order of networks, from per-network remote settings "AdOrder_" + name (default 0).
class RemoteOrder {
 public:
  static constexpr const char* c_Pre = "AdOrder_";
  // Creates the settings, one per name except None; runs once at start-up.
  static void InitRemoteSettings();
  // 0 for None, before the settings exist, or when no setting matches.
  static int32_t GetOrder(AdNetworkName name);
  // None for a missing or empty array; else the orders, index by index.
  using Orders = std::vector<int32_t, engine::pool::Allocator<int32_t>>;  // from the pool
  static std::optional<Orders> GetOrders(const std::vector<AdNetworkParam>* params);
  static const essential::RemoteSettingList<int>* Settings();
};

}  // namespace internal
}  // namespace morvik::business::ads
