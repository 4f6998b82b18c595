// Remote settings: defaults hold without a service; a connected service fills settings through
// its notifications; the config registry never fetches.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "essential/remote_settings.h"

using namespace morvik::essential;
using engine::sdk::InMemoryRemoteSettingsService;
using engine::sdk::RemoteSettingsService;

namespace {
// Counts completion callbacks. The handler is bound to `this`, so a Listener has to outlive any
// call made through it, and handlers made by separate Handler() calls on one Listener are treated
// as the same by RemoteConfig::Exists.
struct Listener {
  int completed = 0;
  engine::Handler<> Handler() {
    return engine::BindFn<>(this, "completed", [this] { ++completed; });
  }
};

// Counts the reads that reach the service.
struct CountingService : InMemoryRemoteSettingsService {
  using InMemoryRemoteSettingsService::InMemoryRemoteSettingsService;
  // Mutable because the overridden read is const; only GetInt is counted, reads of other types
  // pass by unseen.
  mutable int reads = 0;
  int GetInt(const std::string& key, int d) const override {
    ++reads;
    return InMemoryRemoteSettingsService::GetInt(key, d);
  }
};

struct RemoteSettingsTest : ::testing::Test {
  engine::World world;  // its teardown clears the connection and the kept stores
};
}  // namespace

TEST_F(RemoteSettingsTest, WithoutServiceEverySettingKeepsItsDefault) {
  auto interval = std::make_shared<RemoteSetting<float>>("Ads" + std::string("Interstitial") + "Interval", 60.f);
  auto order = std::make_shared<RemoteSetting<int>>("AdOrder_MiMo", 0);
  EXPECT_EQ(interval->Remote(), 60.f);

  Listener l;
  // The returned store is not owned by the test: it is kept until the world is torn down, so the
  // raw pointer must not be deleted.
  auto* store = RemoteSettings::RegisterRemote(l.Handler(), RemoteSettingList<float>{interval});
  ASSERT_NE(store, nullptr);
  // Filtering with no service connected leaves the 60 and the 0 in place and raises no completion.
  store->FilterSettings();
  RemoteSettings::RegisterRemote(l.Handler(), RemoteSettingList<int>{order})->FilterSettings();
  EXPECT_EQ(interval->Key(), "AdsInterstitialInterval");
  EXPECT_EQ(interval->Remote(), 60.f);
  EXPECT_EQ(order->Remote(), 0);
  EXPECT_EQ(l.completed, 0);
  // An empty list registers nothing and gives back null, so callers that may pass one have to
  // check the result.
  EXPECT_EQ(RemoteSettings::RegisterRemote(l.Handler(), RemoteSettingList<int>{}), nullptr);
}

TEST_F(RemoteSettingsTest, BlankKeyAnswersDefaultWithoutAskingTheService) {
  // The service does hold a 1 under the key made of spaces, so an answer of 7 can only come from
  // the store refusing the key before it asks.
  auto service = std::make_shared<CountingService>(nlohmann::json{{"   ", 1}, {"n", 3}});
  RemoteSettingsService::Connect(service);
  RemoteSettings store;
  EXPECT_EQ(store.GetInt("   ", 7), 7);
  EXPECT_EQ(store.GetInt("", 7), 7);
  EXPECT_EQ(service->reads, 0);
  EXPECT_EQ(store.GetInt("n", 7), 3);
  EXPECT_EQ(store.GetInt("missing", 7), 7);
  // Two reads reached the service, for "n" and for "missing"; the default for an absent key is
  // therefore passed through the service, not decided by the store.
  EXPECT_EQ(service->reads, 2);
}

TEST_F(RemoteSettingsTest, ConnectedServiceFillsSettingsOnUpdateAndReportsCompletion) {
  auto service = std::make_shared<InMemoryRemoteSettingsService>(
      nlohmann::json{{"AdsBannerInterval", 30.5}, {"AdOrder_MiMo", 2}, {" ", 9.0}});
  RemoteSettingsService::Connect(service);
  auto banner = std::make_shared<RemoteSetting<float>>("AdsBannerInterval", 60.f);
  auto absent = std::make_shared<RemoteSetting<float>>("AdsSplashInterval", 60.f);
  auto blank = std::make_shared<RemoteSetting<float>>(" ", 1.f);

  Listener l;
  // The list mixes a served key, a null entry, a key the service lacks and a blank key; one bad
  // entry must not stop the others from being filled.
  auto* store = RemoteSettings::RegisterRemote(l.Handler(), RemoteSettingList<float>{banner, nullptr, absent, blank});
  // Registering only subscribes here: the served value 30.5 is not copied until the service sends
  // its notification.
  EXPECT_EQ(banner->Remote(), 60.f) << "nothing changes before the service reports";

  service->Fetch(true, true, 200);
  EXPECT_FLOAT_EQ(banner->Remote(), 30.5f);
  EXPECT_EQ(absent->Remote(), 60.f);
  // The service has 9.0 under this key, so keeping 1 shows that the key is skipped and not just
  // absent.
  EXPECT_EQ(blank->Remote(), 1.f) << "blank keys are skipped";
  EXPECT_EQ(l.completed, 1);
  EXPECT_TRUE(store->WasUpdatedFromServer());
  EXPECT_TRUE(store->SettingsChanged());
  EXPECT_TRUE(store->ServerResponeSuccess());

  // An unchanged fetch with a failing response raises nothing and records the failure.
  service->Fetch(false, false, 503);
  // The count is still 1, so Completed is tied to changed settings and does not fire for each
  // fetch.
  EXPECT_EQ(l.completed, 1);
  EXPECT_EQ(store->ServerResponse(), 503);
  EXPECT_FALSE(store->ServerResponeSuccess());
  EXPECT_FALSE(store->WasUpdatedFromServer());

  // Marking the settings as changed raises the completion without a fetch, which takes the count
  // from 1 to 2.
  store->SetSettingsChanged(true);
  EXPECT_EQ(l.completed, 2);
  // The success flag follows the last response code: 503 made it false, and 200 makes it true
  // again.
  store->SetServerResponse(200);
  EXPECT_TRUE(store->ServerResponeSuccess());
}

TEST_F(RemoteSettingsTest, FilterVisitsEveryTypedArray) {
  auto service = std::make_shared<InMemoryRemoteSettingsService>(
      nlohmann::json{{"b", true}, {"f", 1.5}, {"i", 4}, {"l", 5000000000LL}, {"s", "x"}});
  RemoteSettingsService::Connect(service);
  RemoteSettings store;
  auto b = std::make_shared<RemoteSetting<bool>>("b", false);
  auto f = std::make_shared<RemoteSetting<float>>("f", 0.f);
  auto i = std::make_shared<RemoteSetting<int>>("i", 0);
  auto l = std::make_shared<RemoteSetting<int64_t>>("l", 0);
  auto s = std::make_shared<RemoteSetting<std::string>>("s", "");
  store.SetBoolElements({b});
  store.SetFloatElements({f});
  store.SetIntElements({i});
  store.SetLongElements({l});
  store.SetStringElements({s});
  // One direct call reads all five arrays from the connected service; no fetch or notification is
  // needed for it.
  store.FilterSettings();
  EXPECT_TRUE(b->Remote());
  EXPECT_FLOAT_EQ(f->Remote(), 1.5f);
  EXPECT_EQ(i->Remote(), 4);
  // 5000000000 does not fit in 32 bits, so it would be damaged or refused if long settings were
  // read as int.
  EXPECT_EQ(l->Remote(), 5000000000LL);
  EXPECT_EQ(s->Remote(), "x");
}

// A value of the wrong type or size gives the caller's default and is never converted by force:
// "12" is not parsed, 2.5 is not cut to 2, -3 is no bool, and true is no string. 5000000000
// exceeds the largest int, 2147483647, and 18446744073709551615 exceeds the largest int64_t. The
// exception is an integer read as float, where -3 becomes -3.0.
TEST_F(RemoteSettingsTest, ServiceReadsRefuseValuesOfAnotherTypeOrOutOfRange) {
  InMemoryRemoteSettingsService s(nlohmann::json{
      {"text", "12"}, {"big", 5000000000LL}, {"neg", -3}, {"flag", true}, {"real", 2.5}, {"huge", 18446744073709551615ull}});
  EXPECT_EQ(s.GetInt("text", 1), 1);
  EXPECT_EQ(s.GetInt("big", 1), 1);
  EXPECT_EQ(s.GetInt("neg", 1), -3);
  EXPECT_EQ(s.GetInt("real", 1), 1);
  EXPECT_EQ(s.GetLong("huge", 1), 1);
  EXPECT_EQ(s.GetBool("neg", false), false);
  EXPECT_FLOAT_EQ(s.GetFloat("neg", 0), -3.f);
  EXPECT_EQ(s.GetString("flag", "d"), "d");
  // Replacing the values with a JSON array, which has no keys, must leave lookups answering "not
  // found" instead of failing.
  s.SetValues(nlohmann::json::array({1, 2}));
  EXPECT_FALSE(s.HasKey("neg"));
}

TEST_F(RemoteSettingsTest, DestroyedStoreStopsListening) {
  auto service = std::make_shared<InMemoryRemoteSettingsService>(nlohmann::json{{"k", 2.f}});
  RemoteSettingsService::Connect(service);
  auto setting = std::make_shared<RemoteSetting<float>>("k", 1.f);
  {
    // The store lives only in this block, so its destructor has to remove what it subscribed. The
    // Listener dies here too, and a handler left in the service would point at a dead object.
    RemoteSettings store;
    store.SetFloatElements({setting});
    Listener l;
    store.RegisterEvent(l.Handler());
    store.RegisterEvent(l.Handler());
    EXPECT_EQ(service->Completed.Count(), 2u);
  }
  EXPECT_EQ(service->BeforeFetchFromServer.Count(), 0u);
  EXPECT_EQ(service->Updated.Count(), 0u);
  EXPECT_EQ(service->Completed.Count(), 0u);
  service->Fetch(true, true);  // must not reach the destroyed store
  // The service offers 2 for this key; the setting still at 1 shows that the fetch changed nothing
  // through the old store.
  EXPECT_EQ(setting->Remote(), 1.f);
}

TEST_F(RemoteSettingsTest, ObjectKindsGiveTheirValueOnlyAsTheRightType) {
  // Two unrelated types with the same base, so asking for the wrong one has to give null and not a
  // miscast pointer.
  struct Tuning : DataAsset {};
  struct Other : DataAsset {};
  AssetJsonRemoteSetting asset("a", std::make_shared<Tuning>());
  EXPECT_NE(asset.GetRemote<Tuning>(), nullptr);
  EXPECT_EQ(asset.GetRemote<Other>(), nullptr);

  struct Probe : engine::Component {};
  world.SetSceneList({{"Main", [](engine::Scene&) {}}});
  world.Boot(0);
  auto* node = world.CreateNode("n");
  // The setting holds an engine reference, not a bare pointer, so it can tell when the component
  // is gone.
  ComponentJsonRemoteSetting comp("c", engine::Ref<engine::Component>(node->AddComponent<Probe>()));
  EXPECT_NE(comp.GetRemote<Probe>(), nullptr);
  world.Destroy(node);
  // Checked after a step, once the destruction has been carried out; GetRemote then gives null
  // where a bare pointer would dangle.
  world.Step(1 / 60.f);
  EXPECT_EQ(comp.GetRemote<Probe>(), nullptr);
  StringJsonRemoteSetting json("j", "{\"a\":1}");
  EXPECT_EQ(json.Remote(), "{\"a\":1}");
}

TEST_F(RemoteSettingsTest, ConfigRegistryReusesConfigsPerEnvironment) {
  auto* a = RemoteConfig::GetRemoteConfig("production");
  EXPECT_EQ(RemoteConfig::GetRemoteConfig("production"), a);
  auto* b = RemoteConfig::GetRemoteConfig("staging");
  EXPECT_NE(b, a);
  EXPECT_EQ(b->EnvironmentId(), "staging");
  // Three lookups have made two configs, because the repeated "production" reused the first one.
  EXPECT_EQ(RemoteConfig::RemoteConfigs().size(), 2u);
  auto* d = RemoteConfig::GetRemoteConfig("");
  EXPECT_EQ(RemoteConfig::GetRemoteConfig(""), d);
  EXPECT_EQ(RemoteConfig::RemoteConfigs().size(), 3u);
}

TEST_F(RemoteSettingsTest, ConfigKeepsDefaultsAndNeverCompletes) {
  RemoteConfig config("env");
  auto f = std::make_shared<RemoteSetting<float>>("f", 60.f);
  auto json = std::make_shared<StringJsonRemoteSetting>("j", "{}");
  // Both values are moved off their defaults first, otherwise the return to 60 and "{}" after
  // FilterSettings would prove nothing.
  f->SetRemote(5.f);
  json->SetRemote("[1]");
  config.Receive(RemoteSettingList<float>{f, nullptr});
  config.ReceiveJson(std::vector<std::shared_ptr<StringJsonRemoteSetting>>{json});
  config.Receive(RemoteSettingList<int>{});
  // The null entry is stored along with the rest, so code that walks these lists has to expect
  // nulls.
  EXPECT_EQ(config.FloatSettings().size(), 2u);
  EXPECT_TRUE(config.IntSettings().empty());
  config.FilterSettings();
  EXPECT_EQ(f->Remote(), 60.f);
  EXPECT_EQ(json->Remote(), "{}");

  // "f" is known as a float setting, yet the int read returns the 3 passed in; values received for
  // filtering do not answer typed reads.
  EXPECT_EQ(config.GetInt("f", 3), 3);
  EXPECT_EQ(config.GetString("s", "d"), "d");
  EXPECT_FALSE(config.IsAppConfigValid());

  Listener l;
  EXPECT_FALSE(RemoteConfig::Exists(config.Completed, l.Handler()));
  config.RegisterCompletedEvent(l.Handler());
  config.RegisterCompletedEvent(l.Handler());
  config.RegisterCompletedEvent(engine::Handler<>{});
  config.Fetch("env");
  // Of three registrations one remains: the second is a duplicate of the first, and the empty
  // handler is ignored.
  EXPECT_EQ(config.Completed.Count(), 1u);
  EXPECT_TRUE(RemoteConfig::Exists(config.Completed, l.Handler()));
  EXPECT_FALSE(RemoteConfig::Exists(config.Completed, engine::Handler<>{}));
  // Fetch has run by now and raised nothing, so no caller may wait for this config's Completed
  // event.
  EXPECT_EQ(l.completed, 0);
}
