// The MiMo binding against the desktop plug-in stand-in: what reaches the plug-in, and how its
// answers change the placements.
#include "ads_fixture.h"
#include "business/ads/xiaomi/mimo.h"

using namespace morvik::business::ads;
using namespace morvik::business::ads::internal;
using ads_test::AdsWorld;

namespace {
// Drives the ad placements through a recorded plug-in and checks both directions: which named
// calls go out, and how each answer changes readiness, events and callbacks. A typical test calls
// Start to boot the world and create the SDK object, builds a placement with Make, requests an ad
// with Load, then advances frames so that the deferred call and its answer can happen. The SDK
// object is held in the fixture because placements depend on it for the plug-in class. Tests about
// a missing or failing SDK therefore skip Start and do the steps by hand.
struct MiMoTest : AdsWorld {
  std::shared_ptr<xiaomi::AdSDK> sdk;
  void SetUp() override {
    AdsWorld::SetUp();
    // Zero latency lets a test wait a few frames for an answer. A test that needs a request still
    // in flight raises the value before calling Start.
    config.banner.latency = config.interstitial.latency = config.reward.latency = 0;
  }
  void Start(const std::string& appId = "app") {
    Boot([](engine::Scene&) {}, false);
    AdSDKParam p;
    p.Android = appId;
    sdk = std::make_shared<xiaomi::AdSDK>(p);
  }
  // The parameter block is a local that dies when Make returns, so a placement must take what it
  // needs from the pointer inside its constructor.
  template <class T, class P>
  std::shared_ptr<T> Make(const std::string& unit = "unit") {
    P p;
    p.Android = unit;
    return std::make_shared<T>(&p);
  }
};
}  // namespace

TEST_F(MiMoTest, SdkObjectInitialisesThePlugIn) {
  Start(" app-1 ");
  auto init = Calls("InitAdSDK");
  ASSERT_EQ(init.size(), 1u);
  // The id was passed with a space on each side, so this also checks that it is trimmed before it
  // reaches the plug-in.
  EXPECT_EQ(init[0]["args"][0], "app-1");
  EXPECT_EQ(init[0]["args"][1]["proxy"], "cn.morvik.xiaomi.mimo.IAdSDKCallback");
  EXPECT_EQ(init[0]["args"][2], false);
}

TEST_F(MiMoTest, TwoLoadsWithinOneRequestSendOneLoadCall) {
  // Half a second of latency keeps the first request unanswered while the third Load arrives one
  // frame later, so that call must join the request too.
  config.interstitial.latency = 0.5;
  Start();
  auto ad = Make<xiaomi::Interstitial, InterstitialParam>();
  ad->Load();
  ad->Load();
  EXPECT_TRUE(Calls("LoadInterstitial").empty()) << "no earlier than the next frame";
  Frames(1);
  ad->Load();
  Frames(1);
  EXPECT_EQ(Calls("InitInterstitial").size(), 1u);
  EXPECT_EQ(Calls("LoadInterstitial").size(), 1u);
  RunFor(0.5);
  EXPECT_TRUE(ad->IsReady());
  ad->Load();  // ready: reports success at once, no request
  Frames(2);
  EXPECT_EQ(Calls("LoadInterstitial").size(), 1u);
}

TEST_F(MiMoTest, BannerLoadedBeforeShownIsHiddenButNotAfter) {
  Start();
  // The position is static and is set before the banner is made; IsTop and the second InitBanner
  // argument both depend on it.
  Banner::SetBannerPosition(BannerPosition::Top);
  auto banner = Make<xiaomi::Banner, BannerParam>();
  EXPECT_TRUE(banner->IsTop());
  banner->Load();
  Frames(3);
  ASSERT_TRUE(banner->IsReady());
  EXPECT_EQ(Calls("InitBanner")[0]["args"][1], true) << "top of the screen";
  EXPECT_EQ(Calls("HideBanner").size(), 1u) << "loaded while not shown: hidden at once";
  EXPECT_TRUE(banner->Show());
  // The plug-in reports a failed refresh, then a new load succeeds.
  auto bridge = engine::sdk::StandIns::MiMo()->unit(engine::sdk::AdKind::Banner).callback;
  // Invoking the callback directly imitates an unrequested report from the plug-in, since no Load
  // is pending here.
  bridge->Invoke("OnAdLoadFailed");
  EXPECT_FALSE(banner->IsReady()) << "a failed load makes the banner not ready";
  banner->Load();
  Frames(3);
  EXPECT_TRUE(banner->IsReady());
  EXPECT_EQ(Calls("LoadBanner").size(), 2u);
  EXPECT_EQ(Calls("HideBanner").size(), 1u) << "shown: a later successful load does not hide it";
  // Neither the failed refresh nor the reload may add an event; only the single Show counts.
  EXPECT_EQ(AdEvents("banner"), std::vector<std::string>{"shown"});
}

TEST_F(MiMoTest, LandscapeBannerInitialisesButNeverLoads) {
  // The screen is wider than high before anything starts. Each Load must then end in LoadFailed
  // without a LoadBanner call, while initialisation still happens once.
  engine::Screen::SetSize(1920, 1080);
  Start();
  auto banner = Make<xiaomi::Banner, BannerParam>();
  int failures = 0;
  banner->LoadFailed.Subscribe(engine::BindFn<Banner*>(this, "failed", [&](Banner*) { ++failures; }));
  banner->Load();
  Frames(2);
  banner->Load();
  Frames(2);
  EXPECT_EQ(Calls("InitBanner").size(), 1u);
  EXPECT_TRUE(Calls("LoadBanner").empty());
  EXPECT_EQ(failures, 2);
}

TEST_F(MiMoTest, InitFailureStopsEveryPlugInCall) {
  Boot([](engine::Scene&) {}, false);
  // The switch has to be set before the SDK object exists, because constructing that object is
  // what starts initialisation; Start would leave no room for it.
  engine::sdk::StandIns::MiMo()->SetInitFails(true);
  AdSDKParam p;
  p.Android = "app";
  sdk = std::make_shared<xiaomi::AdSDK>(p);
  Frames(1);
  EXPECT_EQ(xiaomi::AdSDK::MiMoJavaClass(), nullptr);
  auto ad = Make<xiaomi::Interstitial, InterstitialParam>();
  int failures = 0;
  ad->LoadFailed.Subscribe(engine::BindFn<FullScreenAd*>(this, "failed", [&](FullScreenAd*) { ++failures; }));
  ad->Load();
  Frames(2);
  EXPECT_EQ(failures, 1) << "reported at once";
  EXPECT_TRUE(Calls("InitInterstitial").empty());
  EXPECT_TRUE(Calls("LoadInterstitial").empty());
  EXPECT_FALSE(ad->Show());
}

TEST_F(MiMoTest, MissingSdkRecordOrBlankIdsStillFollowTheRules) {
  Boot([](engine::Scene&) {}, false);
  // No SDK object: no class handle, every request fails without a call.
  auto orphan = Make<xiaomi::Reward, RewardParam>();
  orphan->Load();
  Frames(2);
  EXPECT_TRUE(Calls("LoadReward").empty());
  // A blank application id: no init, but the placements call the plug-in; a blank unit id: the
  // format is not initialised, but its loads go out.
  AdSDKParam p;
  p.Android = "  ";
  sdk = std::make_shared<xiaomi::AdSDK>(p);
  EXPECT_TRUE(Calls("InitAdSDK").empty());
  auto ad = Make<xiaomi::Reward, RewardParam>("   ");
  ad->Load();
  Frames(2);
  EXPECT_TRUE(Calls("InitReward").empty());
  // The count covers the whole test, so one call also proves that the orphan's earlier request was
  // not sent late, once an SDK object existed.
  EXPECT_EQ(Calls("LoadReward").size(), 1u);
}

TEST_F(MiMoTest, RewardCloseReportsTheRewardOnlyWhenEarned) {
  Start();
  RewardParam p;
  p.Android = "unit";
  std::vector<uint32_t> rewards;
  int closes = 0;
  // The callbacks are part of the parameters and must be in place before the placement is
  // constructed, which is why Make is not used.
  p.Rewarded = engine::BindFn<uint32_t>(this, "rewarded", [&](uint32_t n) { rewards.push_back(n); });
  p.Closed = engine::BindFn<>(this, "closed", [&] { ++closes; });
  auto ad = std::make_shared<xiaomi::Reward>(&p);
  ad->Load();
  Frames(2);
  ASSERT_TRUE(ad->Show());
  RunFor(6);
  // One completed view gives one reward call with the amount 1, not a call per frame or per event.
  EXPECT_EQ(rewards, std::vector<uint32_t>{1});
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(ad->IsReady());
  // A close without the reward call (the stand-in closes only after rewarding, so drive the
  // bridge as a plug-in would).
  ad->Load();
  Frames(2);
  ASSERT_TRUE(ad->Show());
  Frames(1);
  auto bridge = engine::sdk::StandIns::MiMo()->unit(engine::sdk::AdKind::Reward).callback;
  // Closing early must still report the close, taking closes from 1 to 2, while the reward list
  // keeps its single entry.
  bridge->Invoke("OnAdClosed");
  EXPECT_EQ(rewards.size(), 1u);
  EXPECT_EQ(closes, 2);
}

TEST_F(MiMoTest, InterstitialThatFailsToShowIsReloadedNotShownAgain) {
  Start();
  auto ad = Make<xiaomi::Interstitial, InterstitialParam>();
  ad->Load();
  Frames(2);
  ASSERT_TRUE(ad->IsReady());
  // The plug-in lost its ad (destroyed on its side): showing fails.
  engine::sdk::JavaClass::Find(engine::sdk::kMiMoClass)->CallStatic("DestroyInterstitial");
  int failed = 0;
  ad->FailedToPresent.Subscribe(engine::BindFn<>(this, "failed", [&] { ++failed; }));
  // Show succeeds on the placement's own readiness; the plug-in's failure arrives afterwards
  // through FailedToPresent.
  ASSERT_TRUE(ad->Show());
  Frames(1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(ad->IsReady()) << "nothing is left to show, so the loader must load again";
  ad->Load();
  Frames(2);
  EXPECT_TRUE(ad->IsReady());
}

TEST_F(MiMoTest, DestroyDropsTheBridgeSoTheNextRequestInitialisesAgain) {
  Start();
  auto ad = Make<xiaomi::Interstitial, InterstitialParam>();
  ad->Load();
  Frames(2);
  ad->Destroy();
  EXPECT_EQ(Calls("DestroyInterstitial").size(), 1u);
  EXPECT_TRUE(ad->IsReady()) << "destroy leaves readiness alone";
  auto banner = Make<xiaomi::Banner, BannerParam>();
  banner->Load();
  Frames(2);
  // Unlike the interstitial, a destroyed banner loses its readiness. That matters for the next
  // Load, which would otherwise report success without sending a second LoadBanner.
  banner->Destroy();
  EXPECT_FALSE(banner->IsReady());
  banner->Load();
  Frames(2);
  EXPECT_EQ(Calls("InitBanner").size(), 1u) << "the banner keeps its bridge";
  EXPECT_EQ(Calls("LoadBanner").size(), 2u);
}
