// Network records: validation, order and the networks the scheduler builds from them.
#include "ads_fixture.h"
#include "business/ads/ad_scheduler.h"

using namespace morvik::business::ads;
using namespace morvik::business::ads::internal;
using ads_test::AdsWorld;

namespace {
// Builds one record per name and fills in each Android id, so a placement absent from a result
// cannot be put down to a blank id. Repeated names are kept, as the duplicate tests need them. The
// shared vector lets a test see what scheduling changes in it.
AdNetworkParams Records(std::initializer_list<AdNetworkName> names) {
  auto records = std::make_shared<std::vector<AdNetworkParam>>();
  for (auto n : names) {
    AdNetworkParam p;
    p.AdNetworkName = n;
    p.AdSdkParam->Android = "app";
    p.BannerParam->Android = "banner";
    p.InterstitialParam->Android = "interstitial";
    p.AppOpenArgs->Android = "app-open";
    p.RewardParam->Android = "reward";
    records->push_back(std::move(p));
  }
  return records;
}

struct SchedulerTest : AdsWorld {
  AdEventParam events;
  std::shared_ptr<AdNetworkLoader> result;
  bool done = false;
  void Schedule(const AdNetworkParams& records, const AdEventParam* ev) {
    // Cleared so that a second Schedule in the same test has to give its own answer.
    done = false;
    // The temporary pointer to the scheduler is gone when this statement ends, while the callback
    // may come frames later. The callback captures the fixture, which must still exist by then.
    std::make_shared<AdScheduler>()->CreateAdNetworkLoader(records, ev, [this](std::shared_ptr<AdNetworkLoader> l) {
      // Kept apart from the result because a refusal answers with a null loader, which would
      // otherwise look the same as no answer yet.
      done = true;
      result = std::move(l);
    });
  }
};
}  // namespace

TEST_F(SchedulerTest, RemoteOrderKeysDefaultToZero) {
  // Has to run before InitRemoteSettings: the order is 0 even while there is no setting to read.
  EXPECT_EQ(RemoteOrder::GetOrder(AdNetworkName::XiaoMi), 0) << "before the settings exist";
  RemoteOrder::InitRemoteSettings();
  auto* settings = RemoteOrder::Settings();
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->size(), 9u);
  // The slots have a fixed order that other tests rely on: they reach AdMob through index 0 and
  // XiaoMi through index 8.
  EXPECT_EQ((*settings)[0]->Key(), "AdOrder_AdMob");
  EXPECT_EQ((*settings)[4]->Key(), "AdOrder_ironSouce");
  EXPECT_EQ((*settings)[8]->Key(), "AdOrder_XiaoMi");
  (*settings)[8]->SetRemote(3);
  EXPECT_EQ(RemoteOrder::GetOrder(AdNetworkName::XiaoMi), 3);
  EXPECT_EQ(RemoteOrder::GetOrder(AdNetworkName::None), 0);
  EXPECT_FALSE(RemoteOrder::GetOrders(nullptr));
  EXPECT_FALSE(RemoteOrder::GetOrders(Records({}).get()));
}

TEST_F(SchedulerTest, ValidationRejectsEmptyAndDuplicateNames) {
  RemoteOrder::InitRemoteSettings();
  struct Case {
    std::vector<AdNetworkName> names;
    bool valid;
  } cases[] = {
      {{}, false},
      {{AdNetworkName::XiaoMi}, true},
      {{AdNetworkName::AdMob, AdNetworkName::XiaoMi}, true},
      {{AdNetworkName::XiaoMi, AdNetworkName::XiaoMi}, false},
      {{AdNetworkName::None, AdNetworkName::None}, false},
  };
  for (auto& c : cases) {
    auto records = std::make_shared<std::vector<AdNetworkParam>>();
    // No unit ids are set, so a record can be valid without them; the verdict turns on the names
    // alone. None is not exempt from the duplicate rule.
    for (auto n : c.names) records->push_back(AdNetworkParam{n});
    EXPECT_EQ(AdScheduler::IsAdNetworkParamsValid(records.get()), c.valid) << c.names.size() << " records";
  }
  EXPECT_FALSE(AdScheduler::IsAdNetworkParamsValid(nullptr));
  // Orders are written into the caller's records.
  (*RemoteOrder::Settings())[0]->SetRemote(5);
  auto records = Records({AdNetworkName::AdMob, AdNetworkName::XiaoMi});
  ASSERT_TRUE(AdScheduler::IsAdNetworkParamsValid(records.get()));
  // AdMob takes the 5 set above. The XiaoMi setting was left alone, so its record gets the default
  // 0.
  EXPECT_EQ((*records)[0].Order, 5);
  EXPECT_EQ((*records)[1].Order, 0);
}

TEST_F(SchedulerTest, OneXiaoMiRecordInPortraitMakesNoAppOpenPlacement) {
  // An empty scene without the start-up hooks leaves the test's own Schedule as the one source of
  // plug-in calls.
  Boot([](engine::Scene&) {}, false);
  RemoteOrder::InitRemoteSettings();
  Schedule(Records({AdNetworkName::XiaoMi}), &events);
  // Nothing is built inside the call itself. The SDK starts on the first frame and the loader is
  // handed over on the second.
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_EQ(Calls("InitAdSDK").size(), 1u);
  Frames(1);
  ASSERT_TRUE(done);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Interstitials().Ads().size(), 1u);
  EXPECT_EQ(result->Rewards().Ads().size(), 1u);
  EXPECT_EQ(BannerLoader::Singleton().Ads().size(), 1u);
  // The record does carry an app-open id, so the list is empty because of the portrait screen.
  EXPECT_TRUE(AppOpenLoader::Singleton().Ads().empty());
}

TEST_F(SchedulerTest, LandscapeAddsTheAppOpenPlacement) {
  // The screen size is the one difference from the portrait test, and it is set before anything is
  // scheduled.
  engine::Screen::SetSize(1920, 1080);
  Boot([](engine::Scene&) {}, false);
  RemoteOrder::InitRemoteSettings();
  Schedule(Records({AdNetworkName::XiaoMi}), &events);
  Frames(2);
  ASSERT_TRUE(done);
  EXPECT_EQ(AppOpenLoader::Singleton().Ads().size(), 1u);
}

TEST_F(SchedulerTest, OtherNetworksContributeNothingAndXiaoMiFollowsAFrameLater) {
  Boot([](engine::Scene&) {}, false);
  RemoteOrder::InitRemoteSettings();
  Schedule(Records({AdNetworkName::AdMob, AdNetworkName::XiaoMi}), &events);
  // A record that builds nothing still takes its frame: AdMob uses the first, XiaoMi starts its
  // SDK on the second, and the callback comes on the third.
  Frames(1);
  EXPECT_TRUE(Calls("InitAdSDK").empty()) << "AdMob first: nothing";
  Frames(1);
  EXPECT_EQ(Calls("InitAdSDK").size(), 1u);
  EXPECT_FALSE(done);
  Frames(1);
  ASSERT_TRUE(done);
  EXPECT_EQ(result->Interstitials().Ads().size(), 1u);
}

TEST_F(SchedulerTest, RejectedRecordsOrAMissingEventRecordGiveNoLoader) {
  Boot([](engine::Scene&) {}, false);
  RemoteOrder::InitRemoteSettings();
  Schedule(Records({AdNetworkName::XiaoMi, AdNetworkName::XiaoMi}), &events);
  EXPECT_TRUE(done) << "rejected at once";
  EXPECT_EQ(result, nullptr);
  Schedule(Records({AdNetworkName::XiaoMi}), nullptr);
  EXPECT_TRUE(done);
  EXPECT_EQ(result, nullptr);
  // Five frames are more than one record needs, so a start that was merely late would show up
  // here.
  Frames(5);
  EXPECT_TRUE(Calls("InitAdSDK").empty());
}

TEST_F(SchedulerTest, RecordsAreSortedByOrderKeepingTiesAndGetTheHubHandlers) {
  Boot([](engine::Scene&) {}, false);
  RemoteOrder::InitRemoteSettings();
  (*RemoteOrder::Settings())[8]->SetRemote(-1);  // XiaoMi first
  int opened = 0;
  events.InterstitialOpening = engine::BindFn<>(this, "opening", [&] { ++opened; });
  // Bound although it does nothing: an interstitial record without a Closed callback would not
  // wire Opening either, and the count would stay at 0.
  events.InterstitialClosed = engine::BindFn<>(this, "closed", [] {});
  auto records = Records({AdNetworkName::AdMob, AdNetworkName::Fyber, AdNetworkName::XiaoMi});
  Schedule(records, &events);
  // Orders are already written but the sort has not run, so XiaoMi is still at index 2 with -1.
  // After the frames the caller's own vector reads XiaoMi, AdMob, Fyber; the last two tie at 0 and
  // keep their given order.
  EXPECT_EQ((*records)[2].Order, -1);
  Frames(5);
  ASSERT_TRUE(done);
  EXPECT_EQ((*records)[0].AdNetworkName, AdNetworkName::XiaoMi);
  EXPECT_EQ((*records)[1].AdNetworkName, AdNetworkName::AdMob);
  EXPECT_EQ((*records)[2].AdNetworkName, AdNetworkName::Fyber);
  EXPECT_TRUE((*records)[0].InterstitialParam->Opening.Bound());
  EXPECT_FALSE((*records)[0].BannerParam->Opening.Bound()) << "banners get no handlers";
  auto& ad = result->Interstitials().Ads().at(0);
  ad->OnOpening(ad.get());
  EXPECT_EQ(opened, 1);
}

TEST_F(SchedulerTest, CreationWaitsWhileTheGameIsPaused) {
  Boot([](engine::Scene&) {}, false);
  RemoteOrder::InitRemoteSettings();
  engine::Time::setTimeScale(0);
  Schedule(Records({AdNetworkName::XiaoMi}), &events);
  // With time scale 0 even 120 frames bring no loader; once the scale is back at 1, the usual two
  // frames are enough.
  Frames(120);
  EXPECT_FALSE(done);
  engine::Time::setTimeScale(1);
  Frames(2);
  EXPECT_TRUE(done);
}
