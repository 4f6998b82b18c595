/*
 * Reacts once per sphere when the ball enters it, choosing by the sphere's order whether to open
 * the guide or set a switch. The switches are shared by all spheres, so what one sets decides what
 * a later ShowSecondGuide does.
 */
#include "game/rally/tap_guide_sphere.h"

#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "essential/analytics.h"
#include "essential/panels/tap_operation_guide_panel_behaviour.h"
#include "game/rally/scene_instance.h"
#include "game/rally/tennis.h"

namespace morvik::game {
using essential::Guarded;

namespace {
struct GuideSwitches {
  bool IsDisableGuide = false;
  bool IsDisableSecondGuide = false;
};
GuideSwitches& Switches() { return engine::ProcessSingleton<GuideSwitches>(); }

constexpr int cSecondOrder = 2, cThirdOrder = 3, cFourthOrder = 4;
}  // namespace

bool TapGuideSphere::IsDisableGuide() { return Switches().IsDisableGuide; }
void TapGuideSphere::SetIsDisableGuide(bool v) { Switches().IsDisableGuide = v; }
bool TapGuideSphere::IsDisableSecondGuide() { return Switches().IsDisableSecondGuide; }
void TapGuideSphere::SetIsDisableSecondGuide(bool v) { Switches().IsDisableSecondGuide = v; }

void TapGuideSphere::ShowSecondGuide() {
  if (IsDisableGuide() || IsDisableSecondGuide()) return;
  // A missing panel throws here; OnTriggerEnter catches that in its guard, but a direct caller
  // gets the exception.
  Need(essential::TapOperationGuidePanelBehaviour::Singleton(), "TapOperationGuidePanelBehaviour").ShowAndPauseGame();
}

void TapGuideSphere::OnTriggerEnter(engine::Collider& other) {
  Guarded([&] {
    if (m_IsTennisEntered) return;
    if (other.node().layer() != engine::Layers::NameToLayer(Tennis::cLayer)) return;
    // Set before the switch, so a failure while opening the panel is not repeated on the next
    // entry.
    m_IsTennisEntered = true;
    switch (m_Order) {
      case cSecondOrder:
        ShowSecondGuide();
        break;
      case cThirdOrder:
        SetIsDisableSecondGuide(true);
        break;
      case cFourthOrder:
        SetIsDisableGuide(true);
        break;
      // Other orders, including the default 0, only record the entry.
      default:
        break;
    }
  });
}

}  // namespace morvik::game
