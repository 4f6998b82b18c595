/*
 * Keeps a working ad per format and turns show requests into calls on it. AdNetworkLoader hands
 * each network to four loaders, which file their own placement from it; filing has to come before
 * Load, which does nothing on an empty list. Promotions arrive through OnAdUpdated, where the
 * app-open and banner loaders also act on a show request made earlier. Those two loaders are
 * process-wide, so their state outlasts any one AdNetworkLoader.
 */
#include "engine/core/pool.h"
#include "business/ads/ad_loader.h"

#include "engine/core/statics.h"

namespace morvik::business::ads::internal {

// ---- App-open --------------------------------------------------------------------------------

AppOpenLoader& AppOpenLoader::Singleton() { return engine::ProcessSingleton<AppOpenLoader>(); }

bool AppOpenLoader::Show() {
  if (m_WorkingAd) return m_WorkingAd->Show();
  m_WaitingToShow = true;
  return true;
}

void AppOpenLoader::Destroy() {
  // A request left waiting would otherwise show the next ad that becomes working after this
  // teardown.
  m_WaitingToShow = false;
  FullScreenAdLoader<AppOpen>::Destroy();
}

void AppOpenLoader::OnAdUpdated(Ptr ad) {
  FullScreenAdLoader<AppOpen>::OnAdUpdated(std::move(ad));
  // The base call has already set m_WorkingAd. Clearing the flag before Show uses the request up,
  // even if Show leads back into another promotion.
  if (m_WaitingToShow && m_WorkingAd) {
    m_WaitingToShow = false;
    m_WorkingAd->Show();
  }
}

// ---- Banner ----------------------------------------------------------------------------------

BannerLoader& BannerLoader::Singleton() { return engine::ProcessSingleton<BannerLoader>(); }

BannerLoader::~BannerLoader() { StopRotation(); }

void BannerLoader::AfterFiling() {
  std::size_t n = m_Ads.size();
  // With seven banners the reserve capacity is 2 and 7 - 2 reaches c_Redundancy, so outgoing
  // banners are destroyed; with six, 6 - 2 = 4 and they are only hidden.
  if (b_ActualReserveCapcity < n) m_CanDestroy = n - b_ActualReserveCapcity >= c_Redundancy;
}

bool BannerLoader::Show() {
  // Set even without a working ad: the call then returns false, but OnAdUpdated shows the first
  // banner that arrives.
  m_IsShowing = true;
  return m_WorkingAd ? m_WorkingAd->Show() : false;
}

void BannerLoader::Hide() {
  m_IsShowing = false;
  if (m_WorkingAd) m_WorkingAd->Hide();
}

void BannerLoader::Update() {
  if (m_Closed || m_Ads.size() <= 1) return;
  // Each load comes through here, so the old timer is stopped first; otherwise two would rotate
  // the banners at once.
  StopRotation();
  if (auto* timer = essential::RepeatTimer::Create(r_RepeatRate, Guard("UpdateWorkingAd", [this] { UpdateWorkingAd(); })))
    m_UpdateTimer = timer;
}

void BannerLoader::DestroyAndClose() {
  m_IsShowing = false;
  StopRotation();
  AdLoader<Banner>::Destroy();
  m_Ads.clear();
  m_WorkingAd.reset();
  // From here AcceptsFilings is false, so later filing and Load calls return at once.
  m_Closed = true;
}

void BannerLoader::OnAdUpdated(Ptr banner) {
  if (!banner || banner == m_WorkingAd) return;
  if (m_WorkingAd) {
    if (m_CanDestroy)
      m_WorkingAd->Destroy();
    else
      m_WorkingAd->Hide();
  }
  m_WorkingAd = banner;
  if (m_IsShowing) banner->Show();
}

void BannerLoader::StopRotation() {
  if (auto* timer = m_UpdateTimer.Get()) timer->Stop();
  m_UpdateTimer.Reset();
}

// ---- Network loader --------------------------------------------------------------------------

AdNetworkLoader::AdNetworkLoader()
    : m_InterstitialLoader(engine::pool::MakeShared<InterstitialLoader>()), m_RewardLoader(engine::pool::MakeShared<RewardLoader>()) {}

void AdNetworkLoader::SplitAdNetwork(const std::shared_ptr<AdNetwork>& adNetwork) {
  if (!adNetwork) return;
  BannerLoader::Singleton().SplitAdNetwork(adNetwork);
  m_InterstitialLoader->SplitAdNetwork(adNetwork);
  AppOpenLoader::Singleton().SplitAdNetwork(adNetwork);
  m_RewardLoader->SplitAdNetwork(adNetwork);
}

void AdNetworkLoader::Load() {
  BannerLoader::Singleton().Load();
  BannerLoader::Singleton().Update();
  m_InterstitialLoader->Load();
  AppOpenLoader::Singleton().Load();
}

bool AdNetworkLoader::IsInterstitialReady() const {
  auto& ad = m_InterstitialLoader->WorkingAd();
  return ad && ad->IsReady();
}

bool AdNetworkLoader::IsRewardReady() const {
  auto& ad = m_RewardLoader->WorkingAd();
  return ad && ad->IsReady();
}

bool AdNetworkLoader::ShowInterstitial() {
  auto& ad = m_InterstitialLoader->WorkingAd();
  return ad ? ad->Show() : false;
}

bool AdNetworkLoader::ShowReward() {
  auto& ad = m_RewardLoader->WorkingAd();
  return ad ? ad->Show() : false;
}

void AdNetworkLoader::DestroyAllAds() {
  BannerLoader::Singleton().Destroy();
  m_InterstitialLoader->Destroy();
  AppOpenLoader::Singleton().Destroy();
  m_RewardLoader->Destroy();
}

}  // namespace morvik::business::ads::internal
