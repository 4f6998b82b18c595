// The failure convention: a guard hands what it caught to its reporter, soft failures log where
// they happened and return a safe value, and missing objects are named by their readable type.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/failure.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
// Not an Object, so Need has to work for a plain type as well.
struct Widget {};
namespace deep {
struct Gadget : Object {};
}  // namespace deep

// The macro returns its second argument when the condition is true, so the condition describes the
// bad input: 7 % 2 is 1, and -1 comes back. The function's name and the condition's spelling both
// end up in the log message checked below, so changing either here means changing it there.
int Halve(int v) {
  RR_FAIL_COND_V_MSG(v % 2 != 0, -1, "only even numbers halve");
  return v / 2;
}

struct Throwing : Component {
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  void Update() override { throw std::runtime_error("bad frame"); }
};
struct Counting : Component {
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  int updates = 0;
  void Update() override { ++updates; }
};
}  // namespace

TEST(FailureTest, AGuardHandsEveryKindOfFailureToItsReporter) {
  std::vector<std::string> reported;
  auto record = [&](const std::exception_ptr& e) { reported.push_back(Describe(e)); };
  EXPECT_TRUE(Guard(record, [] {}));
  EXPECT_FALSE(Guard(record, [] { throw std::logic_error("broken"); }));
  EXPECT_FALSE(Guard(record, [] { throw 42; }));  // not a std::exception: still caught
  EXPECT_EQ(reported, (std::vector<std::string>{"broken", "unknown error"}));

  // The log is shared by the whole process, so it is emptied first; an entry left from before
  // would fail the check that the silent reporter adds none.
  Log::Clear();
  EXPECT_FALSE(Guard(reporters::Silently{}, [] { throw std::runtime_error("quiet"); }));
  EXPECT_TRUE(Log::Entries().empty()) << "the silent reporter says nothing";
  EXPECT_FALSE(Guard(reporters::ToLog{"Saving failed: "}, [] { throw std::runtime_error("disk full"); }));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Saving failed: disk full"));
}

TEST(FailureTest, SoftFailuresLogFunctionFileAndLineAndReturnTheSafeValue) {
  Log::Clear();
  EXPECT_EQ(Halve(8), 4);
  EXPECT_TRUE(Log::Entries().empty());
  EXPECT_EQ(Halve(7), -1);
  // This has to be an ASSERT, since the next line reads the first entry and must not run on an
  // empty log.
  ASSERT_EQ(Log::Entries().size(), 1u);
  const std::string& m = Log::Entries()[0].message;
  EXPECT_NE(m.find("Halve (failure_test.cpp:"), std::string::npos) << m;
  EXPECT_NE(m.find("\"v % 2 != 0\" is true. only even numbers halve"), std::string::npos) << m;
}

TEST(FailureTest, MissingObjectsAreNamedByTheirReadableType) {
  Widget w;
  // Need hands back a reference to the object itself, which comparing the addresses shows.
  EXPECT_EQ(&Need(&w), &w);
  try {
    Need(static_cast<Widget*>(nullptr));
    FAIL() << "no error";
  } catch (const MissingReferenceError& e) {
    EXPECT_STREQ(e.what(), "The Widget is missing.");
  }
  try {
    // A default-made handle refers to nothing, so Require throws, and the type name in the message
    // can come only from the handle's template argument.
    Ref<deep::Gadget>().Require();
    FAIL() << "no error";
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("'(anonymous namespace)::deep::Gadget'"), std::string::npos) << e.what();
  }
}

TEST(FailureTest, AFailingComponentCallIsLoggedWithItsHookAndTheFrameGoesOn) {
  World world;
  Counting* counting = nullptr;
  // The scene function fills in `counting` through a reference, so the pointer stays null until
  // the world has built the scene.
  world.SetSceneList({{"Main", [&](Scene& s) {
                         s.CreateRoot("bad")->AddComponent<Throwing>();
                         counting = s.CreateRoot("good")->AddComponent<Counting>();
                       }}});
  world.Boot(0);
  Log::Clear();
  world.Step(1 / 60.f);
  world.Step(1 / 60.f);
  // Two steps give two updates, so the exception thrown by the other component ended neither frame
  // and did not stop the second one from running.
  EXPECT_EQ(counting->updates, 2);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Throwing.Update: bad frame"));
}
