/*
 * Starts ad loading once the network is reachable, passes show requests on to the loaders and
 * relays ad events to the game. Load stores the settings, then calls StartLoad at once or from a
 * repeating timer; the scheduler hands back the network loader through a callback, and until then
 * interstitials and rewards count as not ready. Events come back through the handlers bound in the
 * constructor, which raise the process-wide signals, reset the display rules and, for app-open ads
 * and interstitials, pause and resume the game.
 */
#include "engine/core/pool.h"
#include "business/ads/ad_hub.h"

#include "business/ads/ad.h"
#include "business/ads/ad_rule.h"
#include "business/ads/ad_scheduler.h"
#include "business/ads/ui_banner_stop.h"
#include "engine/core/network.h"
#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"
#include "essential/analytics.h"
#include "essential/system_utility.h"

namespace morvik::business::ads {
namespace {
using essential::Guarded;
using internal::AppOpenLoader;
using internal::BannerLoader;

// Kept outside the hub object so that the static accessors below can hand out the signals without
// an AdHub instance.
struct HubEvents {
  engine::Signal<AdHub> AppOpenOpening, AppOpenClosed, InterstitilaOpening, InterstitilaClosed, RewardOpening,
      RewardClosed;
  engine::Signal<AdHub, uint32_t> Rewarded;
};
HubEvents& E() { return engine::ProcessSingleton<HubEvents>(); }
}  // namespace

bool Net::IsReachable() {
  using engine::NetworkReachability;
  auto r = engine::Network::InternetReachability();
  return r == NetworkReachability::ReachableViaCarrierDataNetwork || r == NetworkReachability::ReachableViaLocalAreaNetwork;
}

AdHub& AdHub::Singleton() { return engine::ProcessSingleton<AdHub>(); }

engine::Sink<>& AdHub::AppOpenOpening() { return E().AppOpenOpening; }
engine::Sink<>& AdHub::AppOpenClosed() { return E().AppOpenClosed; }
engine::Sink<>& AdHub::InterstitilaOpening() { return E().InterstitilaOpening; }
engine::Sink<>& AdHub::InterstitilaClosed() { return E().InterstitilaClosed; }
engine::Sink<>& AdHub::RewardOpening() { return E().RewardOpening; }
engine::Sink<uint32_t>& AdHub::Rewarded() { return E().Rewarded; }
engine::Sink<>& AdHub::RewardClosed() { return E().RewardClosed; }

// The handlers must be bound before any load, because StartLoad passes the address of
// m_AdEventParam to the scheduler. They hold this hub's address too.
AdHub::AdHub() {
  m_AdEventParam.AppOpenOpening = engine::Bind(this, &AdHub::OnAppOpenOpening);
  m_AdEventParam.AppOpenClosed = engine::Bind(this, &AdHub::OnAppOpenClosed);
  m_AdEventParam.InterstitialOpening = engine::Bind(this, &AdHub::OnInterstitialOpening);
  m_AdEventParam.InterstitialClosed = engine::Bind(this, &AdHub::OnInterstitialClosed);
  m_AdEventParam.RewardOpening = engine::Bind(this, &AdHub::OnRewardOpening);
  m_AdEventParam.Rewarded = engine::Bind(this, &AdHub::OnRewarded);
  m_AdEventParam.RewardClosed = engine::Bind(this, &AdHub::OnRewardClosed);
  AdRule::InterstitialRule().Init();
  AdRule::AppOpenRule().Init();
}

// The timer and loader callbacks carry their own copy of m_Alive and test it before they touch the
// hub, so a late call does nothing.
AdHub::~AdHub() { *m_Alive = false; }

void AdHub::Load(AdPrivacy* adPrivacy, UIBannerStop* bannerStop) {
  if (!bannerStop) return;
  AdNetworkParams records = bannerStop->AdNetworkParams;
  // The line's position is published before loading starts, since banners read it class-wide. It
  // is set even when there are no records and nothing is loaded.
  float y = bannerStop->GetScreenY();
  internal::Banner::SetStopScreenY(y);
  internal::Banner::SetBannerPosition(GetBannerPosition(y));
  if (records) Load(bannerStop->IsTesting, adPrivacy, records);
}

void AdHub::Load(bool isTesting, AdPrivacy* adPrivacy, const AdNetworkParams& adNetworkParams) {
  internal::Ad::SetIsTesting(isTesting);
  internal::Ad::SetPrivacy(adPrivacy);
  // Stored first because StartLoad reads the member, possibly many timer ticks after this call has
  // returned.
  m_AdNetworkParams = adNetworkParams;
  if (Net::IsReachable()) {
    StartLoad();
    return;
  }
  // A repeated offline Load replaces the waiting timer; without the stop, two timers would poll
  // and each could start a load.
  if (auto* old = m_LoadTimer.Get()) old->Stop();
  auto tick = engine::BindFn<>(this, "OnLoadTimer", [this, alive = m_Alive] {
    if (*alive) Guarded([this] { OnLoadTimer(); });
  });
  if (auto* timer = essential::RepeatTimer::Create(c_TryLoadInternal, std::move(tick))) m_LoadTimer = timer;
}

void AdHub::OnLoadTimer() {
  if (!Net::IsReachable()) return;
  // The timer is stopped and dropped before loading, so later ticks do not start the same load
  // again.
  if (auto* timer = m_LoadTimer.Get()) timer->Stop();
  m_LoadTimer.Reset();
  StartLoad();
}

void AdHub::StartLoad() {
  if (!m_AdNetworkParams) return;
  auto scheduler = engine::pool::MakeShared<internal::AdScheduler>();
  scheduler->CreateAdNetworkLoader(m_AdNetworkParams, &m_AdEventParam,
                                   [this, alive = m_Alive](std::shared_ptr<internal::AdNetworkLoader> loader) {
                                     if (!*alive) return;
                                     // A null result also replaces the previous loader, after
                                     // which the ready queries answer false.
                                     m_AdNetworkLoader = std::move(loader);
                                     if (m_AdNetworkLoader) m_AdNetworkLoader->Load();
                                   });
}

// Banner calls go to the banner loader's singleton, so unlike interstitials and rewards they do
// not depend on m_AdNetworkLoader.
void AdHub::ShowBanner() { BannerLoader::Singleton().Show(); }
void AdHub::HideBanner() { BannerLoader::Singleton().Hide(); }
void AdHub::DestroyBanner() { BannerLoader::Singleton().DestroyAndClose(); }

void AdHub::ResetInterstitialRule() { AdRule::InterstitialRule().Reset(); }

bool AdHub::IsInterstitialReady() const { return m_AdNetworkLoader && m_AdNetworkLoader->IsInterstitialReady(); }

// isUnconditional skips the display rule but not readiness: with an ad ready and the rule
// refusing, true gives true and false gives false.
bool AdHub::CanInterstitialShow(bool isUnconditional) const {
  if (!m_AdNetworkLoader || !IsInterstitialReady()) return false;
  return isUnconditional || AdRule::InterstitialRule().CanShow();
}

bool AdHub::ShowInterstitial(bool isUnconditional) {
  if (!CanInterstitialShow(isUnconditional)) return false;
  return m_AdNetworkLoader->ShowInterstitial();
}

void AdHub::ResetAppOpenRule() { AdRule::AppOpenRule().Reset(); }
bool AdHub::IsAppOpenReady() const { return AppOpenLoader::Singleton().IsReady(); }

// The rule is asked first, and there is no unconditional variant. Readiness is left to the
// loader's Show, whose result is returned.
bool AdHub::ShowAppOpen() {
  if (!AdRule::AppOpenRule().CanShow()) return false;
  return AppOpenLoader::Singleton().Show();
}

void AdHub::CancelAppOpenShow() { AppOpenLoader::Singleton().CancelShow(); }

bool AdHub::IsRewardReady() const { return m_AdNetworkLoader && m_AdNetworkLoader->IsRewardReady(); }

bool AdHub::ShowReward() {
  if (!m_AdNetworkLoader || !m_AdNetworkLoader->IsRewardReady()) return false;
  return m_AdNetworkLoader->ShowReward();
}

// App-open ads and banners do not count here.
bool AdHub::IsInterstitialOrRewardLoaded() const {
  return m_AdNetworkLoader && (m_AdNetworkLoader->IsInterstitialReady() || m_AdNetworkLoader->IsRewardReady());
}

void AdHub::DestroyAllAds() {
  if (m_AdNetworkLoader) m_AdNetworkLoader->DestroyAllAds();
}

// The half height is an integer division and the middle itself counts as top: with a height of
// 1921 the limit is 960, so y = 959 gives Bottom and y = 960 gives Top.
BannerPosition AdHub::GetBannerPosition(float stopScreenY) {
  return stopScreenY < static_cast<float>(engine::Screen::height() / 2) ? BannerPosition::Bottom : BannerPosition::Top;
}

// Must use the same limit as GetBannerPosition, so that true here goes with Top there.
bool AdHub::IsInUpper(float stopScreenY) { return !(stopScreenY < static_cast<float>(engine::Screen::height() / 2)); }

// ---- Handlers wired into every placement -----------------------------------------------------

void AdHub::Pause() {
  essential::SystemUtility::PauseGame(false);
  if (engine::Trace::Enabled()) engine::Trace::Emit("pause", {{"by", "hub"}});
}

void AdHub::Resume() {
  essential::SystemUtility::ResumeGame();
  if (engine::Trace::Enabled()) engine::Trace::Emit("resume", {{"by", "hub"}});
}

void AdHub::OnAppOpenOpening() {
  Guarded([] {
    // Listeners run before the pause, while the game is still in its previous state.
    E().AppOpenOpening.Raise();
    Pause();
  });
}

void AdHub::OnAppOpenClosed() {
  Guarded([] {
    // Closing an app-open ad resets the interstitial rule as well. Both resets come before the
    // signal, so a listener that asks whether an ad may show gets the answer after the reset.
    AdRule::AppOpenRule().Reset();
    AdRule::InterstitialRule().Reset();
    E().AppOpenClosed.Raise();
    // Resuming comes last, so listeners of the closed signal run before the game goes on.
    Resume();
  });
}

void AdHub::OnInterstitialOpening() {
  Guarded([] {
    E().InterstitilaOpening.Raise();
    Pause();
  });
}

void AdHub::OnInterstitialClosed() {
  Guarded([] {
    // Only the interstitial rule is reset; the app-open rule keeps its state.
    AdRule::InterstitialRule().Reset();
    E().InterstitilaClosed.Raise();
    Resume();
  });
}

void AdHub::OnRewardOpening() {
  // Reward ads raise their signals without pausing or resuming the game here, unlike the two
  // formats above.
  Guarded([] { E().RewardOpening.Raise(); });
}

void AdHub::OnRewarded(uint32_t amount) {
  Guarded([amount] { E().Rewarded.Raise(amount); });
}

void AdHub::OnRewardClosed() {
  Guarded([] {
    // A closed reward ad counts for the interstitial rule too, and is reset before listeners hear
    // of it.
    AdRule::InterstitialRule().Reset();
    E().RewardClosed.Raise();
  });
}

}  // namespace morvik::business::ads
