// The Java bridge: reachability by registration, static calls, proxies forwarding by name, and
// the plugin / plugin_callback trace.
#include <gtest/gtest.h>

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/sdk/java_bridge.h"

using namespace engine;
using namespace engine::sdk;

namespace {
// Exercises the bridge from both sides: a test plugin registered under a class name takes the
// static calls, and test proxies take the calls that come back. A call goes through the class
// found by name into CallStatic, which logs it and may invoke a proxy passed as an argument, so
// the callback runs before the outer call returns. Registrations do not outlive the World they
// were made in, which keeps the tests apart although they share the name cn.test.Echo.
struct EchoPlugin : JavaPlugin {
  std::vector<std::pair<std::string, JavaArgs>> calls;
  JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
    calls.emplace_back(method, args);
    if (method == "IsThere") return true;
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
    // The stored method captures this, so it is tied to this one object; the tests hold the proxy
    // in place and never copy it.
    Forward("OnPong", [this](const JavaArgs& a) {
      got = a.at(0).AsInt();
      return JavaValue();
    });
  }
};

// A plain callback under a name too long to sit inside a string, and a method with a result
// that replaces itself with a plain one while it runs.
struct SwapProxy : JavaProxy {
  int plain = 0, replaced = 0;
  SwapProxy() : JavaProxy("cn.test.ISwap") {
    Forward("OnAdFailedToShowForLongerNames", [this] { ++plain; });
    Forward("Swap", [this](const JavaArgs& a) {
      // Replaces the method that is running at this moment. The return below reads only a, which
      // belongs to the Invoke call, and nothing captured by this lambda.
      Forward("Swap", [this] { ++replaced; });
      return JavaValue(a.at(0).AsInt() + 1);
    });
  }
};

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

  EXPECT_TRUE(cls->CallStaticBool("IsThere", {"unit-1", false}));
  // Ping answers inside the call, so got is already 7 on the next line without stepping a frame.
  cls->CallStatic("Ping", {pong});
  EXPECT_EQ(pong->got, 7);
  ASSERT_EQ(plugin->calls.size(), 2u);
  EXPECT_EQ(plugin->calls[0].second[0].AsString(), "unit-1") << "a text argument must stay a Java String";
  EXPECT_FALSE(plugin->calls[0].second[1].AsBool());

  auto& lines = Trace::Captured();
  ASSERT_EQ(lines.size(), 3u);
  auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["ev"], "plugin");
  EXPECT_EQ(first["class"], "cn.test.Echo");
  EXPECT_EQ(first["method"], "IsThere");
  EXPECT_EQ(first["args"], nlohmann::json::parse(R"(["unit-1", false])"));
  // The Ping line precedes the OnPong line although the callback runs inside Ping, so a call is
  // traced before the plugin is entered. A proxy argument is written as an object naming its
  // interface.
  auto ping = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(ping["args"][0]["proxy"], "cn.test.IPong");
  auto cb = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(cb["ev"], "plugin_callback");
  EXPECT_EQ(cb["interface"], "cn.test.IPong");
  EXPECT_EQ(cb["method"], "OnPong");
}

TEST_F(JavaBridgeTest, JavaSideErrorsAreJavaExceptions) {
  JavaClass::Register("cn.test.Echo", std::make_shared<EchoPlugin>());
  auto cls = JavaClass::Find("cn.test.Echo");
  EXPECT_THROW(cls->CallStatic("NoSuchMethod"), JavaException);
  PongProxy pong;
  EXPECT_THROW(pong.Invoke("OnSomethingElse"), JavaException);
  // Conversions are strict between kinds: text does not turn into a bool, while the int below may
  // widen.
  EXPECT_THROW(JavaValue("text").AsBool(), JavaException);
  EXPECT_EQ(JavaValue(int32_t{5}).AsLong(), 5) << "an int widens to a long";
  JavaObject account("cn.test.Account");
  account.Set("uid", int64_t{42});
  EXPECT_EQ(account.Get("uid").AsLong(), 42);
  EXPECT_THROW(account.Get("name"), JavaException);
}

// Plain TEST, because the fixture would already hold a World. The inner scope destroys the first
// world before the second one is built.
TEST(JavaBridgeReset, RegistryIsClearedWithTheWorld) {
  {
    World world;
    JavaClass::Register("cn.test.Echo", std::make_shared<EchoPlugin>());
  }
  World next;
  EXPECT_FALSE(JavaClass::IsRegistered("cn.test.Echo"));
}

TEST_F(JavaBridgeTest, ProxyMethodsAnswerByNameAndMayReplaceThemselvesWhileRunning) {
  auto proxy = std::make_shared<SwapProxy>();
  EXPECT_TRUE(proxy->Implements("OnAdFailedToShowForLongerNames"));
  // The shorter name is a prefix of the registered one, so this fails if lookup compares anything
  // less than the whole name.
  EXPECT_FALSE(proxy->Implements("OnAdFailedToShow"));
  EXPECT_TRUE(proxy->Invoke("OnAdFailedToShowForLongerNames").IsNull());
  EXPECT_EQ(proxy->plain, 1);
  EXPECT_EQ(proxy->Invoke("Swap", {int32_t{41}}).AsInt(), 42) << "the running method finishes after replacing itself";
  EXPECT_TRUE(proxy->Invoke("Swap", {int32_t{41}}).IsNull()) << "the next call reaches the replacement";
  EXPECT_EQ(proxy->replaced, 1);
  EXPECT_THROW(proxy->Invoke("OnAdFailedToShow"), JavaException);
}
