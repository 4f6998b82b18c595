// Ad loaders: per format, the placements of every network and the one among them (the working
// ad) that is kept loaded and ready to show. One placement: polled on game-time timers until
// ready (single mode). Two or more: others load in the background into a reserve queue of up to
// two ready placements (reserve mode).
// Owner: a loader shares its placements with the networks that created them; the interstitial
// and reward loaders belong to the AdNetworkLoader (kept by the hub), the banner and app-open
// loaders are process-wide. Timers are the framework's game-time timers; their callbacks check a
// liveness token, so a destroyed loader is never called back.
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/pool.h"
#include "business/ads/ad.h"
#include "business/ads/ad_network.h"
#include "essential/analytics.h"
#include "essential/timers.h"

namespace morvik::business::ads::internal {

template <class T>
class AdLoader {
 public:
  using Ptr = std::shared_ptr<T>;
  static constexpr uint32_t c_OptimalReserveCapacity = 2;
  static constexpr float c_WorkingAdFirstCheckInterval = 5.0f;  // s, while there is no working ad
  static constexpr float c_WorkingAdCheckInterval = 10.0f;      // s, while it is not ready
  static constexpr float c_SearchInterval_0 = 5.0f;             // s, reserve queue empty
  static constexpr float c_SearchInterval_1 = 10.0f;            // s, reserve queue partly filled

  AdLoader() {
    auto h = engine::Bind(this, &AdLoader::OnAdUpdatedHandler);
    if (!ActionEx::Exists(&m_AdUpdated, h)) m_AdUpdated.Subscribe(h);
  }
  virtual ~AdLoader() { *m_Alive = false; }
  AdLoader(const AdLoader&) = delete;
  AdLoader& operator=(const AdLoader&) = delete;

  // Files the network's placement of this format.
  virtual void SplitAdNetwork(const std::shared_ptr<AdNetwork>& adNetwork) {
    if (!adNetwork || !AcceptsFilings()) return;
    Ptr ad = PlacementOf(*adNetwork);
    if (ad && !Contains(m_Ads, ad)) {
      OnFiling(ad);
      m_Ads.push_back(ad);
    }
    std::size_t n = m_Ads.size();
    if (n == 1 || n == 2)
      b_ActualReserveCapcity = static_cast<uint32_t>(n - 1);
    else if (n > 2)
      b_ActualReserveCapcity = c_OptimalReserveCapacity;
    AfterFiling();
  }

  void Load() {
    if (m_Ads.empty() || !AcceptsFilings()) return;
    if (b_ActualReserveCapcity == 0)
      LoadWorkingAd();
    else
      LoadReserveAds();
  }

  // Promotes the next placement to working ad (see the mode rules).
  void UpdateWorkingAd() {
    if (b_ActualReserveCapcity > 0) {
      if (m_ReserveAdsQueue.empty()) return;
      Ptr head = m_ReserveAdsQueue.front();
      if (!head || head == m_WorkingAd) return;
      m_ReserveAdsQueue.pop_front();
      m_AdUpdated.Raise(head);
      CheckReserveAdsLoadSuccess();
      return;
    }
    if (m_WorkingAd) {
      if (!m_WorkingAd->IsReady()) CheckWorkingAdLoadSuccess();
    } else if (m_Ads.size() == 1) {
      m_AdUpdated.Raise(m_Ads[0]);
    }
  }

  virtual void OnAdUpdated(Ptr ad) {
    if (ad && ad != m_WorkingAd) m_WorkingAd = ad;
  }

  // Destroys every placement and forgets them; the working ad and the queues stay as they are.
  virtual void Destroy() {
    for (auto& ad : m_Ads)
      if (ad) ad->Destroy();
    m_Ads.clear();
  }

  const Ptr& WorkingAd() const { return m_WorkingAd; }
  using List = std::vector<Ptr, engine::pool::Allocator<Ptr>>;  // from the pool
  const List& Ads() const { return m_Ads; }
  using Queue = std::deque<Ptr, engine::pool::Allocator<Ptr>>;  // its blocks come from the pool
  const Queue& ReserveQueue() const { return m_ReserveAdsQueue; }
  const std::vector<Ptr>& LoadingReserveAds() const { return m_LoadingReserveAds; }
  uint32_t ReserveCapacity() const { return b_ActualReserveCapcity; }

 protected:
  // The format-specific part of filing: the network's placement of this format.
  virtual Ptr PlacementOf(const AdNetwork& network) const = 0;
  virtual void OnFiling(const Ptr& /*ad*/) {}
  virtual void AfterFiling() {}
  virtual bool AcceptsFilings() const { return true; }

  template <class L>
  static bool Contains(const L& list, const Ptr& ad) {
    return std::find(list.begin(), list.end(), ad) != list.end();
  }
  bool InQueue(const Ptr& ad) const {
    return std::find(m_ReserveAdsQueue.begin(), m_ReserveAdsQueue.end(), ad) != m_ReserveAdsQueue.end();
  }
  // A game-time timer that calls `fn` under the catch-all while this loader lives.
  template <class F>
  essential::DelayTimer* After(float seconds, const char* name, F fn) {
    return essential::DelayTimer::Create(seconds, Guard(name, std::move(fn)));
  }
  template <class F>
  engine::Handler<> Guard(const char* name, F fn) {
    return engine::BindFn<>(this, name, [alive = m_Alive, fn = std::move(fn)] {
      if (*alive) essential::Guarded(fn);
    });
  }

  // ---- Single mode ----
  void LoadWorkingAd() {
    if (b_ActualReserveCapcity != 0 || m_Ads.size() != 1 || !m_Ads[0]) return;
    m_Ads[0]->Load();
    CheckWorkingAdLoadSuccess();
  }
  void CheckWorkingAdLoadSuccess() {
    if (m_IsCheckingWorkingAd) return;
    float delay = c_WorkingAdFirstCheckInterval;
    if (m_WorkingAd) {
      if (m_WorkingAd->IsReady()) return;
      delay = c_WorkingAdCheckInterval;
    }
    m_IsCheckingWorkingAd = true;
    After(delay, "StartCheckWorkingAd", [this] { StartCheckWorkingAd(); });
  }
  void StartCheckWorkingAd() {
    m_IsCheckingWorkingAd = false;
    if (m_WorkingAd) {
      if (!m_WorkingAd->IsReady()) LoadWorkingAd();
      return;
    }
    if (m_Ads.size() == 1 && m_Ads[0]) {
      if (m_Ads[0]->IsReady())
        UpdateWorkingAd();
      else
        LoadWorkingAd();
    }
  }

  // ---- Reserve mode ----
  void LoadReserveAds() {
    if (b_ActualReserveCapcity == 0 || m_ReserveAdsQueue.size() >= b_ActualReserveCapcity) return;
    Ptr next = NextReserveCandidate();
    if (!next || Contains(m_LoadingReserveAds, next)) return;
    m_LoadingReserveAds.push_back(next);
    next->Load();
    CheckReserveAdsLoadSuccess();
  }
  // The present placements that are not the working ad, not queued and not loading, in index
  // order: the first one after the queue's tail (index 0 for an empty queue), else the first.
  Ptr NextReserveCandidate() const {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < m_Ads.size(); ++i) {
      const Ptr& ad = m_Ads[i];
      if (ad && ad != m_WorkingAd && !InQueue(ad) && !Contains(m_LoadingReserveAds, ad)) candidates.push_back(i);
    }
    if (candidates.empty()) return nullptr;
    std::size_t reference = 0;
    if (!m_ReserveAdsQueue.empty()) {
      auto it = std::find(m_Ads.begin(), m_Ads.end(), m_ReserveAdsQueue.back());
      if (it != m_Ads.end()) reference = static_cast<std::size_t>(it - m_Ads.begin());
    }
    if (candidates.back() > reference)
      for (std::size_t i : candidates)
        if (i > reference) return m_Ads[i];
    return m_Ads[candidates.front()];
  }
  void CheckReserveAdsLoadSuccess() {
    if (m_IsCheckingReserveAds || b_ActualReserveCapcity == 0 || m_ReserveAdsQueue.size() >= b_ActualReserveCapcity)
      return;
    float delay = m_ReserveAdsQueue.empty() ? c_SearchInterval_0 : c_SearchInterval_1;
    m_IsCheckingReserveAds = true;
    After(delay, "StartCheckReserveAds", [this] { StartCheckReserveAds(); });
  }
  void StartCheckReserveAds() {
    m_IsCheckingReserveAds = false;
    std::vector<Ptr> pass = m_LoadingReserveAds;
    for (auto& ad : pass) {
      if (!ad) continue;
      if (ad->IsReady())
        OfferToQueue(ad);
      else
        ad->Load();  // a new request only goes out once the previous one was answered
    }
    if (m_ReserveAdsQueue.size() < b_ActualReserveCapcity) {
      LoadReserveAds();
      // Keep polling the placements still loading.
      if (!m_LoadingReserveAds.empty()) CheckReserveAdsLoadSuccess();
    }
  }
  void OfferToQueue(const Ptr& ad) {
    if (!ad || ad == m_WorkingAd || InQueue(ad)) return;
    m_ReserveAdsQueue.push_back(ad);
    // Once queued it is no longer loading; after it has been used it is a candidate again.
    m_LoadingReserveAds.erase(std::remove(m_LoadingReserveAds.begin(), m_LoadingReserveAds.end(), ad),
                              m_LoadingReserveAds.end());
    if (!m_WorkingAd) UpdateWorkingAd();
  }

  List m_Ads;
  Ptr m_WorkingAd;
  Queue m_ReserveAdsQueue;
  uint32_t b_ActualReserveCapcity = 1;
  bool m_IsCheckingWorkingAd = false;
  std::vector<Ptr> m_LoadingReserveAds;
  bool m_IsCheckingReserveAds = false;
  engine::Signal<AdLoader, Ptr> m_AdUpdated;
  std::shared_ptr<bool> m_Alive = engine::pool::MakeShared<bool>(true);

 private:
  void OnAdUpdatedHandler(Ptr ad) {
    essential::Guarded([&] { OnAdUpdated(ad); });
  }
};

template <class T>
class FullScreenAdLoader : public AdLoader<T> {
 public:
  using typename AdLoader<T>::Ptr;
  void OnFullScreenAdClosed() {
    essential::Guarded([this] { this->UpdateWorkingAd(); });
  }
  void OnFailedToPresent() {
    essential::Guarded([this] { this->UpdateWorkingAd(); });
  }

 protected:
  void OnFiling(const Ptr& ad) override {
    m_AdConnections.Add(ad->Closed.Connect(this, &FullScreenAdLoader::OnFullScreenAdClosed));
    m_AdConnections.Add(ad->FailedToPresent.Connect(this, &FullScreenAdLoader::OnFailedToPresent));
  }

 private:
  // Placements may outlive their loader: these are released with it, so none calls it back.
  engine::Connections m_AdConnections;
};

class InterstitialLoader : public FullScreenAdLoader<Interstitial> {
 protected:
  Ptr PlacementOf(const AdNetwork& n) const override { return n.Interstitial; }
};

class RewardLoader : public FullScreenAdLoader<Reward> {
 protected:
  Ptr PlacementOf(const AdNetwork& n) const override { return n.Reward; }
};

class AppOpenLoader : public FullScreenAdLoader<AppOpen> {
 public:
  static AppOpenLoader& Singleton();
  bool IsReady() const { return m_WorkingAd && m_WorkingAd->IsReady(); }
  // Shows the working ad; without one, remembers the request (answering true) and shows the
  // first ad that becomes working.
  bool Show();
  void CancelShow() { m_WaitingToShow = false; }
  void Destroy() override;
  void OnAdUpdated(Ptr ad) override;
  bool WaitingToShow() const { return m_WaitingToShow; }

 protected:
  Ptr PlacementOf(const AdNetwork& n) const override { return n.AppOpen; }

 private:
  bool m_WaitingToShow = false;
};

class BannerLoader : public AdLoader<Banner> {
 public:
  static constexpr std::size_t c_Redundancy = 5;
  static BannerLoader& Singleton();
  ~BannerLoader() override;

  bool Show();
  void Hide();
  // With more than one banner filed, rotates the visible banner every r_RepeatRate seconds.
  void Update();
  // Stops for good: hides, stops the rotation, destroys and forgets every banner.
  void DestroyAndClose();
  void OnAdUpdated(Ptr banner) override;
  bool IsShowing() const { return m_IsShowing; }
  bool CanDestroy() const { return m_CanDestroy; }

  float r_RepeatRate = 120.0f;  // s of game time

 protected:
  Ptr PlacementOf(const AdNetwork& n) const override { return n.Banner; }
  void AfterFiling() override;
  bool AcceptsFilings() const override { return !m_Closed; }

 private:
  void StopRotation();

  bool m_CanDestroy = false;
  bool m_IsShowing = false;
  bool m_Closed = false;
  engine::Ref<essential::RepeatTimer> m_UpdateTimer;
};

// The interstitial and reward loaders of one hub load, plus the process-wide banner and app-open
// loaders.
class AdNetworkLoader {
 public:
  AdNetworkLoader();
  void SplitAdNetwork(const std::shared_ptr<AdNetwork>& adNetwork);
  // Banners (and their rotation), interstitials and app-open ads; rewarded ads are not loaded.
  void Load();
  bool IsInterstitialReady() const;
  bool IsRewardReady() const;
  bool ShowInterstitial();
  bool ShowReward();
  void DestroyAllAds();

  InterstitialLoader& Interstitials() { return *m_InterstitialLoader; }
  RewardLoader& Rewards() { return *m_RewardLoader; }

 private:
  std::shared_ptr<InterstitialLoader> m_InterstitialLoader;
  std::shared_ptr<RewardLoader> m_RewardLoader;
};

}  // namespace morvik::business::ads::internal
