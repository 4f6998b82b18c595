// The slide control set: the "SlideControls" action definition (map "SlideMap", Value action
// "SlideAction" fed by two SlideInput composites, one for the mouse and one for the touch screen)
// with typed access to it. Owner: one per SlideManager; it owns its action set (see ControlSet).
#pragma once
#include "engine/input/input_action.h"
#include "essential/input/control_set.h"

namespace morvik::essential {

class ISlideMapActions {
 public:
  virtual ~ISlideMapActions() = default;
  virtual void OnSlideAction(const engine::input::CallbackContext& context) = 0;
};

class SlideControls : public ControlSet {
 public:
  static const char* const cDefinition;  // the action definition, JSON

  // Builds the action set; throws InputDefinitionError when the "SlideInput" composite is not
  // registered or "SlideMap"/"SlideAction" is missing.
  SlideControls();
  void Dispose() override;

  // A view of "SlideMap".
  class SlideMapActions {
   public:
    explicit SlideMapActions(SlideControls* wrapper) : m_Wrapper(wrapper) {}
    engine::input::InputAction* SlideAction() const;
    engine::input::InputActionMap* Get() const;
    void Enable() { Get()->Enable(); }
    void Disable() { Get()->Disable(); }
    bool enabled() const { return Get()->enabled(); }
    // Replaces the receiver of the action's started, performed and canceled notifications.
    void SetCallbacks(ISlideMapActions* instance);

   private:
    SlideControls* m_Wrapper;
  };
  SlideMapActions SlideMap() { return SlideMapActions(this); }

  const engine::input::InputControlScheme& PCScheme() { return Scheme(m_PCSchemeIndex, "PC"); }
  const engine::input::InputControlScheme& MobileScheme() { return Scheme(m_MobileSchemeIndex, "Mobile"); }

 private:
  SingleAction m_Slide{"The slide controls have been disposed."};
  int m_PCSchemeIndex = -1;
  int m_MobileSchemeIndex = -1;
};

}  // namespace morvik::essential
