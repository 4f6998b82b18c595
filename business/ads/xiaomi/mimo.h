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

class Interstitial : public internal::Interstitial {
 public:
  explicit Interstitial(const InterstitialParam* param);
  ~Interstitial() override;
  bool IsReady() const override { return m_IsReady; }
  bool Show() override;
  void Destroy() override;

 protected:
  engine::Routine Request() override;

 private:
  void RequestNow();
  void Subscribe();
  void Unsubscribe();
  void OnAdLoadSuccess();
  void OnAdLoadFailed();
  void OnAdOpening();
  void OnAdFailedToShow();
  void OnAdClosed();

  bool m_IsReady = false;
  std::shared_ptr<InterstitialCallbackBridge> mCallbackBridge;
  engine::Connections mBridgeConnections;  // to mCallbackBridge, released with this object
};

class Reward : public internal::Reward {
 public:
  explicit Reward(const RewardParam* param);
  ~Reward() override;
  bool IsReady() const override { return m_IsReady; }
  bool Show() override;
  void Destroy() override;

 protected:
  engine::Routine Request() override;

 private:
  void RequestNow();
  void Subscribe();
  void Unsubscribe();
  void OnAdLoadSuccess();
  void OnAdLoadFailed();
  void OnAdOpening();
  void OnAdFailedToShow();
  void OnAdClosed();
  void OnAdRewarded();

  bool m_IsReady = false;
  std::shared_ptr<RewardCallbackBridge> mCallbackBridge;
  engine::Connections mBridgeConnections;  // to mCallbackBridge, released with this object
};

class AppOpen : public internal::AppOpen {
 public:
  explicit AppOpen(const AppOpenArgs* args);
  ~AppOpen() override;
  bool IsReady() const override { return m_IsReady; }
  bool Show() override;
  void Destroy() override;

 protected:
  engine::Routine Request() override;

 private:
  void RequestNow();
  void Subscribe();
  void Unsubscribe();
  void OnAdLoadSuccess();
  void OnAdOpening();
  void OnAdFailedToShow();
  void OnAdClosed();

  bool m_IsReady = false;
  std::shared_ptr<AppOpenCallbackBridge> mCallbackBridge;
  engine::Connections mBridgeConnections;  // to mCallbackBridge, released with this object
};

}  // namespace morvik::business::ads::internal::xiaomi
