// The plug-in config and the desktop stand-ins, driven through the Java bridge as the game
// drives them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/sdk/game_center_sdk.h"
#include "engine/sdk/plugin_thread.h"
#include "engine/sdk/stand_ins.h"

using namespace engine;
using namespace engine::sdk;

// ---- Config ----------------------------------------------------------------------------------

TEST(PluginConfig, DefaultsAndTheFullShape) {
  PluginConfig c;
  EXPECT_TRUE(c.consent_recorded);
  EXPECT_EQ(c.dialog_answer, DialogAnswer::Accept);
  EXPECT_EQ(c.login_code, 0);
  EXPECT_EQ(c.exit_code, 10001);
  EXPECT_EQ(c.show_seconds, 5);
  EXPECT_EQ(c.interstitial.latency, 1);
  EXPECT_EQ(c.interstitial.results, std::vector<bool>{true});

  // Parse returns an empty string on success and the error text otherwise. Login, exit and network
  // sit on one line, ads on the next two; banner is left out altogether, and reward gives only its
  // latency, to show that defaults fill in at both levels.
  std::string why = PluginConfig::Parse(R"({
    "privacy": {"consent_recorded": false, "dialog_answer": "refuse"},
    "login": {"code": 3}, "exit": {"code": 7}, "network": {"reachable_from": 90},
    "ads": {"show_seconds": 2.5, "interstitial": {"latency": 7, "results": ["fail", "success"]},
            "reward": {"latency": 0}}})",
                                        c);
  ASSERT_EQ(why, "");
  EXPECT_FALSE(c.consent_recorded);
  EXPECT_EQ(c.dialog_answer, DialogAnswer::Refuse);
  EXPECT_EQ(c.login_code, 3);
  EXPECT_EQ(c.exit_code, 7);
  EXPECT_EQ(c.reachable_from, 90);
  EXPECT_EQ(c.show_seconds, 2.5);
  EXPECT_EQ(c.interstitial.latency, 7);
  // The result words map to booleans in order: "fail" becomes false and "success" becomes true.
  EXPECT_EQ(c.interstitial.results, (std::vector<bool>{false, true}));
  EXPECT_EQ(c.reward.latency, 0);
  EXPECT_EQ(c.reward.results, std::vector<bool>{true}) << "keys left out keep their defaults";
  EXPECT_EQ(c.banner.latency, 1);
}

TEST(PluginConfig, MalformedInputIsAClearErrorAndChangesNothing) {
  struct Case {
    // A std::string rather than a C string, because one case holds a NUL byte in the middle that
    // would otherwise cut the text short.
    std::string text;
    // Only a part of the expected message, so the wording around it may change without breaking
    // the case.
    const char* mentions;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"ads": {"show_seconds": 1e400}})", "a number is too large"},
      {R"({"network": {"reachable_from": -1e999}})", "a number is too large"},
      {R"({"login": {"code": 18446744073709551615}})", "login.code must be an integer from -2147483648 to 2147483647"},
      {R"({"exit": {"code": 9223372036854775808}})", "exit.code must be an integer"},
      {R"({"exit": {"code": -2147483649}})", "exit.code must be an integer"},
      {std::string(R"({"login": {"code": 1}})") + '\0' + R"({"login": 5})", "a NUL byte at line 1, column 23"},
      {R"({"login": {"code": 1}} {"login": 5})", "not valid JSON at line 1, column 24"},
      {"{\"" + std::string(5000, 'k') + "\": 1}", "unknown key \"kkkkk"},
      {R"({"ads": {"reward": {"results": [")" + std::string(5000, 'r') + "\"]}}}", "not \"rrrr"},
      {"[]", "must be a JSON object"},
      {R"({"privacy": {"consent": true}})", "unknown key \"consent\" in privacy"},
      {R"({"ads": {"banner": {"latency": 1, "result": []}}})", "unknown key \"result\" in ads.banner"},
      {R"({"colour": 1})", "unknown key \"colour\""},
      {R"({"privacy": {"dialog_answer": "maybe"}})", "privacy.dialog_answer"},
      {R"({"privacy": {"consent_recorded": 1}})", "privacy.consent_recorded must be true or false"},
      {R"({"login": {"code": "0"}})", "login.code must be an integer"},
      {R"({"login": {"code": 1.5}})", "login.code must be an integer"},
      {R"({"network": {"reachable_from": -1}})", "network.reachable_from"},
      {R"({"ads": {"show_seconds": "5"}})", "ads.show_seconds"},
      {R"({"ads": {"reward": {"results": []}}})", "non-empty array"},
      {R"({"ads": {"reward": {"results": ["ok"]}}})", "ads.reward.results[0]"},
  };
  for (auto& c : cases) {
    PluginConfig config;
    // A marker that differs from the default 0. Several inputs carry a valid login code of 1
    // before the faulty part, so a parser that wrote fields as it went, or stopped at the NUL,
    // would leave 1 here instead of 42.
    config.login_code = 42;
    std::string why = PluginConfig::Parse(c.text, config);
    EXPECT_NE(why.find(c.mentions), std::string::npos) << c.text << " -> " << why;
    // Two cases carry 5000-character words, so a message that quoted the input whole would break
    // this limit.
    EXPECT_LT(why.size(), 300u) << "an excerpt of the input, not all of it";
    EXPECT_EQ(config.login_code, 42) << c.text;
  }
}

TEST(PluginConfig, LoadFileNamesTheFile) {
  PluginConfig c;
  EXPECT_EQ(PluginConfig::LoadFile("", c), "") << "no file: defaults";
  std::string missing = ::testing::TempDir() + "/no-such-plugin-config.json";
  EXPECT_NE(PluginConfig::LoadFile(missing, c).find(missing), std::string::npos);
  std::string path = ::testing::TempDir() + "/plugin-config-test.json";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before LoadFile opens it. The second write below truncates the file in the same way.
  std::ofstream(path) << R"({"exit": {"code": 1}})";
  EXPECT_EQ(PluginConfig::LoadFile(path, c), "");
  EXPECT_EQ(c.exit_code, 1);
  std::ofstream(path) << R"({"exit": {"cod": 1}})";
  std::string why = PluginConfig::LoadFile(path, c);
  // A parse error from a file must carry both the path and the parser's own message.
  EXPECT_NE(why.find(path), std::string::npos);
  EXPECT_NE(why.find("unknown key \"cod\""), std::string::npos);
  std::remove(path.c_str());
}

// ---- Stand-ins -------------------------------------------------------------------------------

namespace {
// A game-side callback proxy that records the methods called on it, with the frame.
struct Recorder : JavaProxy {
  std::vector<std::string> calls;
  // One entry per entry in calls, at the same index. Unscaled time keeps advancing while the game
  // is paused, so ad durations can be measured from it.
  std::vector<double> unscaled;
  // Only the listed methods are forwarded, so each test names the ones its interface needs.
  Recorder(std::string iface, std::initializer_list<const char*> methods) : JavaProxy(std::move(iface)) {
    for (const char* m : methods)
      Forward(m, [this, name = std::string(m)](const JavaArgs& a) {
        // The first argument, if there is one, is appended as an integer: a method OnX called with
        // 5 is recorded as "OnX(5)", and without arguments as "OnX". A first argument that is not
        // an integer does not suit this recorder.
        calls.push_back(name + (a.empty() ? "" : "(" + std::to_string(a[0].AsInt()) + ")"));
        unscaled.push_back(Time::unscaledTime());
        return JavaValue();
      });
  }
};

std::shared_ptr<Recorder> AdCallback(const char* iface) {
  return std::make_shared<Recorder>(iface, std::initializer_list<const char*>{"OnAdLoadSuccess", "OnAdLoadFailed",
                                                                              "OnAdOpening", "OnAdFailedToShow",
                                                                              "OnAdClosed", "OnRewarded"});
}

struct StandInsTest : ::testing::Test {
  World world;
  void SetUp() override {
    world.SetSceneList({{"Main", nullptr}});
    world.Boot(0);
    // Capture starts after Boot, so the lines tested are those of the test itself.
    Trace::CaptureInMemory(true);
  }
  void TearDown() override { Trace::CaptureInMemory(false); }
  // Each step is 1/60 s, so delays can be counted in frames: 0.5 s is 30 frames and 2 s is 120.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1 / 60.f);
  }
  std::shared_ptr<JavaClass> MiMo() { return JavaClass::Find(kMiMoClass); }
  // Reduces the captured trace to its "ad" events, each as format and action such as "reward
  // shown". The plugin and callback lines in between are skipped, so tests can compare the order
  // of ad events alone.
  std::vector<std::string> AdEvents() {
    std::vector<std::string> out;
    for (auto& l : Trace::Captured()) {
      auto j = nlohmann::json::parse(l);
      if (j["ev"] == "ad") out.push_back(j["format"].get<std::string>() + " " + j["action"].get<std::string>());
    }
    return out;
  }
};
}  // namespace

TEST_F(StandInsTest, NothingIsReachableBeforeInstall) {
  EXPECT_EQ(JavaClass::Find(kMiMoClass), nullptr);
  EXPECT_EQ(JavaClass::Find(kPrivacyClass), nullptr);
  EXPECT_EQ(InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  StandIns::Install();
  EXPECT_NE(JavaClass::Find(kMiMoClass), nullptr);
  EXPECT_NE(JavaClass::Find(kPrivacyClass), nullptr);
  EXPECT_NE(JavaClass::Find(kGameCenterClass), nullptr);
}

TEST_F(StandInsTest, PostedCallsRunInALaterFrameInDueOrder) {
  std::vector<int> ran;
  // Posted first but due last, so the order of running must follow the due time and not the order
  // of posting. Calls with the same due time keep their posting order, as 1 before 3 shows.
  PluginThread::Post(0.06, [&] { ran.push_back(2); });
  PluginThread::Post(0, [&] { ran.push_back(1); });
  PluginThread::Post(0, [&] { throw std::runtime_error("boom"); });
  PluginThread::Post(0, [&] { ran.push_back(3); });
  EXPECT_TRUE(ran.empty()) << "never inside the posting call";
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 3})) << "a throwing call does not stop the others";
  Frames(2);
  EXPECT_EQ(ran, (std::vector<int>{1, 3})) << "0.06 s is not yet over after 3 frames";
  // The fourth frame brings the clock to about 0.067 s, the first frame time past 0.06.
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
}

TEST_F(StandInsTest, LoadsAnswerAfterTheLatencyCyclingThroughResults) {
  PluginConfig c;
  // Half a second of latency, with the first load failing and the second succeeding.
  c.interstitial = {0.5, {false, true}};
  StandIns::Install(c);
  auto mimo = MiMo();
  auto sdk = std::make_shared<Recorder>("cn.morvik.xiaomi.mimo.IAdSDKCallback",
                                        std::initializer_list<const char*>{"OnInitSuccess", "OnInitFailed"});
  auto cb = AdCallback("cn.morvik.xiaomi.mimo.IInterstitialCallback");
  mimo->CallStatic("InitAdSDK", {"app", sdk, false});
  mimo->CallStatic("InitInterstitial", {"unit", cb});
  mimo->CallStatic("LoadInterstitial");
  mimo->CallStatic("LoadInterstitial");  // while one is pending: covered by it
  Frames(1);
  EXPECT_EQ(sdk->calls, std::vector<std::string>{"OnInitSuccess"});
  // Together with the frame above this makes 30 frames, which is the 0.5 s latency counted from
  // the load call.
  Frames(29);
  ASSERT_EQ(cb->calls, std::vector<std::string>{"OnAdLoadFailed"});
  EXPECT_NEAR(cb->unscaled[0], 0.5, 1e-4);
  mimo->CallStatic("LoadInterstitial");
  Frames(30);
  EXPECT_EQ(cb->calls, (std::vector<std::string>{"OnAdLoadFailed", "OnAdLoadSuccess"}));
  EXPECT_TRUE(StandIns::MiMo()->unit(AdKind::Interstitial).loaded);
  // Three load calls were made but only two count: the one made while another was pending neither
  // started a load nor used up a result. Had it done so, the retry would have taken the third
  // result, which cycles back to a failure.
  EXPECT_EQ(StandIns::MiMo()->unit(AdKind::Interstitial).loads, 2);
}

TEST_F(StandInsTest, ShownAdClosesAfterShowSecondsOfUnscaledTimeEvenWhilePaused) {
  PluginConfig c;
  c.reward.latency = 0;
  c.show_seconds = 2;
  StandIns::Install(c);
  auto mimo = MiMo();
  auto cb = AdCallback("cn.morvik.xiaomi.mimo.IRewardCallback");
  mimo->CallStatic("InitAdSDK", {"app", nullptr, false});
  mimo->CallStatic("InitReward", {"unit", cb});
  // A show without a loaded ad is answered through OnAdFailedToShow in the next frame and does not
  // throw. With zero latency the load answers in that same frame, after the failure because it was
  // posted later.
  mimo->CallStatic("ShowReward");  // nothing loaded yet
  mimo->CallStatic("LoadReward");
  Frames(1);
  EXPECT_EQ(cb->calls, (std::vector<std::string>{"OnAdFailedToShow", "OnAdLoadSuccess"}));
  mimo->CallStatic("ShowReward");
  // From here game time stands still, so the ad can only close if its timer runs on unscaled time.
  Time::setTimeScale(0);  // the game pauses while the ad is open
  Frames(1);
  EXPECT_EQ(cb->calls.back(), "OnAdOpening");
  EXPECT_EQ(StandIns::MiMo()->OpenFullScreenAd(), AdKind::Reward);
  double opened = cb->unscaled.back();
  // Two seconds are 120 frames; the extra one absorbs rounding in the summed steps. The tolerance
  // below allows the same single frame.
  Frames(121);
  ASSERT_EQ(cb->calls.size(), 5u);
  // The reward arrives before the close, so a game may settle it by the time OnAdClosed comes.
  EXPECT_EQ(cb->calls[3], "OnRewarded");
  EXPECT_EQ(cb->calls[4], "OnAdClosed");
  EXPECT_NEAR(cb->unscaled.back() - opened, 2, 1 / 60.0 + 1e-4);
  EXPECT_FALSE(StandIns::MiMo()->unit(AdKind::Reward).loaded) << "showing uses the ad up";
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"reward failed", "reward shown", "reward closed"}));
}

TEST_F(StandInsTest, InteractiveAdsWaitForThePlayerAndDestroyDropsPendingAnswers) {
  PluginConfig c;
  c.interstitial.latency = 0;
  StandIns::Install(c);
  // Interactive mode is set after Install and before the show, so the ad does not get a timed
  // close.
  StandIns::SetInteractive(true);
  auto mimo = MiMo();
  auto cb = AdCallback("cn.morvik.xiaomi.mimo.IInterstitialCallback");
  mimo->CallStatic("InitAdSDK", {"app", nullptr, false});
  mimo->CallStatic("InitInterstitial", {"unit", cb});
  mimo->CallStatic("LoadInterstitial");
  Frames(1);
  mimo->CallStatic("ShowInterstitial");
  // 600 frames are 10 s, twice the default show time of 5 s, so a timed close would have happened
  // by now.
  Frames(600);
  EXPECT_EQ(cb->calls.back(), "OnAdOpening") << "stays open until the player closes it";
  StandIns::MiMo()->CloseFullScreenAd();
  // No frame is stepped in between: closing by hand delivers the callback within the call itself.
  EXPECT_EQ(cb->calls.back(), "OnAdClosed");

  mimo->CallStatic("LoadInterstitial");
  // The load has zero latency, so its answer is already due in the next frame; destroying the ad
  // has to cancel it before then.
  mimo->CallStatic("DestroyInterstitial");
  Frames(5);
  EXPECT_EQ(cb->calls.back(), "OnAdClosed") << "the destroyed load never answers";
  mimo->CallStatic("LoadInterstitial");
  Frames(1);
  EXPECT_EQ(cb->calls.back(), "OnAdLoadSuccess") << "destroy keeps the unit and its callback";
}

TEST_F(StandInsTest, BannerIsVisibleWhileWantedAndLoaded) {
  PluginConfig c;
  c.banner.latency = 0;
  StandIns::Install(c);
  auto mimo = MiMo();
  auto cb = AdCallback("cn.morvik.xiaomi.mimo.IBannerCallback");
  mimo->CallStatic("InitAdSDK", {"app", nullptr, false});
  mimo->CallStatic("InitBanner", {"unit", true, cb});
  EXPECT_TRUE(StandIns::MiMo()->unit(AdKind::Banner).top);
  // Showing before loading is remembered as a wish. The banner turns visible when the load
  // answers, without a second ShowBanner.
  mimo->CallStatic("ShowBanner");
  EXPECT_FALSE(StandIns::MiMo()->unit(AdKind::Banner).visible) << "nothing loaded yet";
  mimo->CallStatic("LoadBanner");
  Frames(1);
  EXPECT_TRUE(StandIns::MiMo()->unit(AdKind::Banner).visible);
  mimo->CallStatic("HideBanner");
  // Hiding keeps the loaded banner, so this show needs no new load. Destroying a visible banner
  // then counts as a close, which gives the second "banner closed" event.
  mimo->CallStatic("ShowBanner");
  mimo->CallStatic("DestroyBanner");
  EXPECT_FALSE(StandIns::MiMo()->unit(AdKind::Banner).visible);
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"banner shown", "banner closed", "banner shown", "banner closed"}));
}

TEST_F(StandInsTest, FailedSdkInitFailsEveryLoad) {
  StandIns::Install();
  StandIns::MiMo()->SetInitFails(true);
  auto mimo = MiMo();
  auto sdk = std::make_shared<Recorder>("cn.morvik.xiaomi.mimo.IAdSDKCallback",
                                        std::initializer_list<const char*>{"OnInitSuccess", "OnInitFailed"});
  auto cb = AdCallback("cn.morvik.xiaomi.mimo.IBannerCallback");
  mimo->CallStatic("InitAdSDK", {"app", sdk, false});
  mimo->CallStatic("InitBanner", {"unit", false, cb});
  mimo->CallStatic("LoadBanner");
  // The default banner latency is 1 s, or 60 frames, with one more for rounding. The load still
  // answers, but with a failure, although the scripted result is success.
  Frames(61);
  EXPECT_EQ(sdk->calls, std::vector<std::string>{"OnInitFailed"});
  EXPECT_EQ(cb->calls, std::vector<std::string>{"OnAdLoadFailed"});
  EXPECT_THROW(mimo->CallStatic("InitBanner", {"unit"}), JavaException) << "missing arguments";
}

TEST_F(StandInsTest, PrivacyKeepsTheAcceptedAnswerInItsOwnPrefsKey) {
  PluginConfig c;
  // The default is that consent is already recorded, which would make IsUserConsent true from the
  // start.
  c.consent_recorded = false;
  StandIns::Install(c);
  auto privacy = JavaClass::Find(kPrivacyClass);
  EXPECT_FALSE(privacy->CallStaticBool("IsUserConsent"));
  auto cb = std::make_shared<Recorder>("cn.morvik.xiaomi.mimo.IPrivacyCallback",
                                       std::initializer_list<const char*>{"OnUserConsent", "OnUserNotConsent"});
  privacy->CallStatic("ShowDialog", {cb});
  // The scripted answer is posted, so the dialog is open until the next frame even when the answer
  // is known beforehand.
  EXPECT_TRUE(StandIns::Privacy()->DialogOpen());
  Frames(1);
  EXPECT_EQ(cb->calls, std::vector<std::string>{"OnUserConsent"});
  EXPECT_FALSE(StandIns::Privacy()->DialogOpen());
  EXPECT_EQ(Prefs::GetInt(kConsentPrefsKey), 1);
  EXPECT_TRUE(privacy->CallStaticBool("IsUserConsent")) << "recorded for this and later launches";
}

TEST_F(StandInsTest, PrivacyDialogScriptedRefusalOrNoAnswer) {
  PluginConfig c;
  c.consent_recorded = false;
  // Both rounds share one World. Install runs again for each, and the answers of the second round
  // must come from the new config.
  for (auto answer : {DialogAnswer::Refuse, DialogAnswer::None}) {
    c.dialog_answer = answer;
    StandIns::Install(c);
    auto cb = std::make_shared<Recorder>("cn.morvik.xiaomi.mimo.IPrivacyCallback",
                                         std::initializer_list<const char*>{"OnUserConsent", "OnUserNotConsent"});
    JavaClass::Find(kPrivacyClass)->CallStatic("ShowDialog", {cb});
    Frames(60);
    if (answer == DialogAnswer::Refuse) {
      EXPECT_EQ(cb->calls, std::vector<std::string>{"OnUserNotConsent"});
    } else {
      EXPECT_TRUE(cb->calls.empty());
      EXPECT_TRUE(StandIns::Privacy()->DialogOpen());
      // Answering by hand calls back at once. Its refusal must leave no prefs key either, which
      // the check after the branches covers for both rounds.
      StandIns::Privacy()->AnswerDialog(false);
      EXPECT_EQ(cb->calls, std::vector<std::string>{"OnUserNotConsent"});
    }
    EXPECT_FALSE(Prefs::HasKey(kConsentPrefsKey)) << "a refusal is not recorded";
  }
}

namespace {
struct Account : IMiSDKLoginCallback, IMiSDKExitCallback {
  std::vector<int> logins, exits;
  // Overwritten by each login, so a failed one clears the record left by an earlier success.
  std::optional<MiAccountInfo> account;
  void FinishLoginProcess(int code, const std::optional<MiAccountInfo>& a) override {
    logins.push_back(code);
    account = a;
  }
  void OnExit(int code) override { exits.push_back(code); }
};
}  // namespace

TEST_F(StandInsTest, GameCenterLoginAndExitAnswerTheScriptedCodes) {
  PluginConfig c;
  StandIns::Install(c);
  Account account;
  auto& sdk = SDKAndroid::Instance();
  sdk.Init();
  sdk.OnUserAgreed();
  // The SDK is given a raw pointer and answers in a later frame, so account has to stay alive
  // until the frame that delivers both answers has run.
  sdk.OnStartLogin(&account);
  sdk.OnAppExit(&account);
  EXPECT_TRUE(account.logins.empty());
  Frames(1);
  EXPECT_EQ(account.logins, std::vector<int>{0});
  ASSERT_TRUE(account.account);
  EXPECT_EQ(account.account->uid, 1000001);
  EXPECT_EQ(account.exits, std::vector<int>{10001});
  EXPECT_TRUE(StandIns::GameCenter()->initialised());
  EXPECT_TRUE(StandIns::GameCenter()->userAgreed());

  // Config() gives access to the installed settings, so a change applies to the next login without
  // another Install.
  StandIns::Config()->login_code = -18006;
  sdk.OnStartLogin(&account);
  // Login was started before the switch and still gets its scripted answer. The exit call comes
  // after it, so it opens a dialog and waits.
  StandIns::SetInteractive(true);
  sdk.OnAppExit(&account);
  Frames(1);
  EXPECT_EQ(account.logins.back(), -18006);
  EXPECT_FALSE(account.account) << "no account record after a failed login";
  EXPECT_TRUE(StandIns::GameCenter()->ExitDialogOpen());
  StandIns::GameCenter()->AnswerExitDialog(false);
  // Declining gives 10000, not the scripted 10001, and the answer arrives within the call.
  EXPECT_EQ(account.exits.back(), 10000);
}

// Without Install the class is not registered. The login call must return quietly instead of
// throwing, and no answer ever comes.
TEST_F(StandInsTest, GameCenterUnreachableSkipsCalls) {
  Account account;
  SDKAndroid::Instance().OnStartLogin(&account);
  Frames(2);
  EXPECT_TRUE(account.logins.empty());
}

TEST_F(StandInsTest, NetworkIsReachableFromTheScriptedGameTime) {
  PluginConfig c;
  c.reachable_from = 1;
  StandIns::Install(c);
  EXPECT_EQ(InternetReachability(), NetworkReachability::NotReachable);
  Time::setTimeScale(0);
  // Two seconds of real frames at time scale 0 add nothing to game time, which stays short of the
  // 1 s threshold.
  Frames(120);
  EXPECT_EQ(InternetReachability(), NetworkReachability::NotReachable) << "game time, not real time";
  Time::setTimeScale(1);
  // 60 frames at normal speed bring game time to the scripted 1 s, and reaching the threshold is
  // enough.
  Frames(60);
  EXPECT_EQ(InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}
