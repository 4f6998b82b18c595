/*
 * Turns the requests, shows and destroys of four ad formats into static calls on the MiMo plug-in
 * class, and the plug-in's answers into reports of the base placements. A request waits one frame,
 * sets up a callback bridge if there is none, and sends Load; the answer comes back through the
 * bridge's signals to handlers that update readiness before they report. The placements share one
 * class handle, which the AdSDK constructor fills, so it has to run before the first request. A
 * null handle turns the binding off: requests report a failed load and Show returns false.
 */
#include "engine/core/pool.h"
#include "business/ads/xiaomi/mimo.h"

#include <deque>
#include <string>
#include <string_view>

#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "essential/analytics.h"

namespace morvik::business::ads::xiaomi {
// The network-independent placement classes this binding derives from.
using internal::AdSDKParam;
using internal::BannerParam;
using internal::FullScreenAd;
using internal::IsBlank;

namespace {
using engine::sdk::JavaClass;
using essential::Guarded;

struct ClassWide {
  std::shared_ptr<JavaClass> java;
};
ClassWide& S() { return engine::ProcessSingleton<ClassWide>(); }

// Runs a plug-in call unless the class handle is gone.
void Call(const std::string& method, const engine::sdk::JavaArgs& args = {}) {
  // The local shared_ptr keeps the class object alive through the call, even if an init failure
  // clears the shared handle meanwhile.
  if (auto java = AdSDK::MiMoJavaClass()) java->CallStatic(method, args);
}

// A placement's method name, a verb and its format's name ("Load" "Interstitial"), made once per
// pair for the process: placements load, show and destroy ads during play. The names of every verb
// a placement calls, for every format, are made at program start, so no first request, show or
// destroy makes one in a frame; another pair is made at its first use.
struct MadeName {
  std::string verb, format, method;
};
// Four formats times five verbs give 20 entries at the start. The function-local static is built
// by whichever caller comes first, so the table exists even if a name is needed during static
// initialisation.
std::deque<MadeName>& MadeNames() {
  static auto* made = [] {
    auto* names = new std::deque<MadeName>();  // never freed; a deque keeps its entries in place
    for (const MiMoFormat* f : {&c_BannerFormat, &c_InterstitialFormat, &c_RewardFormat, &c_AppOpenFormat})
      for (std::string_view v : {"Init", "Load", "Show", "Hide", "Destroy"})
        names->push_back(MadeName{std::string(v), std::string(f->name), std::string(v) + f->name});
    return names;
  }();
  return *made;
}
// Exists for its initialiser alone, which builds the table before play begins.
[[maybe_unused]] const std::deque<MadeName>& g_names_made_at_start = MadeNames();

// Verb and format are compared separately, so a hit builds no string: "Load" with "Interstitial"
// finds the stored "LoadInterstitial". The returned reference stays valid as the table grows,
// because appending to a deque does not move its elements.
const std::string& MethodName(std::string_view verb, std::string_view format) {
  std::deque<MadeName>& made = MadeNames();
  for (const MadeName& m : made)
    if (m.verb == verb && m.format == format) return m.method;
  MadeName& m = made.emplace_back(MadeName{std::string(verb), std::string(format), std::string(verb)});
  m.method += format;
  return m.method;
}

}  // namespace

// ---- Bridges ---------------------------------------------------------------------------------

AdSDKCallbackBridge::AdSDKCallbackBridge() : JavaProxy("cn.morvik.xiaomi.mimo.IAdSDKCallback") {
  Forward("OnInitSuccess", [this] { InitSuccess.Raise(); });
  Forward("OnInitFailed", [this] { InitFailed.Raise(); });
}

AdCallbackBridge::AdCallbackBridge(std::string_view javaInterface) : JavaProxy(javaInterface) {
  Forward("OnAdLoadSuccess", [this] { AdLoadSuccess.Raise(); });
  Forward("OnAdLoadFailed", [this] { AdLoadFailed.Raise(); });
  Forward("OnAdOpening", [this] { AdOpening.Raise(); });
  Forward("OnAdFailedToShow", [this] { AdFailedToShow.Raise(); });
  Forward("OnAdClosed", [this] { AdClosed.Raise(); });
}

// Adds a sixth method to the five that the base constructor has already forwarded.
RewardCallbackBridge::RewardCallbackBridge() : AdCallbackBridge("cn.morvik.xiaomi.mimo.IRewardCallback") {
  Forward("OnRewarded", [this] { Rewarded.Raise(); });
}

// ---- SDK -------------------------------------------------------------------------------------

std::shared_ptr<JavaClass> AdSDK::MiMoJavaClass() { return S().java; }
void AdSDK::SetMiMoJavaClass(std::shared_ptr<JavaClass> handle) { S().java = std::move(handle); }

AdSDK::AdSDK(const AdSDKParam& sdkParam) : internal::AdSDK(sdkParam.Android) {
  SetMiMoJavaClass(JavaClass::Find(c_MiMoJavaClass));
  if (IsBlank(Id())) return;
  mCallbackBridge = engine::pool::MakeShared<AdSDKCallbackBridge>();
  // Connected before InitAdSDK goes out, so a failure reported during that very call is heard.
  mBridgeConnections.Add(mCallbackBridge->InitFailed.Connect(this, &AdSDK::OnInitFailed));
  Call("InitAdSDK", {Id(), mCallbackBridge, false});
}

void AdSDK::OnInitFailed() {
  // Every later plug-in call of every placement is skipped.
  Guarded([] { SetMiMoJavaClass(nullptr); });
}

// ---- Placements ------------------------------------------------------------------------------

template <class Base, class Bridge, const MiMoFormat& F>
MiMoPlacement<Base, Bridge, F>::~MiMoPlacement() {
  // The plug-in may still hold the shared bridge after this placement is gone; unsubscribing keeps
  // a late callback from reaching a dead object.
  mBridgeConnections.Release();
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::Call(const char* verb) const {
  // The qualification is needed because this member hides the free function of the same name.
  xiaomi::Call(MethodName(verb, F.name));
}

template <class Base, class Bridge, const MiMoFormat& F>
engine::Routine MiMoPlacement<Base, Bridge, F>::Request() {
  co_await engine::NextFrame{};  // the base sequence: one frame
  Guarded([this] { RequestNow(); });
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::RequestNow() {
  if (this->b_IsRequesting) return;
  // The bridge doubles as the mark that setup has run, so Init is attempted once per bridge.
  // Subscribing comes first, so that answers given during Init are heard.
  if (!mCallbackBridge) {
    mCallbackBridge = engine::pool::MakeShared<Bridge>();
    Subscribe();
    if (!IsBlank(this->Id()) && AdSDK::MiMoJavaClass()) {
      // The order is fixed by the plug-in: a banner sends unit id, top flag, bridge; the other
      // formats send unit id, bridge.
      engine::sdk::JavaArgs args{this->Id()};
      for (auto& a : InitArgs()) args.push_back(a);
      args.emplace_back(mCallbackBridge);
      xiaomi::Call(MethodName("Init", F.name), args);
    }
  }
  if (!CanLoad()) {
    this->OnLoadFailed(this);
    return;
  }
  if (AdSDK::MiMoJavaClass()) {
    // Raised before the call, so an answer that arrives during Load finds the flag already set.
    this->b_IsRequesting = true;
    Call("Load");
  } else {
    this->OnLoadFailed(this);
  }
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::Subscribe() {
  auto& b = *mCallbackBridge;
  mBridgeConnections.Add(b.AdLoadSuccess.Connect(this, &MiMoPlacement::OnAdLoadSuccess));
  if (F.hearsLoadFailed) mBridgeConnections.Add(b.AdLoadFailed.Connect(this, &MiMoPlacement::OnAdLoadFailed));
  mBridgeConnections.Add(b.AdOpening.Connect(this, &MiMoPlacement::OnAdOpening));
  if (F.hearsFailedToShow) mBridgeConnections.Add(b.AdFailedToShow.Connect(this, &MiMoPlacement::OnAdFailedToShow));
  mBridgeConnections.Add(b.AdClosed.Connect(this, &MiMoPlacement::OnAdClosed));
  // Only the reward bridge has a Rewarded signal, so a plain if would not compile for the other
  // formats.
  if constexpr (std::is_base_of_v<internal::Reward, Base>)
    mBridgeConnections.Add(b.Rewarded.Connect(this, &MiMoPlacement::OnAdRewarded));
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::OnAdLoadSuccess() {
  Guarded([this] {
    // Set ahead of the report, so a Show made from within it is not refused. AfterLoadSuccess
    // comes last and therefore sees any visibility change the report caused.
    m_IsReady = true;
    this->OnLoadSuccess(this);
    AfterLoadSuccess();
  });
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::OnAdLoadFailed() {
  Guarded([this] {
    m_IsReady = false;
    this->OnLoadFailed(this);
  });
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::OnAdOpening() {
  Guarded([this] { this->OnOpening(this); });
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::OnAdFailedToShow() {
  if constexpr (std::is_base_of_v<FullScreenAd, Base>) {
    Guarded([this] {
      if (F.destroysAfterShow) {
        // The plug-in's ad is destroyed below, so this placement has nothing left to show: it
        // must read as not ready, or the loader would never load a new one.
        m_IsReady = false;
        Call("Destroy");
      }
      this->OnFailedToPresent();
    });
  }
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::OnAdClosed() {
  Guarded([this] {
    if (F.unreadiesOnClose) m_IsReady = false;
    // Only the plug-in's ad goes; the bridge and its subscriptions stay, so the next request loads
    // without another Init.
    if (F.destroysAfterShow) Call("Destroy");
    this->OnClosed(this);
  });
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::OnAdRewarded() {
  // The callback carries no amount, so a constant 1 is passed on.
  if constexpr (std::is_base_of_v<internal::Reward, Base>) Guarded([this] { this->OnRewarded(1); });
}

template <class Base, class Bridge, const MiMoFormat& F>
bool MiMoPlacement<Base, Bridge, F>::Show() {
  // True means the call was sent, not that an ad appeared; a failure to show arrives later through
  // the bridge.
  if (!m_IsReady || !AdSDK::MiMoJavaClass()) return false;
  Call("Show");
  return true;
}

template <class Base, class Bridge, const MiMoFormat& F>
void MiMoPlacement<Base, Bridge, F>::Destroy() {
  if (F.keepsBridgeOnDestroy) {
    m_IsReady = false;
    Call("Destroy");
    mBridgeConnections.Release();  // the bridge stays: a later request does not initialise again
    return;
  }
  if (!mCallbackBridge) return;
  // Released before the plug-in call, so callbacks set off by the destroy no longer reach this
  // placement.
  mBridgeConnections.Release();
  Call("Destroy");
  mCallbackBridge.reset();  // the next request initialises the format again
}

// The template bodies live in this source file, so a new format needs its own line here to link.
// Each line compiles every member, including handlers its format does not subscribe.
template class MiMoPlacement<internal::Banner, BannerCallbackBridge, c_BannerFormat>;
template class MiMoPlacement<internal::Interstitial, InterstitialCallbackBridge, c_InterstitialFormat>;
template class MiMoPlacement<internal::Reward, RewardCallbackBridge, c_RewardFormat>;
template class MiMoPlacement<internal::AppOpen, AppOpenCallbackBridge, c_AppOpenFormat>;

// ---- Banner ----------------------------------------------------------------------------------

bool Banner::IsCompatible(CompatibleSolution solution) {
  int h = engine::Screen::height();
  // 1080 by 2400 gives 0 and 2400 by 1080 gives 2. A height of 0 also gives 0 instead of dividing
  // by zero.
  int q = h != 0 ? engine::Screen::width() / h : 0;  // integer quotient, towards zero
  switch (solution) {
    case CompatibleSolution::None: return false;
    case CompatibleSolution::Unconditional: return true;
    case CompatibleSolution::OnlyOnPortraitPad: return q > 0;
    case CompatibleSolution::OnlyOnPortraitPhoneX: return q < 1;
  }
  return false;
}

// The flag is passed by reference and filled here, because the first request sends mIsTop with
// Init and loads only if the flag is set.
Banner::Banner(const BannerParam* bannerParam) : MiMoPlacement(bannerParam) { InitBannerPos(b_IsBannerPosInited); }

void Banner::InitBannerPos(bool& isBannerPosInited) {
  mIsTop = internal::Banner::BannerPosition() == ads::BannerPosition::Top;
  isBannerPosInited = IsCompatible(CompatibleSolution::OnlyOnPortraitPhoneX);
}

void Banner::AfterLoadSuccess() {
  // A load that completes while the banner is meant to be hidden sends Hide to the plug-in.
  if (!b_IsVisible) Hide();
}

bool Banner::Show() {
  if (!m_IsReady || !AdSDK::MiMoJavaClass()) return false;
  // Recorded only once the checks pass, so a refused Show leaves the wanted visibility as it was.
  b_IsVisible = true;
  Call("Show");
  return true;
}

void Banner::Hide() {
  if (!AdSDK::MiMoJavaClass()) return;
  // Readiness is untouched, so a later Show needs no new load.
  b_IsVisible = false;
  Call("Hide");
}

}  // namespace morvik::business::ads::xiaomi
