// The loaders, with scripted placements: polling in single mode, the reserve queue, the app-open
// waiting show and banner rotation.
#include <gtest/gtest.h>

#include "business/ads/ad_loader.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

using namespace morvik::business::ads;
using namespace morvik::business::ads::internal;

namespace {
// A placement that becomes ready `latency` seconds of game time after a load request, unless it
// is told to fail; showing uses it up.
template <class Base, class Family>
struct Scripted : Base {
  double latency = 0;
  // Game time from which the placement is ready; -1 means no request is running or the ad was used
  // up. Tests set it to 0 to make a placement ready at once.
  double ready_at = -1;
  int loads = 0, shows = 0, hides = 0, destroys = 0;
  // Game time of each Load call, including calls made while the placement is already ready.
  std::vector<double> load_times;

  Scripted() : Base(nullptr) {}
  // The small tolerance keeps rounding in the summed frame times from delaying readiness by one
  // frame.
  bool IsReady() const override { return ready_at >= 0 && engine::Time::time() + 1e-9 >= ready_at; }
  void Load() override {
    ++loads;
    load_times.push_back(engine::Time::time());
    if (IsReady()) return;
    // Only the first request sets the time; repeated ones don't push it back. With a latency of 7,
    // loads at 0 s and 5 s still give an ad at 7 s, not at 12 s.
    if (ready_at < 0) ready_at = engine::Time::time() + latency;
  }
  // Counts the call and tells whether the ad was ready, but leaves it ready. A fake whose ad is
  // spent by showing must call UseUp itself.
  bool Show() override {
    ++shows;
    return IsReady();
  }
  void Destroy() override { ++destroys; }
  void UseUp() { ready_at = -1; }
};

struct FakeInterstitial : Scripted<Interstitial, FullScreenAd> {
  bool Show() override {
    // The result has to be taken before UseUp, which makes IsReady false; in the other order every
    // show would report failure.
    bool ok = Scripted::Show();
    UseUp();
    return ok;
  }
};
struct FakeAppOpen : Scripted<AppOpen, FullScreenAd> {};
struct FakeBanner : Scripted<Banner, Banner> {
  bool visible = false;
  // Reports success straight away, so the banner tests need no canvas or screen position.
  void InitBannerPos(bool& ok) override { ok = true; }
  bool Show() override {
    // Set even when the banner isn't ready: visible records the last Show or Hide call, while the
    // return value tells about readiness.
    visible = true;
    return Scripted::Show();
  }
  void Hide() override {
    ++hides;
    visible = false;
  }
};

// Builds a network with the given placements and leaves the other slots null. This lets a test
// file one kind of ad with a loader at a time.
std::shared_ptr<AdNetwork> NetworkWith(std::shared_ptr<Interstitial> i = nullptr, std::shared_ptr<Banner> b = nullptr,
                                       std::shared_ptr<AppOpen> a = nullptr) {
  auto n = std::make_shared<AdNetwork>();
  n->AdNetworkName = AdNetworkName::XiaoMi;
  n->Interstitial = std::move(i);
  n->Banner = std::move(b);
  n->AppOpen = std::move(a);
  return n;
}

struct LoaderTest : ::testing::Test {
  engine::World world;
  void SetUp() override {
    world.SetSceneList({{"Main", nullptr}});
    world.Boot(0);
  }
  // Takes an absolute game time and advances in whole frames, so it can stop up to one frame
  // (about 0.017 s) late. The tests therefore look at 5.05 or 10.05 s, three frames past the
  // expected check, and loops that build several loaders add the current time.
  void RunUntil(double t) {
    while (engine::Time::time() + 1e-9 < t) world.Step(1 / 60.f);
  }
};
}  // namespace

TEST_F(LoaderTest, SinglePlacementIsPolledEveryFiveSecondsUntilReady) {
  InterstitialLoader loader;
  auto ad = std::make_shared<FakeInterstitial>();
  ad->latency = 7;
  loader.SplitAdNetwork(NetworkWith(ad));
  EXPECT_EQ(loader.ReserveCapacity(), 0u) << "one placement: single mode";
  loader.Load();
  EXPECT_EQ(ad->loads, 1);
  // Timeline: the request goes out at 0 s, the check at 5 s finds nothing and asks again, the ad
  // is ready at 7 s, and the check at 10 s picks it up.
  RunUntil(9.9);
  EXPECT_EQ(loader.WorkingAd(), nullptr) << "ready at 7 s, but only seen at the 10 s check";
  EXPECT_EQ(ad->loads, 2) << "the 5 s check found it not ready and asked again";
  RunUntil(10.05);
  EXPECT_EQ(loader.WorkingAd(), ad);
}

TEST_F(LoaderTest, AfterCloseTheReloadComesTenSecondsLaterThenEveryTenSeconds) {
  InterstitialLoader loader;
  auto ad = std::make_shared<FakeInterstitial>();
  ad->latency = 25;
  loader.SplitAdNetwork(NetworkWith(ad));
  // Ready before the first request, so the check at 5 s already makes it the working ad and the
  // latency of 25 s applies only to the reload after the close.
  ad->ready_at = 0;
  loader.Load();
  RunUntil(5.05);
  ASSERT_EQ(loader.WorkingAd(), ad);
  ad->Show();
  double closed = engine::Time::time();
  ad->OnClosed(ad.get());  // the loader is subscribed to the placement's close
  int before = ad->loads;
  RunUntil(closed + 9.9);
  EXPECT_EQ(ad->loads, before);
  RunUntil(closed + 10.05);
  EXPECT_EQ(ad->loads, before + 1);
  // The reload at 10 s after the close would be ready at 35 s, so the check at 20 s still finds
  // nothing and asks again. The spacing is 10 s here, against 5 s for the first load.
  RunUntil(closed + 20.05);
  EXPECT_EQ(ad->loads, before + 2);
  EXPECT_NEAR(ad->load_times.back() - ad->load_times[ad->load_times.size() - 2], 10, 0.02);
}

TEST_F(LoaderTest, FailedPresentationTriggersTheSameReplacementAsAClose) {
  InterstitialLoader loader;
  auto ad = std::make_shared<FakeInterstitial>();
  loader.SplitAdNetwork(NetworkWith(ad));
  ad->ready_at = 0;
  loader.Load();
  RunUntil(5.05);
  // Spends the ad without a Show call, as when presenting it fails, so the loader has only the
  // failure signal to react to.
  ad->UseUp();
  ad->OnFailedToPresent();
  int before = ad->loads;
  RunUntil(engine::Time::time() + 10.05);
  EXPECT_EQ(ad->loads, before + 1);
}

TEST_F(LoaderTest, AppOpenShowBeforeLoadWaitsUnlessCancelled) {
  for (bool cancel : {false, true}) {
    AppOpenLoader loader;
    auto ad = std::make_shared<FakeAppOpen>();
    ad->latency = 1;
    loader.SplitAdNetwork(NetworkWith(nullptr, nullptr, ad));
    EXPECT_TRUE(loader.Show()) << "nothing loaded: remembered, answered true";
    EXPECT_EQ(ad->shows, 0);
    if (cancel) loader.CancelShow();
    loader.Load();
    RunUntil(engine::Time::time() + 5.05);
    // The ad becomes ready after 1 s but is taken at the 5 s check, and the remembered show runs
    // at that moment. The waiting flag ends up cleared in both cases, by the show or by the
    // cancellation.
    ASSERT_EQ(loader.WorkingAd(), ad);
    EXPECT_EQ(ad->shows, cancel ? 0 : 1);
    EXPECT_FALSE(loader.WaitingToShow());
  }
}

TEST_F(LoaderTest, BannerShowBeforeLoadShowsTheFirstWorkingBanner) {
  BannerLoader loader;
  auto b = std::make_shared<FakeBanner>();
  b->latency = 1;
  loader.SplitAdNetwork(NetworkWith(nullptr, b));
  // Unlike the app-open loader, this one answers false when nothing is loaded, yet it still
  // remembers the request and shows the banner once one is ready.
  EXPECT_FALSE(loader.Show());
  loader.Load();
  RunUntil(5.05);
  EXPECT_EQ(loader.WorkingAd(), b);
  EXPECT_TRUE(b->visible);
  // Closing is final: it destroys the banner, clears the working ad and makes the loader refuse
  // placements filed later.
  loader.DestroyAndClose();
  EXPECT_EQ(b->destroys, 1);
  EXPECT_EQ(loader.WorkingAd(), nullptr);
  loader.SplitAdNetwork(NetworkWith(nullptr, std::make_shared<FakeBanner>()));
  EXPECT_TRUE(loader.Ads().empty()) << "a closed banner loader ignores filings";
}

TEST_F(LoaderTest, ReserveModeLoadsCandidatesInTheOrderOneTwoZero) {
  InterstitialLoader loader;
  std::vector<std::shared_ptr<FakeInterstitial>> ads;
  for (int i = 0; i < 3; ++i) {
    ads.push_back(std::make_shared<FakeInterstitial>());
    ads.back()->latency = 1000;  // none gets ready: the order of requests is what counts
    loader.SplitAdNetwork(NetworkWith(ads.back()));
  }
  // The capacity is one less than the number of placements, since one of them is the working ad: 3
  // give 2, 2 give 1, and a single one gives 0.
  EXPECT_EQ(loader.ReserveCapacity(), 2u);
  // Loading begins with the second placement and moves one further at each 5 s check, wrapping
  // round to the first: 1 at once, 2 at 5 s, 0 at 10 s.
  loader.Load();
  EXPECT_EQ(ads[1]->loads, 1);
  EXPECT_EQ(ads[0]->loads + ads[2]->loads, 0);
  RunUntil(5.05);
  EXPECT_EQ(ads[2]->loads, 1);
  EXPECT_EQ(ads[0]->loads, 0);
  RunUntil(10.05);
  EXPECT_EQ(ads[0]->loads, 1);
}

TEST_F(LoaderTest, ReserveModeQueuesReadyPlacementsAndSwapsOnClose) {
  InterstitialLoader loader;
  auto a = std::make_shared<FakeInterstitial>();
  auto b = std::make_shared<FakeInterstitial>();
  a->latency = b->latency = 1;
  loader.SplitAdNetwork(NetworkWith(a));
  loader.SplitAdNetwork(NetworkWith(b));
  EXPECT_EQ(loader.ReserveCapacity(), 1u);
  loader.Load();
  RunUntil(5.05);
  auto first = loader.WorkingAd();
  ASSERT_NE(first, nullptr);
  RunUntil(60);
  // Whichever placement was taken first, this picks the other one, so the test doesn't depend on
  // the loading order.
  auto second = std::static_pointer_cast<FakeInterstitial>(first) == a ? b : a;
  ASSERT_EQ(loader.ReserveQueue().size(), 1u) << "the other placement waits ready in the queue";
  EXPECT_EQ(loader.ReserveQueue().front(), second);
  first->Show();
  // No frame runs between the close and the check below, so the swap has to happen inside this
  // call and not at a later poll.
  first->OnClosed(first.get());
  EXPECT_EQ(loader.WorkingAd(), second) << "the queued placement takes over at once";
}

TEST_F(LoaderTest, TwoBannersRotateEvery120SecondsAndSevenAreDestroyedInstead) {
  // Two banners are hidden and kept for a later turn, while with seven the one that leaves the
  // screen is destroyed. Only these two counts are checked.
  for (int count : {2, 7}) {
    BannerLoader loader;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    for (int i = 0; i < count; ++i) {
      banners.push_back(std::make_shared<FakeBanner>());
      banners.back()->latency = 1;
      loader.SplitAdNetwork(NetworkWith(nullptr, banners.back()));
    }
    EXPECT_EQ(loader.CanDestroy(), count >= 7);
    // Asked for before anything is loaded, so the first banner that becomes ready is shown without
    // a further call.
    loader.Show();
    loader.Load();
    loader.Update();
    double start = engine::Time::time();
    // The working banner is sampled at 100 s and again just after 120 s, so the change has to fall
    // between these two moments.
    RunUntil(start + 100);
    auto before = loader.WorkingAd();
    ASSERT_NE(before, nullptr);
    RunUntil(start + 120.05);
    auto after = loader.WorkingAd();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << count << " banners: the visible one changes at 120 s";
    auto old = std::static_pointer_cast<FakeBanner>(before);
    if (count >= 7)
      EXPECT_EQ(old->destroys, 1);
    else
      EXPECT_FALSE(old->visible);
    EXPECT_TRUE(std::static_pointer_cast<FakeBanner>(after)->visible);
    loader.DestroyAndClose();
  }
}
