#include "business/ads/xiaomi/mimo.h"

#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "essential/analytics.h"

namespace morvik::business::ads::internal::xiaomi {
namespace {
using engine::sdk::JavaClass;
using essential::Guarded;

struct ClassWide {
  std::shared_ptr<JavaClass> java;
};
ClassWide& S() { return engine::ProcessSingleton<ClassWide>(); }

// Runs a plug-in call unless the class handle is gone.
void Call(const char* method, const engine::sdk::JavaArgs& args = {}) {
  if (auto java = AdSDK::MiMoJavaClass()) java->CallStatic(method, args);
}

}  // namespace

// ---- Bridges ---------------------------------------------------------------------------------

AdSDKCallbackBridge::AdSDKCallbackBridge() : JavaProxy("cn.morvik.xiaomi.mimo.IAdSDKCallback") {
  Forward("OnInitSuccess", [this] { InitSuccess.Raise(); });
  Forward("OnInitFailed", [this] { InitFailed.Raise(); });
}

AdCallbackBridge::AdCallbackBridge(std::string javaInterface) : JavaProxy(std::move(javaInterface)) {
  Forward("OnAdLoadSuccess", [this] { AdLoadSuccess.Raise(); });
  Forward("OnAdLoadFailed", [this] { AdLoadFailed.Raise(); });
  Forward("OnAdOpening", [this] { AdOpening.Raise(); });
  Forward("OnAdFailedToShow", [this] { AdFailedToShow.Raise(); });
  Forward("OnAdClosed", [this] { AdClosed.Raise(); });
}

RewardCallbackBridge::RewardCallbackBridge() : AdCallbackBridge("cn.morvik.xiaomi.mimo.IRewardCallback") {
  Forward("OnRewarded", [this] { Rewarded.Raise(); });
}

// ---- SDK -------------------------------------------------------------------------------------

std::shared_ptr<JavaClass> AdSDK::MiMoJavaClass() { return S().java; }
void AdSDK::SetMiMoJavaClass(std::shared_ptr<JavaClass> handle) { S().java = std::move(handle); }

AdSDK::AdSDK(const AdSDKParam& sdkParam) : internal::AdSDK(sdkParam.Android) {
  SetMiMoJavaClass(JavaClass::Find(c_MiMoJavaClass));
  if (IsBlank(Id())) return;
  mCallbackBridge = std::make_shared<AdSDKCallbackBridge>();
  mBridgeConnections.Add(mCallbackBridge->InitFailed.Connect(this, &AdSDK::OnInitFailed));
  Call("InitAdSDK", {Id(), mCallbackBridge, false});
}

void AdSDK::OnInitFailed() {
  // Every later plug-in call of every placement is skipped.
  Guarded([] { SetMiMoJavaClass(nullptr); });
}

// ---- Banner ----------------------------------------------------------------------------------

bool Banner::IsCompatible(CompatibleSolution solution) {
  int h = engine::Screen::height();
  int q = h != 0 ? engine::Screen::width() / h : 0;  // integer quotient, towards zero
  switch (solution) {
    case CompatibleSolution::None: return false;
    case CompatibleSolution::Unconditional: return true;
    case CompatibleSolution::OnlyOnPortraitPad: return q > 0;
    case CompatibleSolution::OnlyOnPortraitPhoneX: return q < 1;
  }
  return false;
}

Banner::Banner(const BannerParam* bannerParam) : internal::Banner(bannerParam) { InitBannerPos(b_IsBannerPosInited); }

Banner::~Banner() { Unsubscribe(); }

void Banner::InitBannerPos(bool& isBannerPosInited) {
  mIsTop = internal::Banner::BannerPosition() == ads::BannerPosition::Top;
  isBannerPosInited = IsCompatible(CompatibleSolution::OnlyOnPortraitPhoneX);
}

engine::Routine Banner::Request() {
  co_await engine::NextFrame{};  // the base sequence: one frame
  Guarded([this] { RequestNow(); });
}

void Banner::RequestNow() {
  if (b_IsRequesting) return;
  if (!mCallbackBridge) {
    mCallbackBridge = std::make_shared<BannerCallbackBridge>();
    Subscribe();
    if (!IsBlank(Id()) && AdSDK::MiMoJavaClass()) Call("InitBanner", {Id(), mIsTop, mCallbackBridge});
  }
  if (!b_IsBannerPosInited) {
    OnLoadFailed(this);
    return;
  }
  if (AdSDK::MiMoJavaClass()) {
    b_IsRequesting = true;
    Call("LoadBanner");
  } else {
    OnLoadFailed(this);
  }
}

void Banner::Subscribe() {
  mBridgeConnections.Add(mCallbackBridge->AdLoadSuccess.Connect(this, &Banner::OnAdLoadSuccess));
  mBridgeConnections.Add(mCallbackBridge->AdLoadFailed.Connect(this, &Banner::OnAdLoadFailed));
  mBridgeConnections.Add(mCallbackBridge->AdOpening.Connect(this, &Banner::OnAdOpening));
  mBridgeConnections.Add(mCallbackBridge->AdClosed.Connect(this, &Banner::OnAdClosed));
}

void Banner::Unsubscribe() {
  mBridgeConnections.Release();
}

void Banner::OnAdLoadSuccess() {
  Guarded([this] {
    m_IsReady = true;
    OnLoadSuccess(this);
    if (!b_IsVisible) Hide();
  });
}

void Banner::OnAdLoadFailed() {
  Guarded([this] {
    m_IsReady = false;
    OnLoadFailed(this);
  });
}

void Banner::OnAdOpening() {
  Guarded([this] { OnOpening(this); });
}

void Banner::OnAdClosed() {
  Guarded([this] { OnClosed(this); });
}

bool Banner::Show() {
  if (!m_IsReady || !AdSDK::MiMoJavaClass()) return false;
  b_IsVisible = true;
  Call("ShowBanner");
  return true;
}

void Banner::Hide() {
  if (!AdSDK::MiMoJavaClass()) return;
  b_IsVisible = false;
  Call("HideBanner");
}

void Banner::Destroy() {
  m_IsReady = false;
  Call("DestroyBanner");
  Unsubscribe();  // the bridge stays: a later request does not initialise the banner again
}

// ---- Interstitial ----------------------------------------------------------------------------

Interstitial::Interstitial(const InterstitialParam* param) : internal::Interstitial(param) {}
Interstitial::~Interstitial() { Unsubscribe(); }

engine::Routine Interstitial::Request() {
  co_await engine::NextFrame{};  // the base sequence: one frame
  Guarded([this] { RequestNow(); });
}

void Interstitial::RequestNow() {
  if (b_IsRequesting) return;
  if (!mCallbackBridge) {
    mCallbackBridge = std::make_shared<InterstitialCallbackBridge>();
    Subscribe();
    if (!IsBlank(Id()) && AdSDK::MiMoJavaClass()) Call("InitInterstitial", {Id(), mCallbackBridge});
  }
  if (AdSDK::MiMoJavaClass()) {
    b_IsRequesting = true;
    Call("LoadInterstitial");
  } else {
    OnLoadFailed(this);
  }
}

void Interstitial::Subscribe() {
  mBridgeConnections.Add(mCallbackBridge->AdLoadSuccess.Connect(this, &Interstitial::OnAdLoadSuccess));
  mBridgeConnections.Add(mCallbackBridge->AdLoadFailed.Connect(this, &Interstitial::OnAdLoadFailed));
  mBridgeConnections.Add(mCallbackBridge->AdOpening.Connect(this, &Interstitial::OnAdOpening));
  mBridgeConnections.Add(mCallbackBridge->AdFailedToShow.Connect(this, &Interstitial::OnAdFailedToShow));
  mBridgeConnections.Add(mCallbackBridge->AdClosed.Connect(this, &Interstitial::OnAdClosed));
}

void Interstitial::Unsubscribe() {
  mBridgeConnections.Release();
}

void Interstitial::OnAdLoadSuccess() {
  Guarded([this] {
    m_IsReady = true;
    OnLoadSuccess(this);
  });
}

void Interstitial::OnAdLoadFailed() {
  Guarded([this] {
    m_IsReady = false;
    OnLoadFailed(this);
  });
}

void Interstitial::OnAdOpening() {
  Guarded([this] { OnOpening(this); });
}

void Interstitial::OnAdFailedToShow() {
  Guarded([this] {
    // The plug-in's ad is destroyed below, so this placement has nothing left to show: it must
    // read as not ready, or the loader would never load a new one.
    m_IsReady = false;
    Call("DestroyInterstitial");
    OnFailedToPresent();
  });
}

void Interstitial::OnAdClosed() {
  Guarded([this] {
    m_IsReady = false;
    Call("DestroyInterstitial");
    OnClosed(this);
  });
}

bool Interstitial::Show() {
  if (!m_IsReady || !AdSDK::MiMoJavaClass()) return false;
  Call("ShowInterstitial");
  return true;
}

void Interstitial::Destroy() {
  if (!mCallbackBridge) return;
  Unsubscribe();
  Call("DestroyInterstitial");
  mCallbackBridge.reset();  // the next request initialises the format again
}

// ---- Reward ----------------------------------------------------------------------------------

Reward::Reward(const RewardParam* param) : internal::Reward(param) {}
Reward::~Reward() { Unsubscribe(); }

engine::Routine Reward::Request() {
  co_await engine::NextFrame{};  // the base sequence: one frame
  Guarded([this] { RequestNow(); });
}

void Reward::RequestNow() {
  if (b_IsRequesting) return;
  if (!mCallbackBridge) {
    mCallbackBridge = std::make_shared<RewardCallbackBridge>();
    Subscribe();
    if (!IsBlank(Id()) && AdSDK::MiMoJavaClass()) Call("InitReward", {Id(), mCallbackBridge});
  }
  if (AdSDK::MiMoJavaClass()) {
    b_IsRequesting = true;
    Call("LoadReward");
  } else {
    OnLoadFailed(this);
  }
}

void Reward::Subscribe() {
  mBridgeConnections.Add(mCallbackBridge->AdLoadSuccess.Connect(this, &Reward::OnAdLoadSuccess));
  mBridgeConnections.Add(mCallbackBridge->AdLoadFailed.Connect(this, &Reward::OnAdLoadFailed));
  mBridgeConnections.Add(mCallbackBridge->AdOpening.Connect(this, &Reward::OnAdOpening));
  mBridgeConnections.Add(mCallbackBridge->AdFailedToShow.Connect(this, &Reward::OnAdFailedToShow));
  mBridgeConnections.Add(mCallbackBridge->AdClosed.Connect(this, &Reward::OnAdClosed));
  mBridgeConnections.Add(mCallbackBridge->Rewarded.Connect(this, &Reward::OnAdRewarded));
}

void Reward::Unsubscribe() {
  mBridgeConnections.Release();
}

void Reward::OnAdLoadSuccess() {
  Guarded([this] {
    m_IsReady = true;
    OnLoadSuccess(this);
  });
}

void Reward::OnAdLoadFailed() {
  Guarded([this] {
    m_IsReady = false;
    OnLoadFailed(this);
  });
}

void Reward::OnAdOpening() {
  Guarded([this] { OnOpening(this); });
}

void Reward::OnAdFailedToShow() {
  Guarded([this] { OnFailedToPresent(); });
}

void Reward::OnAdClosed() {
  Guarded([this] {
    m_IsReady = false;
    OnClosed(this);
  });
}

void Reward::OnAdRewarded() {
  Guarded([this] { OnRewarded(1); });
}

bool Reward::Show() {
  if (!m_IsReady || !AdSDK::MiMoJavaClass()) return false;
  Call("ShowReward");
  return true;
}

void Reward::Destroy() {
  if (!mCallbackBridge) return;
  Unsubscribe();
  Call("DestroyReward");
  mCallbackBridge.reset();
}

// ---- App-open --------------------------------------------------------------------------------

AppOpen::AppOpen(const AppOpenArgs* args) : internal::AppOpen(args) {}
AppOpen::~AppOpen() { Unsubscribe(); }

engine::Routine AppOpen::Request() {
  co_await engine::NextFrame{};  // the base sequence: one frame
  Guarded([this] { RequestNow(); });
}

void AppOpen::RequestNow() {
  if (b_IsRequesting) return;
  if (!mCallbackBridge) {
    mCallbackBridge = std::make_shared<AppOpenCallbackBridge>();
    Subscribe();
    if (!IsBlank(Id()) && AdSDK::MiMoJavaClass()) Call("InitAppOpen", {Id(), mCallbackBridge});
  }
  if (AdSDK::MiMoJavaClass()) {
    b_IsRequesting = true;
    Call("LoadAppOpen");
  } else {
    OnLoadFailed(this);
  }
}

// A failed app-open load is not subscribed: an app-open placement stays ready once loaded.
void AppOpen::Subscribe() {
  mBridgeConnections.Add(mCallbackBridge->AdLoadSuccess.Connect(this, &AppOpen::OnAdLoadSuccess));
  mBridgeConnections.Add(mCallbackBridge->AdOpening.Connect(this, &AppOpen::OnAdOpening));
  mBridgeConnections.Add(mCallbackBridge->AdFailedToShow.Connect(this, &AppOpen::OnAdFailedToShow));
  mBridgeConnections.Add(mCallbackBridge->AdClosed.Connect(this, &AppOpen::OnAdClosed));
}

void AppOpen::Unsubscribe() {
  mBridgeConnections.Release();
}

void AppOpen::OnAdLoadSuccess() {
  Guarded([this] {
    m_IsReady = true;
    OnLoadSuccess(this);
  });
}

void AppOpen::OnAdOpening() {
  Guarded([this] { OnOpening(this); });
}

void AppOpen::OnAdFailedToShow() {
  Guarded([this] { OnFailedToPresent(); });
}

void AppOpen::OnAdClosed() {
  Guarded([this] { OnClosed(this); });
}

bool AppOpen::Show() {
  if (!m_IsReady || !AdSDK::MiMoJavaClass()) return false;
  Call("ShowAppOpen");
  return true;
}

void AppOpen::Destroy() {
  if (!mCallbackBridge) return;
  Unsubscribe();
  Call("DestroyAppOpen");
  mCallbackBridge.reset();
}

}  // namespace morvik::business::ads::internal::xiaomi
