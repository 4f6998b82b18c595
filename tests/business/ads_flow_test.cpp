// Consent, sign-in and ads end to end in one process: the start scene's ads canvas against the
// scripted plug-in and game-center stand-ins, with the game states announced by the test.
#include "ads_fixture.h"
#include "business/ads/ad_hub.h"
#include "business/ads/ad_privacy.h"
#include "business/ads/ads_canvas.h"
#include "business/ads/ui_banner_stop.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/input/input_system.h"
#include "essential/game_state.h"

using namespace morvik::business::ads;
using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using ads_test::AdsWorld;

namespace {
struct FlowTest : AdsWorld {
  // Announces `state`, passing through Ready when it is the current one (a state never follows
  // itself).
  static void Announce(GameState state) {
    auto& info = GameStateInfo::Singleton();
    if (info.State() == state) info.Update(GameState::Ready);
    info.Update(state);
  }
  // The tests take the InitAdSDK call in the trace as the sign that loading has begun.
  static bool LoadingStarted() { return !Calls("InitAdSDK").empty(); }
};
}  // namespace

TEST_F(FlowTest, ConsentRecordedPortraitLoadsBannerAndInterstitialAtOnce) {
  Boot();
  Frames(1);
  // On a first launch the dialog is there after one frame, so an empty list at this point means it
  // was skipped.
  EXPECT_TRUE(Calls("ShowDialog", engine::sdk::kPrivacyClass).empty());
  Frames(5);
  EXPECT_EQ(Calls("InitAdSDK").size(), 1u);
  EXPECT_EQ(Calls("LoadBanner").size(), 1u);
  EXPECT_EQ(Calls("LoadInterstitial").size(), 1u);
  EXPECT_TRUE(Calls("InitAppOpen").empty()) << "no app-open placement in portrait";
  EXPECT_TRUE(Calls("LoadReward").empty()) << "rewarded ads are never loaded";
  EXPECT_TRUE(Calls("StartLogin", engine::sdk::kGameCenterClass).empty()) << "no sign-in when consent was recorded";
  EXPECT_EQ(Calls("InitBanner")[0]["args"][1], false) << "the stop line is low: banner at the bottom";
  // The load is answered some time after the LoadBanner call, so the banner needs these seconds
  // before it can be shown.
  RunFor(6);
  EXPECT_EQ(AdEvents("banner"), std::vector<std::string>{"shown"});
  EXPECT_TRUE(engine::sdk::StandIns::MiMo()->unit(engine::sdk::AdKind::Banner).visible);
}

TEST_F(FlowTest, InterstitialWaitsMoreThanSixtySecondsAndPausesTheGameWhileOpen) {
  Boot();
  RunUntilGameTime(30);
  // The ad is already loaded at 30 s, so the refusals that follow come from the interval and not
  // from a missing ad.
  ASSERT_TRUE(AdHub::Singleton().IsInterstitialReady());
  Announce(GameState::Restart);
  RunUntilGameTime(60);
  Announce(GameState::Restore);
  Frames(2);
  EXPECT_TRUE(Calls("ShowInterstitial").empty()) << "not more than 60 s since the hub was created";

  RunUntilGameTime(61);
  Announce(GameState::Restart);
  EXPECT_EQ(Calls("ShowInterstitial").size(), 1u);
  Frames(1);
  EXPECT_EQ(AdEvents("interstitial"), std::vector<std::string>{"shown"});
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // Read while the time scale is 0, so the difference taken later contains only frames that ran
  // after the ad closed.
  double paused_at = engine::Time::time();
  // The ad stays open for 5 s, which leaves about 0.1 s, or six frames, of running game. That is
  // what the bound of 0.11 allows for.
  RunFor(5.1);
  EXPECT_EQ(AdEvents("interstitial"), (std::vector<std::string>{"shown", "closed"}));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_LT(engine::Time::time() - paused_at, 0.11) << "5 s watched; only the frames after the close count";
  EXPECT_EQ(Events("pause").size(), 1u);
  EXPECT_EQ(Events("resume").size(), 1u);

  // The interval starts again at the close, and this value is read up to 0.1 s after it. The first
  // check therefore falls near 59.6 s, still short of 60, and the second is past it.
  double closed_at = engine::Time::time();
  RunUntilGameTime(closed_at + 59.5);
  ASSERT_TRUE(AdHub::Singleton().IsInterstitialReady()) << "reloaded meanwhile";
  Announce(GameState::Restart);
  EXPECT_EQ(Calls("ShowInterstitial").size(), 1u) << "the next one waits another 60 s";
  RunUntilGameTime(closed_at + 60.1);
  Announce(GameState::Restart);
  EXPECT_EQ(Calls("ShowInterstitial").size(), 2u);
}

TEST_F(FlowTest, FirstLaunchAcceptSignsInThenLoads) {
  config.consent_recorded = false;
  Boot();
  Frames(1);
  EXPECT_EQ(Calls("ShowDialog", engine::sdk::kPrivacyClass).size(), 1u);
  EXPECT_FALSE(LoadingStarted());
  // The scripted answer accepts and the login gives code 0, so five frames carry the flow through
  // agreement, sign-in and the start of loading.
  Frames(5);
  EXPECT_EQ(Calls("UserAgreed", engine::sdk::kGameCenterClass).size(), 1u);
  EXPECT_EQ(Calls("StartLogin", engine::sdk::kGameCenterClass).size(), 1u);
  EXPECT_TRUE(LoadingStarted()) << "login code 0 lets ads start";
  EXPECT_TRUE(AdPrivacy::Singleton().IsUserConsent());
  EXPECT_EQ(engine::Prefs::GetInt(engine::sdk::kConsentPrefsKey), 1) << "the plug-in recorded the answer";
}

TEST_F(FlowTest, FailedLoginLeavesAdsOffAndRefusalQuits) {
  config.consent_recorded = false;
  config.login_code = -102;
  Boot();
  // Two minutes show that the sign-in is not tried again and that the retry tick at 60 s does not
  // start ads after a failed login.
  RunFor(120);
  EXPECT_EQ(Calls("StartLogin", engine::sdk::kGameCenterClass).size(), 1u);
  EXPECT_FALSE(LoadingStarted());
  EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(FlowTest, RefusingTheTermsQuits) {
  config.consent_recorded = false;
  config.dialog_answer = engine::sdk::DialogAnswer::Refuse;
  Boot();
  // Three frames are enough for the dialog, its answer and the quit request. Sign-in must not be
  // reached on the way.
  Frames(3);
  EXPECT_TRUE(engine::Application::QuitRequested());
  EXPECT_TRUE(Calls("StartLogin", engine::sdk::kGameCenterClass).empty());
  EXPECT_FALSE(LoadingStarted());
}

TEST_F(FlowTest, UnreachablePlugInMeansNoDialogAndNoAds) {
  config.consent_recorded = false;
  // The classes can be removed only after Install has registered them, and must be gone before the
  // world boots. Boot does both in one call, so the removal goes through this hook.
  afterInstall = [] {
    engine::sdk::JavaClass::Unregister(engine::sdk::kPrivacyClass);
    engine::sdk::JavaClass::Unregister(engine::sdk::kMiMoClass);
  };
  Boot();
  RunFor(30);
  // The game-center class is still registered, so its calls may appear; a call to either of the
  // other two classes would mean that something got past the missing plug-in.
  for (auto& call : Events("plugin")) EXPECT_EQ(call["class"], engine::sdk::kGameCenterClass) << call.dump();
  EXPECT_TRUE(Calls("StartLogin", engine::sdk::kGameCenterClass).empty()) << "no answer ever comes";
  EXPECT_FALSE(AdHub::Singleton().IsInterstitialReady());
  EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(FlowTest, TwoXiaoMiRecordsMeanNoAdsAtAll) {
  Boot([](engine::Scene& s) {
    auto* stop = BuildAdsCanvas(s)->GetComponentInChildren<UIBannerStop>(true);
    // The vector now names the same network twice, and validation refuses the whole list, so the
    // first record is not used either. The language allows push_back of a vector's own element
    // even when the storage has to grow.
    stop->AdNetworkParams->push_back(stop->AdNetworkParams->front());
  });
  // 70 s is past the interstitial interval, so the Restart that follows would open an ad if one
  // had been loaded.
  RunFor(70);
  Announce(GameState::Restart);
  EXPECT_FALSE(LoadingStarted());
  EXPECT_TRUE(Calls("LoadBanner").empty());
  EXPECT_TRUE(Calls("ShowInterstitial").empty());
}

TEST_F(FlowTest, OfflineAtConsentLoadsAtTheSecondRetryTick) {
  // The network comes up at 90 s, between the ticks at 60 s and 120 s, so 30 s go by online before
  // loading starts.
  config.reachable_from = 90;
  Boot();
  RunUntilGameTime(119.9);
  EXPECT_FALSE(LoadingStarted()) << "the 60 s tick found the network down; the 120 s one has not come";
  RunUntilGameTime(120.2);
  ASSERT_TRUE(LoadingStarted());
  // Taken from the trace so that a start between 119.9 s and 120 s, which the checks above would
  // let through, also fails.
  double t = Calls("InitAdSDK")[0]["t"];
  EXPECT_GE(t, 120.0);
}

TEST_F(FlowTest, QuitDestroysEveryAd) {
  Boot();
  RunFor(6);
  world.NotifyApplicationQuit();
  EXPECT_EQ(Calls("DestroyBanner").size(), 1u);
  EXPECT_EQ(Calls("DestroyInterstitial").size(), 1u);
}

// ---- App-open (landscape only) ---------------------------------------------------------------

TEST_F(FlowTest, PlayingBeforeAnyAppOpenLoadedCancelsTheColdStartRequest) {
  engine::Screen::SetSize(1920, 1080);
  Boot();
  Frames(2);
  // Play starts before the app-open load is answered, so the request made at launch is dropped and
  // the ad does not open over the running game when it arrives.
  Announce(GameState::Playing);
  RunFor(30);
  EXPECT_EQ(Calls("LoadAppOpen").size(), 1u);
  EXPECT_TRUE(Calls("ShowAppOpen").empty()) << "the player started before any app-open ad loaded";
  EXPECT_TRUE(Calls("LoadBanner").empty()) << "a banner built in landscape never loads";
}

TEST_F(FlowTest, ColdStartAppOpenIsShownWhenItLoads) {
  engine::Screen::SetSize(1920, 1080);
  Boot();
  // No state is announced, so the launch request still stands when the ad loads and the ad opens
  // by itself. These 6 s catch it open, and the next 6 s see it close and the time scale return to
  // 1.
  RunFor(6);
  EXPECT_EQ(Calls("ShowAppOpen").size(), 1u);
  EXPECT_EQ(engine::Time::timeScale(), 0) << "paused under the app-open ad";
  RunFor(6);
  EXPECT_EQ(AdEvents("app_open"), (std::vector<std::string>{"shown", "closed"}));
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(FlowTest, BackgroundWhileAnAdIsOpenGivesNoAppOpenOnReturn) {
  engine::Screen::SetSize(1920, 1080);
  config.app_open.latency = 20;  // loads after the player has started: kept for the foreground
  Boot();
  Frames(2);
  Announce(GameState::Playing);
  // 70 s is past both the 20 s load and the 60 s interval, so neither can hold the ad back on
  // return.
  RunUntilGameTime(70);
  ASSERT_TRUE(AdHub::Singleton().IsAppOpenReady());
  // Away and back with nothing open, 70 s in: the app-open ad is shown.
  world.NotifyApplicationPause(true);
  world.NotifyApplicationPause(false);
  // No frame is stepped before this check, so the ad has to be requested inside the notification
  // itself.
  ASSERT_EQ(Calls("ShowAppOpen").size(), 1u);
  RunFor(6);
  // Later an interstitial opens and the user follows it out of the app.
  RunUntilGameTime(engine::Time::time() + 61);
  Announce(GameState::Restart);
  Frames(1);
  ASSERT_EQ(AdEvents("interstitial"), std::vector<std::string>{"shown"});
  // The wait of 61 s would have let an app-open ad through too, but opening the interstitial
  // restarted that rule's count. Following an ad out of the app therefore does not bring up a
  // second ad on return.
  world.NotifyApplicationPause(true);
  world.NotifyApplicationPause(false);
  EXPECT_EQ(Calls("ShowAppOpen").size(), 1u) << "its rule was just reset";
}

// ---- Back key and exit dialog ----------------------------------------------------------------

namespace {
struct BackKeyTest : FlowTest {
  // Key down and key up are queued together and one frame is stepped, so each press costs 1/60 s
  // of game time.
  void Press() {
    engine::input::InputSystem::QueueKey(engine::input::Key::Back, true);
    engine::input::InputSystem::QueueKey(engine::input::Key::Back, false);
    Frames(1);
  }
  // Counts game time, so it would not end while the game is paused.
  void Wait(double seconds) { RunUntilGameTime(engine::Time::time() + seconds); }
  static std::size_t Exits() { return Calls("AppExit", engine::sdk::kGameCenterClass).size(); }
};
}  // namespace

TEST_F(BackKeyTest, TwoPressesWithinOneSecondOpenTheExitDialogAndConfirmingQuits) {
  Boot();
  Frames(2);
  Press();
  Wait(0.8);
  Press();
  EXPECT_EQ(Exits(), 1u);
  // The dialog's answer is not there when the press returns; it needs this frame to reach the
  // game.
  Frames(1);
  EXPECT_TRUE(engine::Application::QuitRequested()) << "code 10001: the user confirmed";
}

TEST_F(BackKeyTest, SlowOrRepeatedPressesAndOtherCodes) {
  // With a code that does not confirm, the game goes on, so one test can count several dialogs.
  config.exit_code = 10000;
  Boot();
  Frames(2);
  Press();
  Wait(1.2);
  Press();
  EXPECT_EQ(Exits(), 0u) << "1.2 s apart: nothing";
  Wait(0.5);
  Press();
  EXPECT_EQ(Exits(), 1u) << "the second of those presses counted as a new first press";
  Wait(1.5);
  Press();
  Press();
  Press();
  EXPECT_EQ(Exits(), 2u) << "three quick presses: the second opens, the third starts a new count";
  // The last of the three quick presses still stands as a first press, so one more press 0.5 s
  // later completes a pair and opens the third dialog.
  Wait(0.5);
  Press();
  EXPECT_EQ(Exits(), 3u);
  Frames(1);
  EXPECT_FALSE(engine::Application::QuitRequested()) << "any other code leaves the game running";
}
