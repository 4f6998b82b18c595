// The hub's own rules (handlers, banner placement) and the banner stop's screen line.
#include "ads_fixture.h"
#include "business/ads/ad_hub.h"
#include "business/ads/ad_rule.h"
#include "business/ads/ui_banner_stop.h"
#include "engine/core/log.h"
#include "engine/render/ui_canvas.h"
#include "essential/system_utility.h"

using namespace morvik::business::ads;
using ads_test::AdsWorld;

namespace {
// Boots with an empty scene and no start-up hooks, so nothing but the test drives the hub. The
// empty builder matters: passing null would make Boot build the ads canvas.
struct HubTest : AdsWorld {
  void SetUp() override {
    AdsWorld::SetUp();
    Boot([](engine::Scene&) {}, false);
  }
};
}  // namespace

TEST_F(HubTest, FullScreenHandlersPauseAndResumeButRewardedAdsDoNot) {
  auto& hub = AdHub::Singleton();
  int opened = 0, closed = 0;
  AdHub::InterstitilaOpening().Subscribe(engine::BindFn<>(this, "o", [&] { ++opened; }));
  AdHub::InterstitilaClosed().Subscribe(engine::BindFn<>(this, "c", [&] { ++closed; }));
  // Calling these callbacks by hand plays the part of an ad network reporting its events, so no ad
  // has to be loaded.
  auto& ev = hub.EventParam();

  ev.InterstitialOpening.call();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(engine::Time::timeScale(), 0) << "paused while the ad covers the game";
  ev.InterstitialClosed.call();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(engine::Time::timeScale(), 1);

  ev.RewardOpening.call();
  EXPECT_EQ(engine::Time::timeScale(), 1) << "a rewarded ad does not pause";
  morvik::essential::SystemUtility::PauseGame(false);  // someone else's pause
  // The game is already paused by other code here. If this close resumed the game as the
  // interstitial's does, the time scale would jump back to 1 and break that pause.
  ev.RewardClosed.call();
  EXPECT_EQ(engine::Time::timeScale(), 0) << "and its close resumes nothing";
  morvik::essential::SystemUtility::ResumeGame();

  // The game was paused twice and resumed twice, yet one event of each kind is traced: the direct
  // SystemUtility calls above leave none, and the rewarded ad adds none.
  auto pauses = Events("pause");
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_EQ(pauses[0]["by"], "hub");
  EXPECT_EQ(Events("resume").size(), 1u);
}

TEST_F(HubTest, AppOpenCloseRestartsBothClocks) {
  auto& hub = AdHub::Singleton();
  // 61 s is past the 60 s interval, so the interstitial is allowed first. Its refusal after the
  // close can then only come from the restarted clock.
  RunUntilGameTime(61);
  EXPECT_TRUE(AdRule::InterstitialRule().CanShow());
  hub.EventParam().AppOpenOpening.call();
  hub.EventParam().AppOpenClosed.call();
  EXPECT_FALSE(AdRule::InterstitialRule().CanShow()) << "no interstitial within 60 s of an app-open ad";
  EXPECT_TRUE(AdRule::AppOpenRule().CanShow()) << "the app-open rule's one free pass";
  // CanShow changes state for app-open ads: the call above used up the free pass, so this one
  // falls back to the interval, which has just begun again. Swapping or adding calls changes the
  // answers.
  EXPECT_FALSE(AdRule::AppOpenRule().CanShow());
}

TEST_F(HubTest, WithoutALoaderEveryShowAnswersFalse) {
  auto& hub = AdHub::Singleton();
  EXPECT_FALSE(hub.IsInterstitialReady());
  EXPECT_FALSE(hub.ShowInterstitial(true));
  EXPECT_FALSE(hub.ShowReward());
  EXPECT_FALSE(hub.IsInterstitialOrRewardLoaded());
  EXPECT_FALSE(hub.IsAppOpenReady());
  // True here means that the request passed the rule, not that an ad appeared, since nothing is
  // loaded. The pass is spent all the same, so the next request is refused.
  EXPECT_TRUE(hub.ShowAppOpen()) << "the first app-open request passes and is remembered";
  EXPECT_FALSE(hub.ShowAppOpen());
  hub.DestroyAllAds();
}

// The limit is half the height in whole pixels, and a y equal to it counts as the upper half. For
// 1081 a fractional half of 540.5 would put y = 540 at the bottom, which the fourth case rules
// out. The lowest float is what a banner stop returns for an invalid canvas, so that failure ends
// at the bottom too.
TEST_F(HubTest, BannerGoesToTheBottomBelowHalfTheScreenHeight) {
  struct Case {
    int height;
    float y;
    BannerPosition expect;
  } cases[] = {
      {1920, 959.9f, BannerPosition::Bottom}, {1920, 960, BannerPosition::Top},
      {1081, 539.9f, BannerPosition::Bottom}, {1081, 540, BannerPosition::Top},  // 1081 halves to 540
      {1920, std::numeric_limits<float>::lowest(), BannerPosition::Bottom},
  };
  for (auto& c : cases) {
    engine::Screen::SetSize(1080, c.height);
    EXPECT_EQ(AdHub::GetBannerPosition(c.y), c.expect) << c.height << " / " << c.y;
    EXPECT_EQ(AdHub::IsInUpper(c.y), c.expect == BannerPosition::Top);
  }
}

// ---- Banner stop -----------------------------------------------------------------------------

namespace {
// Boots the ads canvas on a 1080 × 2400 screen. The pointers are filled while the scene is being
// built and belong to it, so they are usable only after SetUp has booted the world.
struct StopTest : AdsWorld {
  engine::CanvasScaler* scaler = nullptr;
  engine::Canvas* canvas = nullptr;
  UIBannerStop* stop = nullptr;
  void SetUp() override {
    AdsWorld::SetUp();
    engine::Screen::SetSize(1080, 2400);
    Boot([this](engine::Scene& s) {
      engine::Node* root = BuildAdsCanvas(s);
      canvas = root->GetComponent<engine::Canvas>();
      scaler = root->GetComponent<engine::CanvasScaler>();
      stop = root->GetComponentInChildren<UIBannerStop>(true);
    }, false);
  }
  // Moves the marker vertically and keeps its x and z, since only the height decides the banner's
  // place.
  void MarkerAt(float y) {
    auto p = stop->node().position();
    stop->node().SetPosition({p.x, y, p.z});
  }
};
}  // namespace

TEST_F(StopTest, ScreenYIsCorrectedForTheSafeArea) {
  // The rectangle is x, y, width, height, so the safe height is 2260. A marker in the lower half
  // moves up by the bottom inset, 300 + 40 = 340, and one in the upper half moves down by the top
  // inset, 2000 - 100 = 1900.
  engine::Screen::SetSafeArea({0, 40, 1080, 2400 - 40 - 100});  // 40 px bottom inset, 100 px top inset
  MarkerAt(300);
  EXPECT_EQ(stop->GetScreenY(), 340);
  EXPECT_EQ(AdHub::GetBannerPosition(340), BannerPosition::Bottom);
  MarkerAt(2000);
  EXPECT_EQ(stop->GetScreenY(), 1900);
  EXPECT_EQ(AdHub::GetBannerPosition(1900), BannerPosition::Top);
  stop->SetWorldPositionYInAwake(2000);
  EXPECT_EQ(stop->GetScreenY(), 2000) << "a position set explicitly is taken as is";
  EXPECT_EQ(scaler->matchWidthOrHeight, 1);
}

TEST_F(StopTest, InvalidCanvasIsLoggedAndPutsTheBannerAtTheBottom) {
  struct Case {
    std::function<void(StopTest&)> spoil;
    const char* message;
  } cases[] = {
      {[](StopTest& t) { t.canvas->renderMode = engine::RenderMode::WorldSpace; }, "screen-space overlay"},
      {[](StopTest& t) { t.scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize; },
       "must scale with the screen size"},
      {[](StopTest& t) { t.scaler->referenceResolution = {1080, 1920}; }, "must be 1000 * 1000."},
  };
  // Each round first restores all three valid settings and empties the log. Otherwise an earlier
  // case's damage or message could make a later one pass.
  for (auto& c : cases) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1000, 1000};
    engine::Log::Clear();
    c.spoil(*this);
    EXPECT_EQ(stop->GetScreenY(), std::numeric_limits<float>::lowest()) << c.message;
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, c.message)) << c.message;
  }
  // A node created outside the canvas gives the stop no parent canvas to find, which is a separate
  // failure from a canvas with wrong settings.
  engine::Node* loose = engine::World::Current().CreateNode("Loose");
  auto* orphan = loose->AddComponent<UIBannerStop>();
  EXPECT_FALSE(orphan->ValidateCanvas());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "UIBannerStop must a child of a Canvas."));
}

TEST_F(StopTest, TheStartSceneCanvasPutsTheBannerAtTheBottom) {
  EXPECT_TRUE(stop->ValidateCanvas());
  float y = stop->GetScreenY();
  // Needed beside the next check: the value for an invalid canvas also lands at the bottom, and
  // only a positive y shows that a real position was computed.
  EXPECT_GT(y, 0);
  EXPECT_EQ(AdHub::GetBannerPosition(y), BannerPosition::Bottom);
  ASSERT_EQ(stop->AdNetworkParams->size(), 1u);
  EXPECT_EQ((*stop->AdNetworkParams)[0].AdNetworkName, internal::AdNetworkName::XiaoMi);
  EXPECT_FALSE((*stop->AdNetworkParams)[0].AdSdkParam->Android.empty()) << "a placeholder application id";
}
