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

// ---- Full-screen formats -----------------------------------------------------------------------

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::CallFormat(const char* verb, const engine::sdk::JavaArgs& args) const {
  Call((std::string(verb) + mFormat).c_str(), args);
}

template <class Base, class Bridge>
engine::Routine MiMoFullScreen<Base, Bridge>::Request() {
  co_await engine::NextFrame{};  // the base sequence: one frame
  Guarded([this] { RequestNow(); });
}

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::RequestNow() {
  if (this->b_IsRequesting) return;
  if (!mCallbackBridge) {
    mCallbackBridge = std::make_shared<Bridge>();
    Subscribe();
    if (!IsBlank(this->Id()) && AdSDK::MiMoJavaClass()) CallFormat("Init", {this->Id(), mCallbackBridge});
  }
  if (AdSDK::MiMoJavaClass()) {
    this->b_IsRequesting = true;
    CallFormat("Load");
  } else {
    this->OnLoadFailed(this);
  }
}

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::Subscribe() {
  Bridge& b = *mCallbackBridge;
  mBridgeConnections.Add(b.AdLoadSuccess.Connect(this, &MiMoFullScreen::OnAdLoadSuccess));
  mBridgeConnections.Add(b.AdLoadFailed.Connect(this, &MiMoFullScreen::OnAdLoadFailed));
  mBridgeConnections.Add(b.AdOpening.Connect(this, &MiMoFullScreen::OnAdOpening));
  mBridgeConnections.Add(b.AdFailedToShow.Connect(this, &MiMoFullScreen::OnAdFailedToShow));
  mBridgeConnections.Add(b.AdClosed.Connect(this, &MiMoFullScreen::OnAdClosed));
}

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::OnAdLoadSuccess() {
  Guarded([this] {
    m_IsReady = true;
    this->OnLoadSuccess(this);
  });
}

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::OnAdLoadFailed() {
  Guarded([this] {
    m_IsReady = false;
    this->OnLoadFailed(this);
  });
}

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::OnAdOpening() {
  Guarded([this] { this->OnOpening(this); });
}

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::OnAdFailedToShow() {
  Guarded([this] { this->OnFailedToPresent(); });
}

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::OnAdClosed() {
  Guarded([this] {
    m_IsReady = false;
    this->OnClosed(this);
  });
}

template <class Base, class Bridge>
bool MiMoFullScreen<Base, Bridge>::Show() {
  if (!m_IsReady || !AdSDK::MiMoJavaClass()) return false;
  CallFormat("Show");
  return true;
}

template <class Base, class Bridge>
void MiMoFullScreen<Base, Bridge>::Destroy() {
  if (!mCallbackBridge) return;
  mBridgeConnections.Release();
  CallFormat("Destroy");
  mCallbackBridge.reset();  // the next request initialises the format again
}

template class MiMoFullScreen<internal::Interstitial, InterstitialCallbackBridge>;
template class MiMoFullScreen<internal::Reward, RewardCallbackBridge>;
template class MiMoFullScreen<internal::AppOpen, AppOpenCallbackBridge>;

void Interstitial::OnAdFailedToShow() {
  Guarded([this] {
    // The plug-in's ad is destroyed below, so this placement has nothing left to show: it must
    // read as not ready, or the loader would never load a new one.
    m_IsReady = false;
    CallFormat("Destroy");
    OnFailedToPresent();
  });
}

void Interstitial::OnAdClosed() {
  Guarded([this] {
    m_IsReady = false;
    CallFormat("Destroy");
    OnClosed(this);
  });
}

void Reward::Subscribe() {
  MiMoFullScreen::Subscribe();
  mBridgeConnections.Add(mCallbackBridge->Rewarded.Connect(this, &Reward::OnAdRewarded));
}

void Reward::OnAdRewarded() {
  Guarded([this] { OnRewarded(1); });
}

void AppOpen::Subscribe() {
  AppOpenCallbackBridge& b = *mCallbackBridge;
  mBridgeConnections.Add(b.AdLoadSuccess.Connect(this, &AppOpen::OnAdLoadSuccess));
  mBridgeConnections.Add(b.AdOpening.Connect(this, &AppOpen::OnAdOpening));
  mBridgeConnections.Add(b.AdFailedToShow.Connect(this, &AppOpen::OnAdFailedToShow));
  mBridgeConnections.Add(b.AdClosed.Connect(this, &AppOpen::OnAdClosed));
}

void AppOpen::OnAdClosed() {
  Guarded([this] { OnClosed(this); });
}

}  // namespace morvik::business::ads::internal::xiaomi
