// Input actions: definitions and their errors, button and value notifications, composites,
// polling and the tap trace, all driven through the frame's input update.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"

using namespace engine;
using namespace engine::input;

namespace {

// The default, no contact at the origin, is also what handlers read when the action is canceled.
struct Drag {
  bool contact = false;
  Vector2 at{0, 0};
};

// A test composite: registered as "Drag" (the type name less "Composite").
struct DragComposite : InputBindingComposite<Drag> {
  // Part bindings in a definition must use these names, and the kind limits which controls a part
  // accepts: contact takes a button such as a press, not a position.
  std::vector<CompositePart> Parts() const override {
    return {{"contact", ControlKind::Button}, {"position", ControlKind::Vector2}};
  }
  // Builds the whole value anew from the current state of both parts. The names must match those
  // in Parts.
  Drag ReadValue(const InputBindingCompositeContext& c) override {
    return {c.ReadValueAsButton("contact"), c.ReadValue<Vector2>("position")};
  }
};

// Tap can be driven by either device, one binding for each group, while Slide is a composite fed
// by the touchscreen alone. Parts carry no action name: they belong to the composite entry they
// follow, so the order of the bindings matters. The groups are what a binding mask selects, and
// the order of the schemes fixes their indices, PC 0 and Mobile 1.
const char* kDefinition = R"({
  "name": "Test",
  "maps": [{
    "name": "Play",
    "actions": [
      {"name": "Tap", "type": "Button", "expectedControlType": "Button"},
      {"name": "Slide", "type": "Value"}
    ],
    "bindings": [
      {"path": "<Mouse>/press", "groups": "PC", "action": "Tap"},
      {"path": "<Touchscreen>/press", "groups": "Mobile", "action": "Tap"},
      {"name": "Touch", "path": "Drag", "action": "Slide", "isComposite": true},
      {"name": "contact", "path": "<Touchscreen>/primaryTouch/press", "groups": "Mobile", "isPartOfComposite": true},
      {"name": "position", "path": "<Touchscreen>/position", "groups": "Mobile", "isPartOfComposite": true}
    ]
  }],
  "controlSchemes": [
    {"name": "PC", "bindingGroup": "PC", "devices": [{"devicePath": "<Mouse>", "isOptional": false}]},
    {"name": "Mobile", "bindingGroup": "Mobile", "devices": [{"devicePath": "<Touchscreen>"}]}
  ]
})";

// Notes the notifications of an action in the order they arrive. For value actions it also keeps
// the value read in performed and canceled, so values has no entry for started.
struct Recorder {
  std::vector<std::string> calls;
  std::vector<Drag> values;
  // The handlers hold this Recorder's address, so it must stay in place for as long as the action
  // may notify.
  void Listen(InputAction& a) {
    a.started.Subscribe(BindFn<const CallbackContext&>(this, "s", [this](const CallbackContext&) { calls.push_back("started"); }));
    a.performed.Subscribe(BindFn<const CallbackContext&>(this, "p", [this](const CallbackContext& c) {
      calls.push_back("performed");
      // Tap holds no Drag, and reading it as one would throw inside the handler.
      if (c.action()->type() == ActionType::Value) values.push_back(c.ReadValue<Drag>());
    }));
    a.canceled.Subscribe(BindFn<const CallbackContext&>(this, "c", [this](const CallbackContext& c) {
      calls.push_back("canceled");
      if (c.action()->type() == ActionType::Value) values.push_back(c.ReadValue<Drag>());
    }));
  }
};

using Calls = std::vector<std::string>;

// asset is declared after world and so is destroyed before it. tap and slide point into asset and
// dangle once a test resets it.
struct InputActionsTest : ::testing::Test {
  World world;
  std::unique_ptr<InputActionAsset> asset;
  InputAction* tap = nullptr;
  InputAction* slide = nullptr;

  void SetUp() override {
    // Has to come before FromJson, which rejects a composite name it does not know. It runs again
    // for every test, so registering the same type repeatedly must be accepted.
    InputSystem::RegisterComposite<DragComposite>();
    world.SetSceneList({{"Main", nullptr}});
    world.Boot(0);
    asset = InputActionAsset::FromJson(kDefinition);
    // An action can be looked up with its map, as here, or by its bare name, as on the next line.
    // The true turns a failed lookup into an exception instead of null.
    tap = asset->FindAction("Play/Tap", true);
    slide = asset->FindAction("Slide", true);
  }
  // Queued events take effect in here, not when they are queued. Events queued between two calls
  // are therefore handled in one frame, in order.
  void Frame() { world.Step(1 / 60.f); }
  static void Touch(PointerEvent::Type t, float x, float y) {
    InputSystem::QueuePointer({t, {x, y}, PointerDevice::Touchscreen});
  }
  static void Mouse(PointerEvent::Type t, float x, float y) {
    InputSystem::QueuePointer({t, {x, y}, PointerDevice::Mouse});
  }
};

TEST(InputDefinitionTest, MalformedDefinitionsNameWhatAndWhere) {
  InputSystem::RegisterComposite<DragComposite>();
  // Puts the given bindings, and optionally actions, into one map "M". By default that map has a
  // single button action "A", so each case spells out just the faulty part.
  auto wrap = [](const std::string& bindings, const std::string& actions = R"({"name":"A","type":"Button"})") {
    return R"({"name":"Defs","maps":[{"name":"M","actions":[)" + actions + R"(],"bindings":[)" + bindings + "]}]}";
  };
  struct Case {
    std::string text, expected;
  };
  // Expected texts are fragments of the message, mostly the place and the cause. Maps and bindings
  // count from 1, so the part after the composite is binding 2. 1e400 is beyond the range of a
  // double. The last text is joined as a std::string, because in a plain C string the NUL would
  // end it and hide the junk behind it.
  const Case cases[] = {
      {"{\"name\": \"Defs\", \"maps\": [", "not valid JSON"},
      {R"({"name":"Defs"})", "top level: \"maps\" is missing"},
      {R"({"name":"Defs","maps":[{"actions":[],"bindings":[]}]})", "map 1: \"name\" is missing"},
      {wrap("", R"({"name":"A","type":"Toggle"})"), "action \"A\": unknown action type \"Toggle\""},
      {wrap("", R"({"name":"A","type":"Button","interactions":"Hold"})"), "interactions are not supported"},
      {wrap(R"({"path":"<Mouse>/press","action":"B"})"), "map \"M\", binding 1: unknown action \"B\""},
      {wrap(R"({"path":"<Mouse>/middleButton","action":"A"})"), "unknown control path \"<Mouse>/middleButton\""},
      {wrap(R"({"path":"Pinch","action":"A","isComposite":true})"), "unknown composite \"Pinch\""},
      {wrap(R"({"name":"contact","path":"<Mouse>/press","isPartOfComposite":true})"), "must follow its composite"},
      {wrap(R"({"path":"Drag","action":"A","isComposite":true},
               {"name":"grip","path":"<Mouse>/press","isPartOfComposite":true})"),
       "binding 2 (\"grip\"): composite \"Drag\" has no part \"grip\" (its parts: contact, position)"},
      {wrap(R"({"path":"Drag","action":"A","isComposite":true},
               {"name":"contact","path":"<Mouse>/position","isPartOfComposite":true})"),
       "takes a Button control"},
      {wrap(R"({"path":"Drag","action":"A","isComposite":true})"), "the composite has no parts"},
      {wrap(R"({"path":5,"action":"A"})"), "\"path\" must be a string"},
      {wrap(R"({"path":"<Mouse>/press","action":"A","weight":1e400})"), "a number is too large"},
      {wrap(R"({"path":"<Mouse>/press","action":"A"})") + " []", "not valid JSON at line 1"},
      {std::string(R"({"name":"Defs","maps":[]})") + '\0' + "junk", "a NUL byte"},
  };
  // Just InputDefinitionError is caught, so any other exception type fails the test, as does a
  // text that is accepted. The latter is reported and the loop goes on.
  for (const auto& c : cases) {
    try {
      InputActionAsset::FromJson(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputDefinitionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(InputActionsTest, LookupsFindMapsActionsAndSchemesOrExplain) {
  EXPECT_EQ(asset->name(), "Test");
  EXPECT_EQ(asset->actions().size(), 2u);
  EXPECT_TRUE(asset->Contains(tap));
  EXPECT_EQ(slide->bindings().size(), 3u);  // the composite and its two parts
  EXPECT_EQ(asset->FindControlSchemeIndex("Mobile"), 1);
  // An unknown scheme gives -1 and does not throw, unlike the lookups that are asked to.
  EXPECT_EQ(asset->FindControlSchemeIndex("Console"), -1);
  EXPECT_EQ(asset->controlSchemes()[0].deviceRequirements[0].controlPath, "<Mouse>");
  EXPECT_EQ(asset->FindActionMap("Menu"), nullptr);
  EXPECT_THROW(
      {
        try {
          // The inner handler checks the wording and rethrows, so that the outer EXPECT_THROW can
          // check the type. If nothing were thrown, the outer check would fail.
          asset->FindActionMap("Menu", true);
        } catch (const InputDefinitionError& e) {
          EXPECT_STREQ(e.what(), "Input action set \"Test\" has no action map \"Menu\".");
          throw;
        }
      },
      InputDefinitionError);
  EXPECT_THROW(asset->FindActionMap("Play")->FindAction("Jump", true), InputDefinitionError);
  EXPECT_TRUE(InputSystem::IsCompositeRegistered("Drag"));
  // The suffix is dropped on registration, so definitions have to say "Drag"; the full type name
  // is unknown.
  EXPECT_FALSE(InputSystem::IsCompositeRegistered("DragComposite"));
}

TEST_F(InputActionsTest, ButtonPressedOnceWhileHeldAndCanceledWhenLastButtonLifts) {
  Recorder r;
  r.Listen(*tap);
  asset->Enable();
  Touch(PointerEvent::Down, 10, 10);
  Frame();
  EXPECT_EQ(r.calls, (Calls{"started", "performed"}));
  // Moving the held finger changes the position but not the press, so none of these frames may
  // notify.
  for (int i = 0; i < 5; ++i) {
    Touch(PointerEvent::Move, 10.f + i, 20);
    Frame();
  }
  Mouse(PointerEvent::Down, 0, 0);  // a second bound button while the first is held
  // The mouse goes down before the finger lifts, so at least one bound button is held throughout.
  // The action sees one continuous press and stays silent.
  Touch(PointerEvent::Up, 15, 20);
  Frame();
  EXPECT_EQ(r.calls.size(), 2u);
  // This was the last button held, so now the press ends.
  Mouse(PointerEvent::Up, 0, 0);
  Frame();
  EXPECT_EQ(r.calls, (Calls{"started", "performed", "canceled"}));

  // A press and a release inside one frame both arrive.
  Touch(PointerEvent::Down, 1, 1);
  // If a frame compared just its first and last states, this tap would vanish. Events are applied
  // one after another, so it adds started, performed and canceled: 3 + 3 = 6.
  Touch(PointerEvent::Up, 1, 1);
  Frame();
  EXPECT_EQ(r.calls.size(), 6u);
}

// Sets built from one kept definition share its parse only: each has its own actions, state and
// listeners. A text that does not parse is never kept, so every build from it fails alike.
TEST_F(InputActionsTest, SetsFromAKeptDefinitionAreIndependentAndABadOneIsNeverKept) {
  InputActionAsset::KeepDefinition(kDefinition);
  // Same text, but two separate sets, as the differing Tap pointers below confirm.
  auto first = InputActionAsset::FromDefinition(kDefinition), second = InputActionAsset::FromDefinition(kDefinition);
  InputAction* firstTap = first->FindAction("Play/Tap", true);
  InputAction* secondTap = second->FindAction("Play/Tap", true);
  ASSERT_NE(firstTap, secondTap);
  EXPECT_EQ(second->controlSchemes().size(), 2u);
  Recorder a, b;
  a.Listen(*firstTap);
  b.Listen(*secondTap);
  // One action of one set is enabled. The press reaches both sets' bindings alike, so a shared
  // state or listener list would show up in b.
  firstTap->Enable();
  Touch(PointerEvent::Down, 1, 1);
  Frame();
  EXPECT_EQ(a.calls, (Calls{"started", "performed"}));
  EXPECT_TRUE(b.calls.empty()) << "the other set was never enabled";
  EXPECT_FALSE(second->enabled());

  static const char* const kBroken = "{\"name\": \"Defs\", \"maps\": [";
  // The second attempt matters: a failed parse that had been remembered could answer differently
  // from the first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      InputActionAsset::FromDefinition(kBroken);
      ADD_FAILURE() << "accepted on attempt " << attempt;
    } catch (const InputDefinitionError& e) {
      EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
    }
  }
  // Keeping a definition parses it right away, so a broken text is reported here and not at the
  // first build.
  EXPECT_THROW(InputActionAsset::KeepDefinition(kBroken), InputDefinitionError);
}

TEST_F(InputActionsTest, EnableAndDisableGateNotifications) {
  Recorder r;
  r.Listen(*tap);
  // Pressed while the action is disabled, and deliberately left down for the next step.
  Touch(PointerEvent::Down, 1, 1);
  Frame();
  EXPECT_TRUE(r.calls.empty()) << "disabled";

  tap->Enable();  // the finger already down is the baseline: lifting it is not a release
  Touch(PointerEvent::Up, 1, 1);
  Frame();
  EXPECT_TRUE(r.calls.empty());

  // After the lift, a fresh press counts as usual.
  Touch(PointerEvent::Down, 1, 1);
  Frame();
  asset->Disable();  // cancels the press in progress
  // Checked without a frame in between: the cancel is sent from within Disable. The later lift
  // then adds nothing.
  EXPECT_EQ(r.calls, (Calls{"started", "performed", "canceled"}));
  EXPECT_EQ(tap->phase(), InputActionPhase::Disabled);
  Touch(PointerEvent::Up, 1, 1);
  Frame();
  EXPECT_EQ(r.calls.size(), 3u);

  // Enabling the map enables its actions, Slide included, and the asset then reports itself
  // enabled too.
  asset->FindActionMap("Play")->Enable();
  EXPECT_TRUE(asset->enabled());
  EXPECT_TRUE(slide->enabled());
}

TEST_F(InputActionsTest, CompositeValueSampledOnEveryChange) {
  Recorder r;
  r.Listen(*slide);
  slide->Enable();
  // The press changes contact and position together but yields one sample, so the handler does not
  // see a half-updated Drag.
  Touch(PointerEvent::Down, 100, 200);
  Touch(PointerEvent::Move, 100, 200);  // no change: no sample
  Touch(PointerEvent::Move, 130, 260);
  Touch(PointerEvent::Up, 130, 260);
  Frame();
  // Four events make three samples, even within one frame. Lifting the finger is an ordinary
  // sample with contact false, not a cancel, so a handler has to recognize the end of a drag by
  // the value.
  EXPECT_EQ(r.calls, (Calls{"started", "performed", "performed", "performed"}));
  ASSERT_EQ(r.values.size(), 3u);
  EXPECT_TRUE(r.values[0].contact);
  EXPECT_EQ(r.values[0].at, Vector2(100, 200));
  EXPECT_EQ(r.values[1].at, Vector2(130, 260));
  EXPECT_FALSE(r.values[2].contact);
  EXPECT_EQ(r.values[2].at, Vector2(130, 260));

  // Mouse input is not bound to this composite.
  Mouse(PointerEvent::Down, 5, 5);
  Frame();
  EXPECT_EQ(r.calls.size(), 4u);

  // Disabling a value in progress cancels it with the default value.
  slide->Disable();
  EXPECT_EQ(r.calls.back(), "canceled");
  EXPECT_FALSE(r.values.back().contact);
  EXPECT_EQ(r.values.back().at, Vector2(0, 0));
}

TEST_F(InputActionsTest, BindingMaskAndDeviceListLimitLiveControls) {
  Recorder r;
  r.Listen(*tap);
  // Restricts the set to bindings of the group "PC", so the touch below reaches no live binding.
  asset->bindingMask = "PC";
  asset->Enable();
  Touch(PointerEvent::Down, 1, 1);
  Frame();
  EXPECT_TRUE(r.calls.empty());
  Mouse(PointerEvent::Down, 1, 1);
  Frame();
  EXPECT_EQ(r.calls.size(), 2u);
  // Both devices are released before the limits change, so the presses further down are real
  // transitions. This lift also cancels the tap, which is why calls is cleared below.
  Mouse(PointerEvent::Up, 1, 1);
  Touch(PointerEvent::Up, 1, 1);
  Frame();

  // The limits are changed while the set is enabled and must apply without enabling it again. With
  // the mask gone, the device list alone now shuts out the mouse.
  asset->bindingMask.reset();
  asset->devices = std::vector<std::string>{"<Touchscreen>"};
  r.calls.clear();
  Mouse(PointerEvent::Down, 1, 1);
  Frame();
  EXPECT_TRUE(r.calls.empty());
  Touch(PointerEvent::Down, 1, 1);
  Frame();
  EXPECT_EQ(r.calls, (Calls{"started", "performed"}));
}

TEST_F(InputActionsTest, ReadingTheWrongTypeThrowsAndAFailingHandlerIsLogged) {
  std::string error;
  tap->performed.Subscribe(BindFn<const CallbackContext&>(this, "bad", [&](const CallbackContext& c) {
    // A pressed button can be read as the float 1 or as a bool, but not as an unrelated type.
    EXPECT_EQ(c.ReadValue<float>(), 1.f);
    EXPECT_TRUE(c.ReadValueAsButton());
    try {
      c.ReadValue<Drag>();
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    // Thrown on purpose: a failing handler must not break the frame, and the log entry has to name
    // the action, the notification and the message.
    throw std::runtime_error("boom");
  }));
  tap->Enable();
  Touch(PointerEvent::Down, 1, 1);
  Frame();
  EXPECT_NE(error.find("Cannot read the value of input action \"Tap\""), std::string::npos) << error;
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Input action \"Tap\": a performed handler failed: boom"));
  Touch(PointerEvent::Up, 1, 1);
  // The action keeps working after the failure, and the release passes through the next frame as
  // normal.
  EXPECT_NO_THROW(Frame());
}

TEST_F(InputActionsTest, DestroyedAssetStopsListeningSilently) {
  Recorder r;
  r.Listen(*tap);
  asset->Enable();
  Touch(PointerEvent::Down, 1, 1);
  Frame();
  // Dropped in the middle of a press, and yet no canceled is sent. Tests depend on this silence: a
  // Recorder local to a test is gone before the fixture destroys the asset.
  asset.reset();
  Touch(PointerEvent::Up, 1, 1);
  Touch(PointerEvent::Down, 1, 1);
  Frame();
  EXPECT_EQ(r.calls, (Calls{"started", "performed"}));
}

TEST_F(InputActionsTest, QueueAppliesAtTheNextFrameAndKeysReportTheirEdges) {
  InputSystem::QueueKey(Key::Back, true);
  Touch(PointerEvent::Down, 40, 50);
  // Still the old state, because queued input waits for the next frame. Code running within one
  // frame thus sees a steady picture.
  EXPECT_FALSE(InputSystem::GetKey(Key::Back));
  EXPECT_FALSE(InputSystem::PointerPressed());
  Frame();
  EXPECT_TRUE(InputSystem::GetKeyDown(Key::Back));
  EXPECT_TRUE(InputSystem::GetKey(Key::Back));
  EXPECT_TRUE(InputSystem::PointerPressed());
  EXPECT_EQ(InputSystem::PointerPosition(), Vector2(40, 50));
  // Nothing new is queued, so the key's down edge is over after its one frame, while the held
  // state persists.
  Frame();
  EXPECT_FALSE(InputSystem::GetKeyDown(Key::Back));
  EXPECT_TRUE(InputSystem::GetKey(Key::Back));
  InputSystem::QueueKey(Key::Back, false);
  Mouse(PointerEvent::Move, 7, 8);
  Frame();
  EXPECT_TRUE(InputSystem::GetKeyUp(Key::Back));
  EXPECT_FALSE(InputSystem::GetKey(Key::Back));
  // The finger has not been lifted, yet the position follows the mouse, which reported last.
  EXPECT_EQ(InputSystem::PointerPosition(), Vector2(7, 8));
}

TEST_F(InputActionsTest, TapTraceOncePerPrimaryPressWhateverListens) {
  // With two enabled sets bound to the same press, a trace written per action or per set would
  // contain every tap twice.
  auto other = InputActionAsset::FromJson(kDefinition);
  asset->Enable();
  other->Enable();
  // Has to be on before the frame that handles the events, since the lines are written there.
  Trace::CaptureInMemory(true);
  Touch(PointerEvent::Down, 1, 1);
  Touch(PointerEvent::Move, 2, 2);
  // A second device pressing and lifting during the touch neither starts nor ends a tap; just the
  // finger's own down and up are traced.
  Mouse(PointerEvent::Down, 2, 2);  // still the same primary press
  Mouse(PointerEvent::Up, 2, 2);
  Touch(PointerEvent::Up, 2, 2);
  Frame();
  std::vector<std::string> taps;
  // Picks out the tap lines and keeps each from "phase" onwards, so the fields before it do not
  // affect the comparison.
  for (const auto& line : Trace::Captured())
    if (line.find("\"ev\":\"tap\"") != std::string::npos) taps.push_back(line.substr(line.find("\"phase\"")));
  // The switch is static and would otherwise stay on for the tests that follow.
  Trace::CaptureInMemory(false);
  EXPECT_EQ(taps, (std::vector<std::string>{"\"phase\":\"down\"}", "\"phase\":\"up\"}"}));
}

TEST(InputSystemResetTest, EachWorldStartsWithReleasedDevices) {
  {
    // This World ends with the finger still down. InputSystem is used through static calls, so its
    // state could carry over into the next World.
    World world;
    world.SetSceneList({{"Main", nullptr}});
    world.Boot(0);
    InputSystem::QueuePointer({PointerEvent::Down, {3, 4}, PointerDevice::Touchscreen});
    world.Step(1 / 60.f);
    // Without a press in effect here, the check on the second World would prove nothing.
    ASSERT_TRUE(InputSystem::PointerPressed());
  }
  World world;
  world.SetSceneList({{"Main", nullptr}});
  world.Boot(0);
  EXPECT_FALSE(InputSystem::PointerPressed());
  // Released state alone could also mean that input is dead, so a new press has to get through as
  // well.
  InputSystem::QueuePointer({PointerEvent::Down, {3, 4}, PointerDevice::Mouse});
  world.Step(1 / 60.f);
  EXPECT_TRUE(InputSystem::PointerPressed()) << "the new World got its own input hook";
}

}  // namespace

// What handlers read: small trivially copyable values kept in place, others (a string, a large
// block) aside; each, and each copy, reads back as its own type only.
TEST(InputValueTest, ValuesReadBackAsTheirOwnTypeOnlyAndCopiesStandAlone) {
  struct Big {
    float f[16];
  };
  Big big{};
  // The last of the 16 floats is set, so a copy that cut the block short would be noticed.
  big.f[15] = 7;
  const InputValue values[] = {InputValue(2.5f), InputValue(Vector2{3, 4}), InputValue(Drag{true, {5, 6}}),
                               InputValue(std::string(40, 'x')), InputValue(big)};
  // Checks run on copies, while the originals stay alive for comparing the types.
  std::vector<InputValue> copies(std::begin(values), std::end(values));
  EXPECT_EQ(*copies[0].get<float>(), 2.5f);
  EXPECT_EQ(*copies[1].get<Vector2>(), (Vector2{3, 4}));
  EXPECT_TRUE(copies[2].get<Drag>()->contact);
  EXPECT_EQ(copies[2].get<Drag>()->at, (Vector2{5, 6}));
  EXPECT_EQ(*copies[3].get<std::string>(), std::string(40, 'x'));
  EXPECT_EQ(copies[4].get<Big>()->f[15], 7);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    EXPECT_EQ(copies[i].type(), values[i].type()) << i;
    // get returns a pointer, and null for any type but the stored one. There is no conversion:
    // even the float is not readable as a double.
    EXPECT_EQ(copies[i].get<double>(), nullptr) << i;
    EXPECT_EQ(copies[i].get<int>(), nullptr) << i;
  }
  EXPECT_EQ(copies[0].get<Vector2>(), nullptr);
  EXPECT_EQ(copies[1].get<float>(), nullptr);
  EXPECT_FALSE(InputValue().has_value());
  // A default-made value holds nothing and reports void as its type, so type() can be called
  // without checking has_value first.
  EXPECT_EQ(InputValue().type(), typeid(void));
}

// A handler may keep the notification: its value and the driving binding's path outlive the
// asset.
TEST_F(InputActionsTest, AKeptNotificationOutlivesTheAsset) {
  // Holds copies, because the context passed to a handler is a reference belonging to the
  // notification.
  std::vector<CallbackContext> kept;
  slide->performed.Subscribe(BindFn<const CallbackContext&>(this, "keep", [&](const CallbackContext& c) {
    kept.push_back(c);
  }));
  slide->Enable();
  Touch(PointerEvent::Down, 10, 20);
  Frame();
  // Guards the back() calls below, which are undefined on an empty vector.
  ASSERT_FALSE(kept.empty());
  asset.reset();
  // The path is that of the composite's own binding, not of the touchscreen part that changed.
  EXPECT_EQ(kept.back().controlPath(), "Drag");
  EXPECT_TRUE(kept.back().ReadValue<Drag>().contact);
  EXPECT_EQ(kept.back().ReadValue<Drag>().at, (Vector2{10, 20}));
}
