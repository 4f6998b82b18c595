#include "game/rally/tap_guide_sphere.h"

#include "engine/core/statics.h"

namespace morvik::game {
namespace {
struct GuideSwitches {
  bool IsDisableGuide = false;
  bool IsDisableSecondGuide = false;
};
GuideSwitches& Switches() { return engine::ProcessSingleton<GuideSwitches>(); }
}  // namespace

bool TapGuideSphere::IsDisableGuide() { return Switches().IsDisableGuide; }
void TapGuideSphere::SetIsDisableGuide(bool v) { Switches().IsDisableGuide = v; }
bool TapGuideSphere::IsDisableSecondGuide() { return Switches().IsDisableSecondGuide; }
void TapGuideSphere::SetIsDisableSecondGuide(bool v) { Switches().IsDisableSecondGuide = v; }
void TapGuideSphere::ShowSecondGuide() {}
void TapGuideSphere::OnTriggerEnter(engine::Collider&) {}

}  // namespace morvik::game
