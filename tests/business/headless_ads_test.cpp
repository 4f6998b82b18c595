// Whole-game runs of the headless player with scripted stand-ins: consent, sign-in, ads, the
// back key and quitting, read from the trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
struct HeadlessAds : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id and the test name keep tests that run side by side from sharing prefs, traces
    // or scripts.
    dir = fs::temp_directory_path() / ("rr_ads_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string P(const std::string& name) const { return (dir / name).string(); }

  // Runs the player; returns the exit code and fills `trace` (and `err` with stderr).
  int Run(const std::string& args, std::vector<json>& trace, const std::string& config = "",
          std::string* err = nullptr) {
    std::string cfg;
    // Without a config the option is left out altogether and the player runs on its defaults.
    if (!config.empty()) {
      // The temporary stream closes at the end of the statement, so the file is complete before
      // the player starts.
      std::ofstream(P("plugins.json")) << config;
      cfg = " --plugin-config " + P("plugins.json");
    }
    // Only the trace is removed. The prefs file stays, so a second Run in the same test acts as
    // the next launch of the game, and a run that writes no trace cannot be read as the one
    // before.
    fs::remove(P("t.jsonl"));
    std::string cmd = std::string(RR_BINARY) + " --headless --prefs " + P("prefs.json") + " --trace " + P("t.jsonl") +
                      cfg + " " + args + " 2>" + P("err.txt") + " >/dev/null";
    int status = std::system(cmd.c_str());
    trace.clear();
    std::ifstream in(P("t.jsonl"));
    // Each line has to be a whole JSON value; parse throws on a broken one, and that fails the
    // test.
    for (std::string line; std::getline(in, line);) trace.push_back(json::parse(line));
    if (err) {
      std::ifstream e(P("err.txt"));
      std::stringstream buf;
      buf << e.rdbuf();
      *err = buf.str();
    }
    // std::system returns a wait status rather than the exit code, so on Linux an exit with 2
    // would otherwise read as 512.
    return WEXITSTATUS(status);
  }
  static std::vector<json> Calls(const std::vector<json>& trace, const std::string& method) {
    std::vector<json> out;
    for (auto& e : trace)
      if (e["ev"] == "plugin" && e["method"] == method) out.push_back(e);
    return out;
  }
  // Gives -1 when the method was never called. That value would satisfy an upper bound, so such
  // checks are paired with a call count or a lower bound.
  static double FirstAt(const std::vector<json>& trace, const std::string& method) {
    auto c = Calls(trace, method);
    return c.empty() ? -1 : c[0]["t"].get<double>();
  }
  // Needs a trace that is not empty. The reference points into the vector and is no longer valid
  // after the next Run, which clears it.
  static const json& Last(const std::vector<json>& trace) { return trace.back(); }
};

}  // namespace

TEST_F(HeadlessAds, ConsentRecordedPortraitLoadsAndShowsTheBanner) {
  std::vector<json> trace;
  ASSERT_EQ(Run("--seconds 8", trace), 0);
  EXPECT_TRUE(Calls(trace, "ShowDialog").empty());
  EXPECT_EQ(Calls(trace, "InitAdSDK").size(), 1u);
  EXPECT_LT(FirstAt(trace, "InitAdSDK"), 0.1) << "on the first frames";
  EXPECT_EQ(Calls(trace, "LoadBanner").size(), 1u);
  EXPECT_EQ(Calls(trace, "LoadInterstitial").size(), 1u);
  EXPECT_TRUE(Calls(trace, "InitAppOpen").empty());
  bool shown = false;
  for (auto& e : trace) shown = shown || (e["ev"] == "ad" && e["format"] == "banner" && e["action"] == "shown");
  EXPECT_TRUE(shown);
  EXPECT_EQ(Last(trace)["ev"], "quit");
}

TEST_F(HeadlessAds, FirstLaunchSignsInBeforeAdsAndTheNextLaunchSkipsTheDialog) {
  std::vector<json> trace;
  const char* first = R"({"privacy": {"consent_recorded": false}})";
  ASSERT_EQ(Run("--seconds 3", trace, first), 0);
  EXPECT_EQ(Calls(trace, "ShowDialog").size(), 1u);
  double login = FirstAt(trace, "StartLogin");
  // Rules out the -1 of a missing login; without this the next comparison would pass even if no
  // sign-in had happened.
  ASSERT_GE(login, 0);
  EXPECT_GT(FirstAt(trace, "InitAdSDK"), login) << "ads load only after the login";

  // The config still says that no consent is recorded, yet the dialog stays away: the answer
  // stored by the first run outweighs it.
  ASSERT_EQ(Run("--seconds 3", trace, first), 0);
  EXPECT_TRUE(Calls(trace, "ShowDialog").empty()) << "the plug-in kept the answer in the prefs file";
  EXPECT_TRUE(Calls(trace, "StartLogin").empty());
  EXPECT_EQ(Calls(trace, "InitAdSDK").size(), 1u);
}

TEST_F(HeadlessAds, FailedLoginLeavesAdsOffAndRefusalQuits) {
  std::vector<json> trace;
  ASSERT_EQ(Run("--seconds 20", trace, R"({"privacy": {"consent_recorded": false}, "login": {"code": 1}})"), 0);
  EXPECT_EQ(Calls(trace, "StartLogin").size(), 1u);
  EXPECT_TRUE(Calls(trace, "InitAdSDK").empty());
  // The run used its full 20 s, so a failed login did not end the game early.
  EXPECT_EQ(Last(trace)["reason"], "seconds");

  // The run above accepted the terms and left that answer in the prefs. With the file still there
  // the dialog would not appear, and the refusal would not be tested.
  fs::remove(P("prefs.json"));
  ASSERT_EQ(Run("--seconds 20", trace, R"({"privacy": {"consent_recorded": false, "dialog_answer": "refuse"}})"), 0);
  EXPECT_EQ(Last(trace)["ev"], "quit");
  EXPECT_EQ(Last(trace)["reason"], "request");
  EXPECT_LT(Last(trace)["t"].get<double>(), 0.2) << "quits as soon as the answer comes";
  EXPECT_TRUE(Calls(trace, "InitAdSDK").empty());
}

TEST_F(HeadlessAds, OfflineAtConsentStartsLoadingAtTheSecondRetryTick) {
  std::vector<json> trace;
  ASSERT_EQ(Run("--seconds 125", trace, R"({"network": {"reachable_from": 90}})"), 0);
  double t = FirstAt(trace, "InitAdSDK");
  // The network is back at 90 s, but loading waits for the tick at 120 s; the two bounds place the
  // start within one second after it.
  EXPECT_GE(t, 120.0);
  EXPECT_LT(t, 121.0);
}

TEST_F(HeadlessAds, TwoBackPressesWithinOneSecondOpenTheExitDialogAndConfirmingQuits) {
  // Each line of the script is a time and a key. 2.0 and 2.8 are 0.8 s apart, within the limit of
  // one second.
  std::ofstream(P("taps.txt")) << "2.0 back\n2.8 back\n";
  std::vector<json> trace;
  ASSERT_EQ(Run("--seconds 10 --taps " + P("taps.txt"), trace), 0);
  EXPECT_EQ(Calls(trace, "AppExit").size(), 1u);
  EXPECT_EQ(Last(trace)["reason"], "request");
  // The game ends right after the second press instead of running on to its 10 s.
  EXPECT_LT(Last(trace)["t"].get<double>(), 3.0);

  // Opening the stream empties the file first, so none of the earlier presses are left in the
  // second run.
  std::ofstream(P("taps.txt")) << "2.0 back\n3.2 back\n";
  ASSERT_EQ(Run("--seconds 5 --taps " + P("taps.txt"), trace), 0);
  EXPECT_TRUE(Calls(trace, "AppExit").empty()) << "1.2 s apart";
  EXPECT_EQ(Last(trace)["reason"], "seconds");
}

TEST_F(HeadlessAds, MalformedPluginConfigIsAClearError) {
  std::vector<json> trace;
  std::string err;
  // The "login" part is valid, so the stray "logins" key alone causes exit code 2, and the message
  // has to name it.
  EXPECT_EQ(Run("--seconds 1", trace, R"({"login": {"code": 0}, "logins": 1})", &err), 2);
  EXPECT_NE(err.find("unknown key \"logins\""), std::string::npos) << err;
  // Text that cannot be parsed gives the same exit code with a different message. Run replaces err
  // each time, so the earlier message cannot satisfy this check.
  EXPECT_EQ(Run("--seconds 1", trace, "{not json", &err), 2);
  EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
}
