// The player's pointer routing as logic, without a window: what the desktop stand-ins' overlays
// keep from the game, which source a pressed control answers, what the back key does, and that
// the stand-ins stack in their order (ads, then consent, then the exit dialog).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/player/pointer_router.h"
#include "engine/player/script_runner.h"
#include "engine/sdk/stand_ins.h"

using namespace engine;
using namespace engine::sdk;
using engine::input::InputSystem;
using engine::input::Key;
using engine::input::PointerDevice;
using engine::player::PointerRouter;

namespace {

// Presses and back keys go into a PointerRouter, and the tests watch both ends: InputSystem shows
// what reached the game, while the trace and the recorded callbacks show what the overlays took.
// Recorder plays the plug-in's listener and turns forwarded calls into strings that can be
// compared. A click is in the trace as soon as the tap ends, but its callback comes with the next
// world step, so a test has to call Frame() between tapping and reading `calls`.
struct Recorder : JavaProxy {
  std::vector<std::string> calls;
  Recorder(std::string iface, std::initializer_list<const char*> methods) : JavaProxy(std::move(iface)) {
    // Each handler holds its own copy of the name and a raw `this`, so a Recorder must stay at one
    // address while it can be called; the fixture keeps them in shared_ptrs.
    for (const char* m : methods)
      Forward(m, [this, name = std::string(m)](const JavaArgs& a) {
        // Only the first argument is kept, read as an integer: OnExit with 10000 becomes
        // "OnExit(10000)", and a call without arguments is the bare name.
        calls.push_back(name + (a.empty() ? "" : "(" + std::to_string(a[0].AsInt()) + ")"));
        return JavaValue();
      });
  }
};

struct PointerRouterTest : ::testing::Test {
  World world;
  PointerRouter router;
  std::shared_ptr<Recorder> consent = std::make_shared<Recorder>(
      "cn.morvik.xiaomi.mimo.IPrivacyCallback", std::initializer_list<const char*>{"OnUserConsent", "OnUserNotConsent"});
  std::shared_ptr<Recorder> banner = std::make_shared<Recorder>(
      "cn.morvik.xiaomi.mimo.IBannerCallback",
      std::initializer_list<const char*>{"OnAdLoadSuccess", "OnAdLoadFailed", "OnAdOpening", "OnAdClosed"});
  std::shared_ptr<Recorder> exit =
      std::make_shared<Recorder>("com.xiaomi.gamecenter.sdk.IExitListener", std::initializer_list<const char*>{"OnExit"});

  void SetUp() override {
    world.SetSceneList({{"Main", nullptr}});
    world.Boot(0);
    // The literal points in the tests belong to this size: {540, 960} is the middle of the screen.
    Screen::SetSize(1080, 1920);
    Trace::CaptureInMemory(true);
    PluginConfig c;
    c.banner.latency = 0;
    StandIns::Install(c);
    StandIns::SetInteractive(true);
  }
  // Capture is switched on by a static call, so it would outlast the fixture if it were not
  // switched off here.
  void TearDown() override { Trace::CaptureInMemory(false); }
  void Frame() { world.Step(1 / 60.f); }

  void OpenConsent() { JavaClass::Find(kPrivacyClass)->CallStatic("ShowDialog", {consent}); }
  void OpenExit() { JavaClass::Find(kGameCenterClass)->CallStatic("AppExit", {exit}); }
  // Goes through the plug-in's calls in order: SDK, banner, load, show. The closing frame, with
  // the latency of 0 from SetUp, lets the strip be up before the test presses on it.
  void ShowBanner(bool top) {
    auto mimo = JavaClass::Find(kMiMoClass);
    mimo->CallStatic("InitAdSDK", {"app", nullptr, false});
    mimo->CallStatic("InitBanner", {"unit", top, banner});
    mimo->CallStatic("LoadBanner");
    mimo->CallStatic("ShowBanner");
    Frame();
  }

  // Lays the overlays out now and answers the centre of `name`.
  Vector2 Centre(const std::string& name) {
    // The layout may date from before the dialog was opened or closed, so it is rebuilt before the
    // search.
    router.RefreshOverlay();
    for (const auto& a : router.layout().controls)
      if (a.control.name == name) return {a.rect.x + a.rect.width * 0.5f, a.rect.y + a.rect.height * 0.5f};
    // ADD_FAILURE marks the test failed but does not leave the function, so a point off the screen
    // is still returned.
    ADD_FAILURE() << "no control " << name;
    return {-1, -1};
  }
  // Steps no frame, so that a caller can look at the state between the tap and the delivery of its
  // callback.
  void Tap(Vector2 p) {
    router.Press(p, PointerDevice::Mouse);
    router.Release(p, PointerDevice::Mouse);
  }
  // Whether a press at `p` reaches the game's input.
  bool PressReachesGame(Vector2 p) {
    router.Press(p, PointerDevice::Mouse);
    // The game's input is read after a step, while the pointer is still down. The release and
    // second step below leave the pointer up for the next call; both steps also deliver waiting
    // callbacks.
    Frame();
    bool pressed = InputSystem::PointerPressed();
    router.Release(p, PointerDevice::Mouse);
    Frame();
    return pressed;
  }
  std::vector<std::string> OverlayClicks() {
    std::vector<std::string> out;
    for (const auto& line : Trace::Captured()) {
      auto e = nlohmann::json::parse(line);
      // A missing "ev" reads as null and compares unequal, so such lines are passed over. Nothing
      // clears the capture, so the result holds the clicks of the whole test so far.
      if (e["ev"] == "click" && e.contains("overlay")) out.push_back(e["overlay"]);
    }
    return out;
  }
};

}  // namespace

TEST_F(PointerRouterTest, WithNothingShownPressesAndTheBackKeyReachTheGame) {
  EXPECT_TRUE(PressReachesGame({540, 960}));
  router.Back(true);
  Frame();
  EXPECT_TRUE(InputSystem::GetKeyDown(Key::Back));
  router.RefreshOverlay();
  EXPECT_TRUE(router.layout().empty());
}

TEST_F(PointerRouterTest, ADialogKeepsEveryPressAndAnswersItsSourceOnlyOnAFullTap) {
  OpenConsent();
  Vector2 accept = Centre("accept");
  EXPECT_FALSE(PressReachesGame({10, 10})) << "the dimmed game around the dialog";
  EXPECT_TRUE(OverlayClicks().empty());

  // Pressed on the answer, released away from it: no answer.
  router.Press(accept, PointerDevice::Mouse);
  EXPECT_TRUE(router.OverlayPressed());
  router.Release({10, 10}, PointerDevice::Mouse);
  // Callbacks arrive a frame late, so without this step the empty list would prove nothing.
  Frame();
  EXPECT_TRUE(consent->calls.empty());

  Tap(accept);
  EXPECT_EQ(OverlayClicks(), std::vector<std::string>{"accept"});
  EXPECT_TRUE(consent->calls.empty()) << "the answer reaches the plug-in at the start of the next frame";
  Frame();
  EXPECT_EQ(consent->calls, std::vector<std::string>{"OnUserConsent"});
  EXPECT_TRUE(PressReachesGame({10, 10})) << "the dialog is gone";
}

TEST_F(PointerRouterTest, TheBackKeyStaysOnTheExitDialogAndIsSwallowedByOtherFullScreens) {
  OpenConsent();
  router.Back(true);
  router.Back(false);
  Frame();
  EXPECT_FALSE(InputSystem::GetKey(Key::Back));
  EXPECT_TRUE(OverlayClicks().empty()) << "the consent dialog has no back answer";

  OpenExit();
  // The dialog answers on the press of the key: the click and OnExit(10000) are both checked
  // before the key is let go at the end.
  router.Back(true);
  Frame();
  EXPECT_EQ(OverlayClicks(), std::vector<std::string>{"exit_cancel"});
  EXPECT_EQ(exit->calls, std::vector<std::string>{"OnExit(10000)"});
  EXPECT_FALSE(InputSystem::GetKeyDown(Key::Back));
  router.Back(false);
}

TEST_F(PointerRouterTest, TheExitDialogCoversTheConsentDialogWhoseAnswersItHides) {
  OpenConsent();
  OpenExit();
  router.RefreshOverlay();
  std::vector<std::string> names;
  for (const auto& a : router.layout().controls) names.push_back(a.control.name);
  // Only the top dialog's controls are laid out, so "accept" is absent although the consent dialog
  // is still open beneath.
  EXPECT_EQ(names, (std::vector<std::string>{"exit_cancel", "exit_confirm"}));
  Tap(Centre("exit_confirm"));
  Frame();
  EXPECT_EQ(exit->calls, std::vector<std::string>{"OnExit(10001)"});
  EXPECT_TRUE(consent->calls.empty());
  // The returned point is not needed: Centre itself fails the test if "accept" is not laid out.
  Centre("accept");  // the consent dialog is on top again
}

TEST_F(PointerRouterTest, ABannerKeepsOnlyItsStrip) {
  ShowBanner(true);
  // y grows upwards: 1900 of 1920 lies in the strip of a banner asked for at the top.
  EXPECT_FALSE(PressReachesGame({540, 1900}));
  EXPECT_TRUE(PressReachesGame({540, 960}));
  // The strip blocks presses without offering a control, so an empty control list does not mean
  // that nothing is kept from the game.
  EXPECT_TRUE(router.layout().controls.empty());
}

TEST_F(PointerRouterTest, AScriptRunsThroughTheRouterWhenDueAndKeepsItsLastPosition) {
  OpenConsent();
  OpenExit();
  router.RefreshOverlay();
  Vector2 stay = Centre("exit_cancel");
  // "up" is written without a position, so the runner has to supply the place where the pointer
  // last was.
  std::string text = "0.1 down " + std::to_string(stay.x) + " " + std::to_string(stay.y) + "\n0.2 up\n0.5 back\n";
  auto script = player::ParseScript(text);
  player::ScriptRunner runner(script, "RestartButton", {540, 960});
  // 0.15 falls between the press at 0.1 and the release at 0.2, so just the first action runs.
  runner.RunDue(0.15, router);
  EXPECT_TRUE(router.OverlayPressed()) << "the press is due, the release not yet";
  runner.RunDue(0.2, router);  // exactly due
  EXPECT_EQ(OverlayClicks(), std::vector<std::string>{"exit_cancel"}) << "released where it was pressed";
  Frame();
  EXPECT_EQ(exit->calls, std::vector<std::string>{"OnExit(10000)"});
  runner.RunDue(0.5, router);  // the consent dialog is on top now and keeps the back key
  Frame();
  // Still the one click from the exit dialog: the back key added none.
  EXPECT_EQ(OverlayClicks().size(), 1u);
  EXPECT_FALSE(InputSystem::GetKeyDown(Key::Back));
  EXPECT_TRUE(consent->calls.empty());
}
