// The ad hub: the single entry point of advertising. Starts loading once consent is given,
// answers whether an ad is ready, shows it on request under the interval rules, pauses the game
// while a full-screen ad covers it, and republishes the placements' notifications.
// Owner: process-wide, created on first access (which starts both rules' clocks); it keeps the
// network loader and shares the banner stop's records array. The class-wide events live apart
// from the hub, so subscribing to them does not create it.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/pool.h"
#include "business/ads/ad_loader.h"
#include "business/ads/ad_network.h"
#include "engine/core/object.h"
#include "engine/event/signal.h"
#include "essential/timers.h"

namespace morvik::business::ads {

class AdPrivacy;
class UIBannerStop;

// Network reachability: true via the carrier's data network or a local area network.
struct Net {
  static bool IsReachable();
};

class AdHub {
 public:
  static constexpr float c_TryLoadInternal = 60.0f;  // s of game time between checks while offline

  static AdHub& Singleton();
  AdHub();
  ~AdHub();
  AdHub(const AdHub&) = delete;
  AdHub& operator=(const AdHub&) = delete;

  // Class-wide events (the two interstitial ones are spelled as published).
  static engine::Sink<>& AppOpenOpening();
  static engine::Sink<>& AppOpenClosed();
  static engine::Sink<>& InterstitilaOpening();
  static engine::Sink<>& InterstitilaClosed();
  static engine::Sink<>& RewardOpening();
  static engine::Sink<uint32_t>& Rewarded();
  static engine::Sink<>& RewardClosed();

  // The ads canvas's entry: places the banner from the stop line and loads the stop's records.
  void Load(AdPrivacy* adPrivacy, UIBannerStop* bannerStop);
  // Loads now when the network is reachable, else retries every c_TryLoadInternal seconds.
  void Load(bool isTesting, AdPrivacy* adPrivacy, const AdNetworkParams& adNetworkParams);

  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

  void ResetInterstitialRule();
  bool IsInterstitialReady() const;
  bool CanInterstitialShow(bool isUnconditional) const;
  bool ShowInterstitial(bool isUnconditional);

  void ResetAppOpenRule();
  bool IsAppOpenReady() const;
  // Consults the app-open rule first, so a call uses up its first-show pass even when nothing is
  // loaded.
  bool ShowAppOpen();
  void CancelAppOpenShow();

  bool IsRewardReady() const;
  bool ShowReward();
  bool IsInterstitialOrRewardLoaded() const;
  void DestroyAllAds();

  static BannerPosition GetBannerPosition(float stopScreenY);
  static bool IsInUpper(float stopScreenY);

  const AdEventParam& EventParam() const { return m_AdEventParam; }
  internal::AdNetworkLoader* NetworkLoader() const { return m_AdNetworkLoader.get(); }
  bool WaitingForNetwork() const { return static_cast<bool>(m_LoadTimer); }

 private:
  void StartLoad();
  void OnLoadTimer();
  void OnAppOpenOpening();
  void OnAppOpenClosed();
  void OnInterstitialOpening();
  void OnInterstitialClosed();
  void OnRewardOpening();
  void OnRewarded(uint32_t amount);
  void OnRewardClosed();
  static void Pause();
  static void Resume();

  AdEventParam m_AdEventParam;
  AdNetworkParams m_AdNetworkParams;
  engine::Ref<essential::RepeatTimer> m_LoadTimer;
  std::shared_ptr<internal::AdNetworkLoader> m_AdNetworkLoader;
  std::shared_ptr<bool> m_Alive = engine::pool::MakeShared<bool>(true);
};

}  // namespace morvik::business::ads
