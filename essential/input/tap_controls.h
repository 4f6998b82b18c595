// The tap control set: the "TapControls" action definition (map "TapMap", Button action
// "TapAction" bound to the mouse's and the touch screen's press) with typed access to it.
// Owner: one per TapManager; it owns its action set (see ControlSet).
#pragma once
#include "engine/input/input_action.h"
#include "essential/input/control_set.h"

namespace morvik::essential {

class ITapMapActions {
 public:
  virtual ~ITapMapActions() = default;
  virtual void OnTapAction(const engine::input::CallbackContext& context) = 0;
};

class TapControls : public ControlSet {
 public:
  static const char* const cDefinition;  // the action definition, JSON

  // Builds the action set; throws InputDefinitionError when "TapMap" or "TapAction" is missing.
  TapControls();
  void Dispose() override;

  // A view of "TapMap".
  class TapMapActions {
   public:
    explicit TapMapActions(TapControls* wrapper) : m_Wrapper(wrapper) {}
    engine::input::InputAction* TapAction() const;
    engine::input::InputActionMap* Get() const;
    void Enable() { Get()->Enable(); }
    void Disable() { Get()->Disable(); }
    bool enabled() const { return Get()->enabled(); }
    // Replaces the receiver of the action's started, performed and canceled notifications.
    void SetCallbacks(ITapMapActions* instance);

   private:
    TapControls* m_Wrapper;
  };
  TapMapActions TapMap() { return TapMapActions(this); }

  const engine::input::InputControlScheme& PCScheme() { return Scheme(m_PCSchemeIndex, "PC"); }
  const engine::input::InputControlScheme& MobileScheme() { return Scheme(m_MobileSchemeIndex, "Mobile"); }

 private:
  SingleAction m_Tap{"The tap controls have been disposed."};
  int m_PCSchemeIndex = -1;
  int m_MobileSchemeIndex = -1;
};

}  // namespace morvik::essential
