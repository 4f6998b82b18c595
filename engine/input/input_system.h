// The input system: pointer and keyboard devices fed from a queue, polling of their state, and the
// registry of binding composites by name.
// Owner: process-wide. Device state, the queue and the list of enabled actions are cleared with
// Statics (each World starts clean); the composite registry lives for the process, like the type
// registrations made once at program load.
//
// The queue is applied at the start of every frame by an input hook that the system installs on
// the current World the first time it is needed. Events are applied one at a time, and enabled
// actions are told about each change, so a press and a release queued in the same frame give
// both notifications. Events queued while the queue is being applied wait for the next frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/input/control.h"
#include "engine/math/math.h"

namespace engine::input {

class InputComposite;
class InputAction;

enum class PointerDevice { Touchscreen, Mouse };

// One pointer sample, position in screen pixels with the origin at the bottom-left corner and y
// growing upwards. Down and Up also move the pointer to `position`.
struct PointerEvent {
  enum Type { Down, Up, Move };
  Type type = Move;
  Vector2 position{0, 0};
  PointerDevice device = PointerDevice::Touchscreen;
};

using CompositeFactory = std::function<std::unique_ptr<InputComposite>()>;

class InputSystem {
 public:
  // Feeding (the players call these).
  static void QueuePointer(const PointerEvent& event);
  static void QueueKey(Key key, bool down);
  // Applies the queue: the input update that the frame hook runs first thing in every frame.
  static void Update();

  // Polling. GetKeyDown/GetKeyUp: the key went down/up during this frame's input update.
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // Position of the pointer that moved last (pixels, origin bottom-left).
  static Vector2 PointerPosition();
  // The primary pointer is down: the first touch or the left mouse button.
  static bool PointerPressed();

  // Composites. Registering a name again replaces its factory.
  static void RegisterComposite(const std::string& name, CompositeFactory factory);
  // Registers T under its type name less a trailing "Composite" ("SlideInputComposite" ->
  // "SlideInput").
  template <class T>
  static void RegisterComposite() {
    RegisterComposite(CompositeNameOf(typeid(T)), [] { return std::unique_ptr<InputComposite>(new T()); });
  }
  static bool IsCompositeRegistered(const std::string& name);
  // A new instance of the composite registered as `name`; null when none is.
  static std::unique_ptr<InputComposite> CreateComposite(const std::string& name);
  static std::string CompositeNameOf(const std::type_info& type);

  // Used by InputAction: start telling `action` about device changes.
  static void Watch(const std::shared_ptr<InputAction>& action);
};

}  // namespace engine::input
