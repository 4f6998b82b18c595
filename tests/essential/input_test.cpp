// Tap and slide input: the events a press or a drag raises, on screens of different shapes,
// driven through the frame's input update like the players drive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "essential/input/slide_behaviour.h"
#include "essential/input/slide_input.h"
#include "essential/input/tap_behaviour.h"

using namespace engine;
using namespace engine::input;
using namespace morvik::essential;

namespace {

using Calls = std::vector<std::string>;

// Boots a world with a chosen number of tap behaviours and at most one slide behaviour, and writes
// their events as text into calls, so that a test compares one ordered list. Touch queues a
// pointer event and then steps one frame, which gives each event an input update of its own. Boot
// has to run before taps or slide are used. Tests that build a SlideManager themselves skip Boot
// and register the composite on their own, while the control-set tests boot an empty scene to get
// that registration.
struct InputTest : ::testing::Test {
  World world;
  Calls calls;
  // Filled in order of creation, so index i matches the number in the node's name and in the
  // recorded text. The pointers are borrowed from the scene and must not be used once their
  // behaviour is destroyed.
  std::vector<TapBehaviour*> taps;
  SlideBehaviour* slide = nullptr;

  // Like the start-up: the composite is registered before the first scene loads.
  void Boot(int tapCount, bool withSlide) {
    Application::BeforeSceneLoad(&SlideInputComposite::Register);
    // The builder runs inside world.Boot below, so taps and slide are filled by the time the
    // subscriptions are made.
    world.SetSceneList({{"Main", [=, this](Scene& s) {
                           for (int i = 0; i < tapCount; ++i)
                             taps.push_back(s.CreateRoot("tap" + std::to_string(i))->AddComponent<TapBehaviour>());
                           if (withSlide) slide = s.CreateRoot("slide")->AddComponent<SlideBehaviour>();
                         }}});
    world.Boot(0);
    for (std::size_t i = 0; i < taps.size(); ++i) {
      std::string n = std::to_string(i);
      // The name and this together form the handler's key. The number keeps the keys of different
      // behaviours apart, and a test can later unsubscribe with the same name. n is copied into
      // the handler because it ends with this pass of the loop.
      taps[i]->Tapped.Subscribe(BindFn<>(this, "tapped" + n, [this, n] { calls.push_back("Tapped" + n); }));
      taps[i]->TapStopped.Subscribe(BindFn<>(this, "stopped" + n, [this, n] { calls.push_back("TapStopped" + n); }));
    }
    if (slide) {
      slide->SlidStarted.Subscribe(BindFn<>(this, "started", [this] { calls.push_back("SlidStarted"); }));
      slide->HorizontalSliding.Subscribe(BindFn<float>(this, "h", [this](float d) { calls.push_back("H " + Num(d)); }));
      slide->VerticalSliding.Subscribe(BindFn<float>(this, "v", [this](float d) { calls.push_back("V " + Num(d)); }));
      // Keeps the vector as well as its text, because Num rounds to five decimals: 30 / 1080 reads
      // 0.02778 in calls, while omni still allows a comparison at float precision.
      slide->OmniSliding.Subscribe(BindFn<Vector2>(this, "o", [this](Vector2 d) {
        calls.push_back("Omni " + Num(d.x) + " " + Num(d.y));
        omni.push_back(d);
      }));
      slide->SlidStopped.Subscribe(BindFn<>(this, "stopped", [this] { calls.push_back("SlidStopped"); }));
    }
  }
  std::vector<Vector2> omni;
  static std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.5f", v);
    return b;
  }
  void Frame() { world.Step(1 / 60.f); }
  void Touch(PointerEvent::Type t, float x, float y, PointerDevice d = PointerDevice::Touchscreen) {
    InputSystem::QueuePointer({t, {x, y}, d});
    Frame();
  }
};

TEST_F(InputTest, PressRaisesOneTappedHoweverLongHeldAndReleaseOneTapStopped) {
  Boot(2, false);
  Trace::CaptureInMemory(true);
  Touch(PointerEvent::Down, 100, 100);
  // The pointer is held for 30 frames while x runs from 100 to 129; none of these moves may add a
  // second Tapped.
  for (int i = 0; i < 30; ++i) Touch(PointerEvent::Move, 100.f + i, 100);
  EXPECT_EQ(calls, (Calls{"Tapped0", "Tapped1"}));
  Touch(PointerEvent::Up, 130, 100);
  EXPECT_EQ(calls, (Calls{"Tapped0", "Tapped1", "TapStopped0", "TapStopped1"}));
  int traced = 0;
  // find gives npos when the text is absent, so each matching line adds 1. With two behaviours
  // listening, a trace line per listener would make 4 instead of 2.
  for (const auto& line : Trace::Captured()) traced += line.find("\"ev\":\"tap\"") != std::string::npos;
  Trace::CaptureInMemory(false);
  EXPECT_EQ(traced, 2) << "one down and one up for the press, however many listen";

  calls.clear();
  Touch(PointerEvent::Down, 5, 5, PointerDevice::Mouse);
  Touch(PointerEvent::Up, 5, 5, PointerDevice::Mouse);
  EXPECT_EQ(calls, (Calls{"Tapped0", "Tapped1", "TapStopped0", "TapStopped1"}));
}

TEST_F(InputTest, DisabledOrDestroyedTapBehaviourRaisesNothing) {
  Boot(2, false);
  taps[0]->SetEnabled(false);
  Touch(PointerEvent::Down, 1, 1);
  Touch(PointerEvent::Up, 1, 1);
  EXPECT_EQ(calls, (Calls{"Tapped1", "TapStopped1"}));

  calls.clear();
  taps[0]->SetEnabled(true);
  world.Destroy(taps[1]);
  // The destruction gets a frame to take effect before the next press; from here on the test uses
  // taps[0] alone.
  Frame();
  Touch(PointerEvent::Down, 1, 1);
  Touch(PointerEvent::Up, 1, 1);
  EXPECT_EQ(calls, (Calls{"Tapped0", "TapStopped0"}));

  // With every subscriber gone the behaviour keeps running harmlessly.
  calls.clear();
  // Each name is tried on both events although each event holds just one of the two, so removing a
  // key that is not there must do nothing.
  for (const char* name : {"tapped0", "stopped0"}) {
    taps[0]->Tapped.Unsubscribe(engine::HandlerKey{this, name});
    taps[0]->TapStopped.Unsubscribe(engine::HandlerKey{this, name});
  }
  Touch(PointerEvent::Down, 1, 1);
  Touch(PointerEvent::Up, 1, 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(InputTest, SlideDeltasAreScreenFractionsScaledToThePortraitAspect) {
  struct Case {
    int w, h;
    float dx, dy;
  };
  // The expected delta is pixels over the screen's width or height, times k. On 1080 x 1920 k is 1
  // and is left out. On 1080 x 2340 it gives 30 / 1080 * 0.8205 = 0.02279 and 60 / 2340 * 0.8205 =
  // 0.02104.
  const Case cases[] = {
      {1080, 1920, 30.f / 1080.f, 60.f / 1920.f},
      {1080, 2340, 0.022792f, 0.021038f},  // k = (1080 / 2340) / 0.5625 ~ 0.8205
  };
  SlideInputComposite::Register();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen::SetSize(c.w, c.h);
    // A new manager for each screen size, so no drag state or subscription carries over from the
    // case before.
    SlideManager m;
    m.Enable();
    std::vector<Vector2> drags;
    int pressed = 0, released = 0;
    m.Pressed.Subscribe(BindFn<>(this, "p", [&] { ++pressed; }));
    m.Dragged.Subscribe(BindFn<Vector2>(this, "d", [&](Vector2 d) { drags.push_back(d); }));
    m.Released.Subscribe(BindFn<>(this, "r", [&] { ++released; }));
    Touch(PointerEvent::Down, 100, 200);
    Touch(PointerEvent::Move, 130, 260);
    Touch(PointerEvent::Up, 130, 260);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    // The down sets the reference point and raises no drag, so one move gives one entry. The
    // ASSERT ends the test before drags[0] could be read from an empty list.
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_NEAR(drags[0].x, c.dx, 1e-6f);
    EXPECT_NEAR(drags[0].y, c.dy, 1e-6f);
  }
}

TEST_F(InputTest, SlideRaisesStartedThenPerAxisThenOmniThenStopped) {
  Boot(0, true);  // the default screen is 1080 x 1920
  Touch(PointerEvent::Down, 100, 200);
  Touch(PointerEvent::Move, 130, 260);
  Touch(PointerEvent::Move, 110, 220);  // left and down: negative deltas
  Touch(PointerEvent::Up, 110, 220);
  // Each move is measured from the previous sample, not from the press: the second goes from 130
  // to 110, and -20 / 1080 = -0.01852, while y gives -40 / 1920 = -0.02083.
  EXPECT_EQ(calls, (Calls{"SlidStarted", "H 0.02778", "V 0.03125", "Omni 0.02778 0.03125", "H -0.01852",
                          "V -0.02083", "Omni -0.01852 -0.02083", "SlidStopped"}));
  EXPECT_FLOAT_EQ(omni[0].x, 30.f / 1080.f);
  EXPECT_FLOAT_EQ(omni[0].y, 60.f / 1920.f);

  // A touch without movement, and a mouse moving with its button up.
  calls.clear();
  Touch(PointerEvent::Down, 300, 300);
  Touch(PointerEvent::Up, 300, 300);
  // These moves leave the mouse at (50, 90), where the next drag begins, and must raise nothing by
  // themselves.
  Touch(PointerEvent::Move, 10, 10, PointerDevice::Mouse);
  Touch(PointerEvent::Move, 50, 90, PointerDevice::Mouse);
  EXPECT_EQ(calls, (Calls{"SlidStarted", "SlidStopped"}));

  // A drag by mouse is measured from its own first sample.
  calls.clear();
  Touch(PointerEvent::Down, 50, 90, PointerDevice::Mouse);
  Touch(PointerEvent::Move, 50, 90 + 192, PointerDevice::Mouse);
  Touch(PointerEvent::Up, 50, 282, PointerDevice::Mouse);
  // 192 / 1920 = 0.1. The horizontal event is raised even though its delta is zero, so listeners
  // must accept a zero.
  EXPECT_EQ(calls, (Calls{"SlidStarted", "H 0.00000", "V 0.10000", "Omni 0.00000 0.10000", "SlidStopped"}));
}

TEST_F(InputTest, DisabledSlideRaisesNothingAndDisablingEndsADrag) {
  Boot(0, true);
  slide->SetEnabled(false);
  Touch(PointerEvent::Down, 100, 200);
  Touch(PointerEvent::Move, 130, 260);
  Touch(PointerEvent::Up, 130, 260);
  EXPECT_TRUE(calls.empty());

  slide->SetEnabled(true);
  Touch(PointerEvent::Down, 100, 200);
  slide->SetEnabled(false);  // the drag in progress ends, so no listener stays "sliding"
  Touch(PointerEvent::Move, 130, 260);
  // SlidStopped comes from the disabling, and the move after it adds nothing. No Up is sent, so
  // the stop cannot come from a release.
  EXPECT_EQ(calls, (Calls{"SlidStarted", "SlidStopped"}));
  EXPECT_FALSE(slide->manager()->dragging());
}

TEST_F(InputTest, DeltaOnAScreenWithoutAreaIsZero) {
  SlideInputComposite::Register();
  Screen::SetSize(0, 0);
  SlideManager m;
  // The scaling divides by the width and the height, so a size of zero needs its own answer; an
  // infinite or NaN component would fail the exact comparison below.
  Vector2 d = m.GetDelta({50, 50});
  EXPECT_EQ(d, Vector2(0, 0));
}

// Records the phase of each callback as text. Whatever is neither started nor performed is written
// down as canceled.
struct Receiver : ITapMapActions {
  Calls phases;
  void OnTapAction(const CallbackContext& c) override {
    phases.push_back(c.started() ? "started" : c.performed() ? "performed" : "canceled");
  }
};

TEST_F(InputTest, TapControlsForwardToTheActionSet) {
  Boot(0, false);
  TapControls controls;
  EXPECT_EQ(controls.PCScheme().bindingGroup, "PC");
  EXPECT_EQ(controls.MobileScheme().deviceRequirements.at(0).controlPath, "<Touchscreen>");
  auto* action = controls.TapMap().TapAction();
  EXPECT_TRUE(controls.Contains(action));
  EXPECT_EQ(std::vector<InputAction*>(controls.begin(), controls.end()), std::vector<InputAction*>{action});
  EXPECT_EQ(controls.TapMap().Get()->bindings().size(), 2u);
  EXPECT_FALSE(controls.bindingMask().has_value());

  Receiver first, second;
  controls.TapMap().SetCallbacks(&first);
  controls.TapMap().SetCallbacks(&second);  // the first receiver is let go
  controls.Enable();
  EXPECT_TRUE(controls.TapMap().enabled());
  Touch(PointerEvent::Down, 1, 1);
  Touch(PointerEvent::Up, 1, 1);
  // The replaced receiver must see no phase at all, while the second gets the whole press in
  // order.
  EXPECT_TRUE(first.phases.empty());
  EXPECT_EQ(second.phases, (Calls{"started", "performed", "canceled"}));

  controls.Dispose();
  // After Dispose the asset is null, and both looking up the action and enabling the set must
  // throw instead of reaching a dead action set.
  EXPECT_EQ(controls.asset, nullptr);
  EXPECT_THROW(controls.TapMap().TapAction(), MissingReferenceError);
  EXPECT_THROW(controls.Enable(), MissingReferenceError);
}

TEST_F(InputTest, SlideControlsCarryBothCompositesAndSchemes) {
  Boot(0, false);
  SlideControls controls;
  auto* map = controls.SlideMap().Get();
  // Two composites, each a head entry followed by its two parts, make six. Index 0 is the first
  // head, 3 the second, and 4 the second one's first part.
  ASSERT_EQ(map->bindings().size(), 6u);
  EXPECT_TRUE(map->bindings()[0].isComposite);
  EXPECT_EQ(map->bindings()[4].path, "<Touchscreen>/primaryTouch/press");
  EXPECT_EQ(controls.SlideMap().SlideAction()->type(), ActionType::Value);
  EXPECT_EQ(controls.PCScheme().name, "PC");
  EXPECT_TRUE(InputSystem::IsCompositeRegistered("SlideInput"));
}

}  // namespace
