// The Java bridge: reachability by registration, static calls, proxies forwarding by name, and
// the plugin / plugin_callback trace.
#include <gtest/gtest.h>

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/sdk/java_bridge.h"

using namespace engine;
using namespace engine::sdk;

namespace {
// Notes each call before acting on it, so even a method that ends in an exception is recorded.
struct EchoPlugin : JavaPlugin {
  std::vector<std::pair<std::string, JavaArgs>> calls;
  JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
    calls.emplace_back(method, args);
    if (method == "IsThere") return true;
    // Calls back while the static call is still running, so the caller sees the proxy's effect as
    // soon as CallStatic returns.
    if (method == "Ping") {
      // Answers through the proxy it was given.
      args.at(0).AsProxy()->Invoke("OnPong", {int32_t{7}});
      return {};
    }
    throw JavaException("No static method " + method);
  }
};

struct PongProxy : JavaProxy {
  int got = 0;
  PongProxy() : JavaProxy("cn.test.IPong") {
    // The handler keeps a pointer to this very object, so a copied proxy would still write to the
    // original's field. The tests share one through a pointer or use it in place.
    Forward("OnPong", [this](const JavaArgs& a) {
      got = a.at(0).AsInt();
      return JavaValue();
    });
  }
};

// Switches trace capture on for each test and off again afterwards, so recorded lines do not run
// on into tests that don't expect them.
struct JavaBridgeTest : ::testing::Test {
  World world;
  void SetUp() override { Trace::CaptureInMemory(true); }
  void TearDown() override { Trace::CaptureInMemory(false); }
};
}  // namespace

TEST_F(JavaBridgeTest, UnregisteredClassIsUnreachable) {
  EXPECT_EQ(JavaClass::Find("cn.test.Missing"), nullptr);
  JavaClass::Register("cn.test.Echo", std::make_shared<EchoPlugin>());
  EXPECT_NE(JavaClass::Find("cn.test.Echo"), nullptr);
  JavaClass::Unregister("cn.test.Echo");
  EXPECT_EQ(JavaClass::Find("cn.test.Echo"), nullptr);
}

TEST_F(JavaBridgeTest, StaticCallsPassArgumentsAndReachProxiesTraced) {
  auto plugin = std::make_shared<EchoPlugin>();
  JavaClass::Register("cn.test.Echo", plugin);
  auto cls = JavaClass::Find("cn.test.Echo");
  auto pong = std::make_shared<PongProxy>();

  // A string literal converts to bool more readily than to std::string in C++, so passing one next
  // to a real bool guards against text turning into true on the way.
  EXPECT_TRUE(cls->CallStaticBool("IsThere", {"unit-1", false}));
  cls->CallStatic("Ping", {pong});
  EXPECT_EQ(pong->got, 7);
  ASSERT_EQ(plugin->calls.size(), 2u);
  EXPECT_EQ(plugin->calls[0].second[0].AsString(), "unit-1") << "a text argument must stay a Java String";
  EXPECT_FALSE(plugin->calls[0].second[1].AsBool());

  auto& lines = Trace::Captured();
  // Two calls and one callback. The callback comes last although it happened inside Ping, so a
  // call is traced before the plugin runs it.
  ASSERT_EQ(lines.size(), 3u);
  auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["ev"], "plugin");
  EXPECT_EQ(first["class"], "cn.test.Echo");
  EXPECT_EQ(first["method"], "IsThere");
  EXPECT_EQ(first["args"], nlohmann::json::parse(R"(["unit-1", false])"));
  auto ping = nlohmann::json::parse(lines[1]);
  // A proxy argument can't be written out as a plain value, so the trace names its interface.
  EXPECT_EQ(ping["args"][0]["proxy"], "cn.test.IPong");
  auto cb = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(cb["ev"], "plugin_callback");
  EXPECT_EQ(cb["interface"], "cn.test.IPong");
  EXPECT_EQ(cb["method"], "OnPong");
}

// Errors of different kinds must arrive as one exception type: a method the plugin rejects, a
// proxy method with no handler, a value read as the wrong type, and a field that was not set.
TEST_F(JavaBridgeTest, JavaSideErrorsAreJavaExceptions) {
  JavaClass::Register("cn.test.Echo", std::make_shared<EchoPlugin>());
  auto cls = JavaClass::Find("cn.test.Echo");
  EXPECT_THROW(cls->CallStatic("NoSuchMethod"), JavaException);
  PongProxy pong;
  EXPECT_THROW(pong.Invoke("OnSomethingElse"), JavaException);
  EXPECT_THROW(JavaValue("text").AsBool(), JavaException);
  EXPECT_EQ(JavaValue(int32_t{5}).AsLong(), 5) << "an int widens to a long";
  JavaObject account("cn.test.Account");
  account.Set("uid", int64_t{42});
  EXPECT_EQ(account.Get("uid").AsLong(), 42);
  EXPECT_THROW(account.Get("name"), JavaException);
}

// A plain TEST instead of the fixture, because it needs two worlds, one after the other, to show
// that a registration does not outlive its world.
TEST(JavaBridgeReset, RegistryIsClearedWithTheWorld) {
  {
    World world;
    JavaClass::Register("cn.test.Echo", std::make_shared<EchoPlugin>());
  }
  World next;
  EXPECT_FALSE(JavaClass::IsRegistered("cn.test.Echo"));
}
