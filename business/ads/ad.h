// The network-independent ad objects: the ad base, placements of each format with their
// notification lists, and the records that configure them. Network bindings derive from these.
// Owner: placements are shared (shared_ptr) by the network that created them and the loader of
// their format; a placement owns its notification lists, whose handlers refer to their owners
// (loaders, the hub) by address. Records are values; the callbacks they carry are handlers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "business/ads/ad_types.h"
#include "engine/core/pool.h"
#include "engine/core/routine.h"
#include "engine/core/screen.h"
#include "engine/event/signal.h"

namespace morvik::business::ads {
class AdPrivacy;
}

namespace morvik::business::ads::internal {

// Whether `handler` is one of the entries of `list` (false when either is missing or unbound).
struct ActionEx {
  template <class... A>
  static bool Exists(const engine::Sink<A...>* list, const engine::Handler<A...>& handler) {
    return list && handler.Bound() && list->Contains(handler.key);
  }
};

// True for an empty text or one of white space only.
bool IsBlank(std::string_view text);

// ---- Records ---------------------------------------------------------------------------------

struct AdParam {
  // From the pool: placements copy their records when they are made, in the first frames.
  engine::pool::String Android;  // the Android unit id (a setting)
  engine::pool::String iOS;      // the iOS unit id (unused)
  engine::Handler<> Opening;  // written by the scheduler, not configured
  engine::Handler<> Closed;
  std::string_view UnitId() const { return Android; }
};
struct BannerParam : AdParam {};
struct FullScreenAdParam : AdParam {};
struct InterstitialParam : FullScreenAdParam {};
struct RewardParam : FullScreenAdParam {
  engine::Handler<uint32_t> Rewarded;
};
struct AppOpenArgs : FullScreenAdParam {
  engine::ScreenOrientation screenOrientation = engine::ScreenOrientation::Portrait;  // nothing reads it
  engine::ScreenOrientation ScreenOrientation() const { return screenOrientation; }
};

// ---- Objects ---------------------------------------------------------------------------------

class Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;

  // Class-wide values the hub sets before loading; nothing in the MiMo path reads them.
  static bool IsTesting();
  static void SetIsTesting(bool value);
  static AdPrivacy* Privacy();
  static void SetPrivacy(AdPrivacy* privacy);

  // The unit id (an SDK object: the application id). Setting ignores a blank value and trims
  // surrounding blanks.
  virtual std::string_view Id() const { return m_Id; }
  virtual void SetId(std::string_view value);

 protected:
  engine::pool::String m_Id;  // from the pool: placements are made in the first frames
};

class AdPlacement : public Ad {
 public:
  virtual bool IsReady() const = 0;
  // Asks the network to show the loaded ad; true when the request went out.
  virtual bool Show() = 0;
  // Releases the network-side ad and detaches from the network's callbacks.
  virtual void Destroy() = 0;
  // Asynchronous: reports success at once when ready, else runs Request() (the answer comes
  // later through the network's callbacks).
  virtual void Load() = 0;
  bool IsRequesting() const { return b_IsRequesting; }

 protected:
  // The request sequence, resumed once per frame; the base waits one frame and ends.
  virtual engine::Routine Request();
  // Starts Request() on the task host, keeping this placement alive while it runs.
  void StartRequest();

  bool b_IsRequesting = false;  // a load request is out and unanswered
};

// The placement family T (Banner or FullScreenAd) with its notification lists.
template <class T>
class AdPlacementOf : public AdPlacement {
 public:
  engine::Signal<AdPlacementOf, T*> LoadSuccess;
  engine::Signal<AdPlacementOf, T*> LoadFailed;
  engine::Signal<AdPlacementOf> Opening;
  engine::Signal<AdPlacementOf> Closed;

  void Load() override {
    if (IsReady()) {
      OnLoadSuccess(static_cast<T*>(this));
      return;
    }
    StartRequest();
  }

  virtual void OnLoadSuccess(T* ad) {
    if (!ad) return;
    b_IsRequesting = false;
    LoadSuccess.Raise(ad);
  }
  virtual void OnLoadFailed(T* ad) {
    if (!ad) return;
    b_IsRequesting = false;
    LoadFailed.Raise(ad);
  }
  virtual void OnOpening(T* ad) {
    if (ad) Opening.Raise();
  }
  virtual void OnClosed(T* ad) {
    if (ad) Closed.Raise();
  }

 protected:
  void SubscribeRecord(const AdParam& p) {
    if (p.Opening.Bound()) Opening.Subscribe(p.Opening);
    if (p.Closed.Bound()) Closed.Subscribe(p.Closed);
  }
};

class Banner : public AdPlacementOf<Banner> {
 public:
  // Class-wide, set by the hub before any banner is created: the stop line's screen y (pixels
  // from the bottom edge) and the side of the screen that follows from it.
  static float StopScreenY();
  static void SetStopScreenY(float y);
  static ads::BannerPosition BannerPosition();
  static void SetBannerPosition(ads::BannerPosition position);

  explicit Banner(const BannerParam* bannerParam);
  virtual void InitBannerPos(bool& isBannerPosInited) = 0;
  virtual void Hide() = 0;
  bool IsVisible() const { return b_IsVisible; }
  bool IsBannerPosInited() const { return b_IsBannerPosInited; }

 protected:
  BannerParam b_Param;
  bool b_HasParam = false;
  bool b_IsVisible = false;
  bool b_IsBannerPosInited = false;
};

class FullScreenAd : public AdPlacementOf<FullScreenAd> {
 public:
  engine::Signal<FullScreenAd> FailedToPresent;
  explicit FullScreenAd(const engine::pool::String* unitId);
  virtual void OnFailedToPresent() { FailedToPresent.Raise(); }
};

class AppOpen : public FullScreenAd {
 public:
  explicit AppOpen(const AppOpenArgs* args);

 protected:
  AppOpenArgs b_Args;
  bool b_HasArgs = false;
};

class Interstitial : public FullScreenAd {
 public:
  explicit Interstitial(const InterstitialParam* interstitialParam);
};

class Reward : public FullScreenAd {
 public:
  engine::Signal<Reward, uint32_t> Rewarded;
  explicit Reward(const RewardParam* rewardParam);
  virtual void OnRewarded(uint32_t amount) { Rewarded.Raise(amount); }
};

}  // namespace morvik::business::ads::internal
