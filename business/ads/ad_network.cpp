/*
 * Turns a network's configuration record into its SDK object and placements, and supplies the
 * remote numbers by which networks are ordered. AdNetworkFactory calls the per-format factories in
 * turn; they look the network up in one table of maker functions and give null when the record or
 * the maker is missing. RemoteOrder works apart from this: its settings sit in process-wide state
 * that InitRemoteSettings fills once, and until then GetOrder answers 0.
 */
#include "engine/core/pool.h"
#include "business/ads/ad_network.h"

#include <type_traits>

#include "business/ads/xiaomi/mimo.h"
#include "engine/core/screen.h"
#include "engine/core/statics.h"

namespace morvik::business::ads::internal {
namespace {
struct Orders {
  bool created = false;
  essential::RemoteSettingList<int> s_RemoteAdOrders;
};
Orders& O() { return engine::ProcessSingleton<Orders>(); }

bool IsLandscape() {
  auto o = engine::Screen::orientation();
  return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

// What each network makes of its records, one row per network; a network without a row, or a
// row without a maker for a format, makes nothing of that format.
struct NetworkMakers {
  AdNetworkName name;
  std::shared_ptr<AdSDK> (*sdk)(const AdSDKParam*);
  std::shared_ptr<Banner> (*banner)(const BannerParam*);
  std::shared_ptr<Interstitial> (*interstitial)(const InterstitialParam*);
  std::shared_ptr<AppOpen> (*appOpen)(const AppOpenArgs*);
  std::shared_ptr<Reward> (*reward)(const RewardParam*);
};

template <class T, class R, class P>
std::shared_ptr<R> New(const P* param) {
  // Chosen at compile time: a type constructible from a record reference gets one, any other gets
  // the pointer. The reference form dereferences param, so it must not be null, which Make
  // ensures.
  if constexpr (std::is_constructible_v<T, const P&>) return engine::pool::MakeShared<T>(*param);
  else return engine::pool::MakeShared<T>(param);
}

// Entries follow the field order of NetworkMakers. Another network needs only a row here; the
// factories find it by name.
constexpr NetworkMakers c_Networks[] = {
    {AdNetworkName::XiaoMi, &New<xiaomi::AdSDK, AdSDK>, &New<xiaomi::Banner, Banner>,
     &New<xiaomi::Interstitial, Interstitial>, &New<xiaomi::AppOpen, AppOpen>, &New<xiaomi::Reward, Reward>},
};

// The placement `name`'s row makes from `param`; null for a missing record.
template <class R, class P>
std::shared_ptr<R> Make(AdNetworkName name, const P* param, std::shared_ptr<R> (*NetworkMakers::*maker)(const P*)) {
  if (!param) return nullptr;
  // A matching row with a null maker is passed over, so the search ends in null instead of calling
  // an empty pointer.
  for (const auto& row : c_Networks)
    if (row.name == name && row.*maker) return (row.*maker)(param);
  return nullptr;
}
}  // namespace

std::shared_ptr<AdSDK> AdSDKFactory::Create(AdNetworkName name, const AdSDKParam* sdkParam, const AdNetworkParam&) {
  return Make(name, sdkParam, &NetworkMakers::sdk);
}

std::shared_ptr<Banner> BannerFactory::Create(AdNetworkName name, const BannerParam* bannerParam) {
  return Make(name, bannerParam, &NetworkMakers::banner);
}

std::shared_ptr<Interstitial> InterstitialFactory::Create(AdNetworkName name, const InterstitialParam* iParam) {
  return Make(name, iParam, &NetworkMakers::interstitial);
}

std::shared_ptr<AppOpen> AppOpenFactory::Create(AdNetworkName name, const AppOpenArgs* args) {
  // Orientation is read once, at creation: a network built in portrait keeps a null AppOpen after
  // the screen turns.
  return IsLandscape() ? Make(name, args, &NetworkMakers::appOpen) : nullptr;
}

std::shared_ptr<Reward> RewardFactory::Create(AdNetworkName name, const RewardParam* iParam) {
  return Make(name, iParam, &NetworkMakers::reward);
}

std::shared_ptr<AdNetwork> AdNetworkFactory::Create(const AdNetworkParam& record) {
  auto network = engine::pool::MakeShared<AdNetwork>();
  network->AdNetworkName = record.AdNetworkName;
  if (record.AdNetworkName == AdNetworkName::None) return network;
  // The SDK object first: creating it initialises the network's SDK before any placement exists.
  network->AdSDK = AdSDKFactory::Create(record.AdNetworkName, record.AdSdkParam.get(), record);
  network->Banner = BannerFactory::Create(record.AdNetworkName, record.BannerParam.get());
  network->Interstitial = InterstitialFactory::Create(record.AdNetworkName, record.InterstitialParam.get());
  network->AppOpen = AppOpenFactory::Create(record.AdNetworkName, record.AppOpenArgs.get());
  network->Reward = RewardFactory::Create(record.AdNetworkName, record.RewardParam.get());
  return network;
}

void RemoteOrder::InitRemoteSettings() {
  auto& o = O();
  // Without this check a second call would append every setting again.
  if (o.created) return;
  o.created = true;
  // Starts at 1 to leave out None, which GetOrder answers without a lookup.
  for (int32_t i = 1; i < kAdNetworkNameCount; ++i)
    o.s_RemoteAdOrders.push_back(engine::pool::MakeShared<essential::RemoteSetting<int>>(
        std::string(c_Pre) + ToString(static_cast<AdNetworkName>(i)), 0));
}

int32_t RemoteOrder::GetOrder(AdNetworkName name) {
  if (name == AdNetworkName::None || !O().created) return 0;
  // Built the same way as in InitRemoteSettings; if the two differ, no setting matches and the
  // order falls back to 0.
  std::string key = std::string(c_Pre) + ToString(name);
  for (auto& s : O().s_RemoteAdOrders)
    if (s && s->Key() == key) return s->Remote();
  return 0;
}

std::optional<RemoteOrder::Orders> RemoteOrder::GetOrders(const std::vector<AdNetworkParam>* params) {
  if (!params || params->empty()) return std::nullopt;
  Orders orders;
  orders.reserve(params->size());
  // Index i belongs to params[i]: a record for None followed by one whose remote value is 3 gives
  // {0, 3}.
  for (auto& p : *params) orders.push_back(GetOrder(p.AdNetworkName));
  return orders;
}

const essential::RemoteSettingList<int>* RemoteOrder::Settings() {
  return O().created ? &O().s_RemoteAdOrders : nullptr;
}

}  // namespace morvik::business::ads::internal
