// The Xiaomi MiMo binding: the SDK object and the four placements, calling the application's
// plug-in (Java class cn.morvik.xiaomi.mimo.MiMo, static methods) and answered through callback
// bridges (proxies of the plug-in's callback interfaces).
// Owner: each placement owns its bridge (shared with the plug-in once handed over) and
// unsubscribes from it when destroyed; the class handle is class-wide and dropped for good when
// the SDK's init fails.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "business/ads/ad.h"
#include "business/ads/ad_network.h"
#include "engine/sdk/java_bridge.h"

namespace morvik::business::ads::xiaomi {

inline constexpr const char* c_MiMoJavaClass = "cn.morvik.xiaomi.mimo.MiMo";

// ---- Callback bridges ------------------------------------------------------------------------

// Implements cn.morvik.xiaomi.mimo.IAdSDKCallback.
class AdSDKCallbackBridge : public engine::sdk::JavaProxy {
 public:
  AdSDKCallbackBridge();
  engine::Signal<AdSDKCallbackBridge> InitSuccess;
  engine::Signal<AdSDKCallbackBridge> InitFailed;
};

// The five methods every placement callback interface has; a call raises the list named after
// the method without its "On".
class AdCallbackBridge : public engine::sdk::JavaProxy {
 public:
  explicit AdCallbackBridge(std::string_view javaInterface);
  engine::Signal<AdCallbackBridge> AdLoadSuccess;
  engine::Signal<AdCallbackBridge> AdLoadFailed;
  engine::Signal<AdCallbackBridge> AdOpening;
  engine::Signal<AdCallbackBridge> AdFailedToShow;
  engine::Signal<AdCallbackBridge> AdClosed;
};

class BannerCallbackBridge : public AdCallbackBridge {
 public:
  BannerCallbackBridge() : AdCallbackBridge("cn.morvik.xiaomi.mimo.IBannerCallback") {}
};
class InterstitialCallbackBridge : public AdCallbackBridge {
 public:
  InterstitialCallbackBridge() : AdCallbackBridge("cn.morvik.xiaomi.mimo.IInterstitialCallback") {}
};
class AppOpenCallbackBridge : public AdCallbackBridge {
 public:
  AppOpenCallbackBridge() : AdCallbackBridge("cn.morvik.xiaomi.mimo.IAppOpenCallback") {}
};
class RewardCallbackBridge : public AdCallbackBridge {
 public:
  RewardCallbackBridge();
  engine::Signal<RewardCallbackBridge> Rewarded;
};

// ---- SDK -------------------------------------------------------------------------------------

class AdSDK : public internal::AdSDK {
 public:
  // The class-wide handle on the plug-in class; null when unreachable or after an init failure.
  static std::shared_ptr<engine::sdk::JavaClass> MiMoJavaClass();
  static void SetMiMoJavaClass(std::shared_ptr<engine::sdk::JavaClass> handle);

  // Sets the application id, takes the class handle and, when the id is not blank, initialises
  // the SDK on the plug-in.
  explicit AdSDK(const internal::AdSDKParam& sdkParam);
  ~AdSDK() override = default;
  void OnInitFailed();

 private:
  std::shared_ptr<AdSDKCallbackBridge> mCallbackBridge;
  engine::Connections mBridgeConnections;  // to mCallbackBridge, released with this object
};

// ---- Placements ------------------------------------------------------------------------------

// What tells one MiMo format from another: its plug-in methods ("Init" / "Load" / "Show" /
// "Destroy" + name) and how it answers the plug-in's callbacks.
struct MiMoFormat {
  const char* name;
  bool hearsLoadFailed = true;      // an app-open placement stays ready once loaded
  bool hearsFailedToShow = true;    // the banner has no such callback
  bool unreadiesOnClose = true;     // closing the ad leaves the placement not ready
  bool destroysAfterShow = false;   // closing or failing to show releases the plug-in's ad
  bool keepsBridgeOnDestroy = false;  // a destroyed banner is not initialised again
};
inline constexpr MiMoFormat c_BannerFormat{"Banner", true, false, false, false, true};
inline constexpr MiMoFormat c_InterstitialFormat{"Interstitial", true, true, true, true, false};
inline constexpr MiMoFormat c_RewardFormat{"Reward", true, true, true, false, false};
inline constexpr MiMoFormat c_AppOpenFormat{"AppOpen", false, true, false, false, false};

// One MiMo placement of format F on the network-independent placement Base, answered through a
// Bridge. The first request creates the bridge, subscribes to it and initialises the format on
// the plug-in (unless the unit id is blank or the plug-in class is gone); every request then asks
// for a load, or fails at once when the plug-in class is gone.
template <class Base, class Bridge, const MiMoFormat& F>
class MiMoPlacement : public Base {
 public:
  using Base::Base;
  ~MiMoPlacement() override;
  bool IsReady() const override { return m_IsReady; }
  bool Show() override;
  void Destroy() override;

 protected:
  engine::Routine Request() override;
  // The arguments of the plug-in's Init call after the unit id and before the bridge.
  virtual engine::sdk::JavaArgs InitArgs() const { return {}; }
  // Whether a request may go on to load (the banner needs its position).
  virtual bool CanLoad() const { return true; }
  // Called after a successful load has been reported.
  virtual void AfterLoadSuccess() {}
  void Call(const char* verb) const;

  bool m_IsReady = false;

 private:
  void RequestNow();
  void Subscribe();
  void OnAdLoadSuccess();
  void OnAdLoadFailed();
  void OnAdOpening();
  void OnAdFailedToShow();
  void OnAdClosed();
  void OnAdRewarded();

  std::shared_ptr<Bridge> mCallbackBridge;
  engine::Connections mBridgeConnections;  // to mCallbackBridge, released with this object
};

class Banner : public MiMoPlacement<internal::Banner, BannerCallbackBridge, c_BannerFormat> {
 public:
  enum class CompatibleSolution : int32_t { None = 0, Unconditional = 1, OnlyOnPortraitPad = 2, OnlyOnPortraitPhoneX = 3 };
  // Whether a screen of the current size passes `solution`'s test.
  static bool IsCompatible(CompatibleSolution solution);

  explicit Banner(const internal::BannerParam* bannerParam);
  bool Show() override;
  void Hide() override;
  void InitBannerPos(bool& isBannerPosInited) override;
  bool IsTop() const { return mIsTop; }

 protected:
  engine::sdk::JavaArgs InitArgs() const override { return {mIsTop}; }
  bool CanLoad() const override { return b_IsBannerPosInited; }
  void AfterLoadSuccess() override;

 private:
  bool mIsTop = false;
};

class Interstitial : public MiMoPlacement<internal::Interstitial, InterstitialCallbackBridge, c_InterstitialFormat> {
 public:
  using MiMoPlacement::MiMoPlacement;
};

class Reward : public MiMoPlacement<internal::Reward, RewardCallbackBridge, c_RewardFormat> {
 public:
  using MiMoPlacement::MiMoPlacement;
};

class AppOpen : public MiMoPlacement<internal::AppOpen, AppOpenCallbackBridge, c_AppOpenFormat> {
 public:
  using MiMoPlacement::MiMoPlacement;
};

}  // namespace morvik::business::ads::xiaomi
