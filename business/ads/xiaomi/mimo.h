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

namespace morvik::business::ads::internal::xiaomi {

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
  explicit AdCallbackBridge(std::string javaInterface);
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
  explicit AdSDK(const AdSDKParam& sdkParam);
  ~AdSDK() override = default;
  void OnInitFailed();

 private:
  std::shared_ptr<AdSDKCallbackBridge> mCallbackBridge;
  engine::Connections mBridgeConnections;  // to mCallbackBridge, released with this object
};

// ---- Placements ------------------------------------------------------------------------------

class Banner : public internal::Banner {
 public:
  enum class CompatibleSolution : int32_t { None = 0, Unconditional = 1, OnlyOnPortraitPad = 2, OnlyOnPortraitPhoneX = 3 };
  // Whether a screen of the current size passes `solution`'s test.
  static bool IsCompatible(CompatibleSolution solution);

  explicit Banner(const BannerParam* bannerParam);
  ~Banner() override;
  bool IsReady() const override { return m_IsReady; }
  bool Show() override;
  void Hide() override;
  void Destroy() override;
  void InitBannerPos(bool& isBannerPosInited) override;
  bool IsTop() const { return mIsTop; }

 protected:
  engine::Routine Request() override;

 private:
  void RequestNow();
  void Subscribe();
  void Unsubscribe();
  void OnAdLoadSuccess();
  void OnAdLoadFailed();
  void OnAdOpening();
  void OnAdClosed();

  bool m_IsReady = false;
  std::shared_ptr<BannerCallbackBridge> mCallbackBridge;
  engine::Connections mBridgeConnections;  // to mCallbackBridge, released with this object
  bool mIsTop = false;
};

// What the MiMo full-screen formats share: the plug-in calls named after the format
// ("InitInterstitial", "LoadInterstitial", "ShowInterstitial", "DestroyInterstitial"), the
// callback bridge made on the first request, and the ready flag the bridge's answers set.
// Owner: a placement owns its bridge; the bridge's subscriptions are released with the placement.
template <class Base, class Bridge>
class MiMoFullScreen : public Base {
 public:
  template <class Param>
  MiMoFullScreen(const char* format, const Param* param) : Base(param), mFormat(format) {}
  ~MiMoFullScreen() override { mBridgeConnections.Release(); }
  bool IsReady() const override { return m_IsReady; }
  bool Show() override;
  void Destroy() override;

 protected:
  engine::Routine Request() override;
  // The bridge's answers this format listens to (every one but Rewarded by default).
  virtual void Subscribe();
  virtual void OnAdLoadSuccess();
  virtual void OnAdLoadFailed();
  virtual void OnAdOpening();
  virtual void OnAdFailedToShow();
  virtual void OnAdClosed();
  void CallFormat(const char* verb, const engine::sdk::JavaArgs& args = {}) const;

  bool m_IsReady = false;
  std::shared_ptr<Bridge> mCallbackBridge;
  engine::Connections mBridgeConnections;  // to mCallbackBridge

 private:
  void RequestNow();
  const char* mFormat;
};

class Interstitial : public MiMoFullScreen<internal::Interstitial, InterstitialCallbackBridge> {
 public:
  explicit Interstitial(const InterstitialParam* param) : MiMoFullScreen("Interstitial", param) {}

 protected:
  // The plug-in's ad is destroyed after a failed show or a close: a new one must be loaded.
  void OnAdFailedToShow() override;
  void OnAdClosed() override;
};

class Reward : public MiMoFullScreen<internal::Reward, RewardCallbackBridge> {
 public:
  explicit Reward(const RewardParam* param) : MiMoFullScreen("Reward", param) {}

 protected:
  void Subscribe() override;
  void OnAdRewarded();
};

class AppOpen : public MiMoFullScreen<internal::AppOpen, AppOpenCallbackBridge> {
 public:
  explicit AppOpen(const AppOpenArgs* args) : MiMoFullScreen("AppOpen", args) {}

 protected:
  // A failed app-open load is not listened to, and a close keeps it ready: an app-open
  // placement stays ready once loaded.
  void Subscribe() override;
  void OnAdClosed() override;
};

}  // namespace morvik::business::ads::internal::xiaomi
