/*
 * Shifts or scales an interface element on screens that ScreenCompatibility says need it. Each
 * call starts from the element's current local transform, so calls compound: Scale 0.9 applied
 * twice gives 0.81.
 */
#include "essential/screen/safe_area.h"

#include "essential/screen/screen_compatibility.h"

namespace morvik::essential {

void SafeAreaCompatibility::AdaptSafeArea(engine::Node* t, SafeAreaMode mode, const SafeAreaParam& p) {
  if (!t || !t->Alive() || !ScreenCompatibility::NeedIntervene(p.OnlyIPhoneX)) return;
  switch (mode) {
    case SafeAreaMode::Scale:
      t->SetLocalScale(t->localScale() * p.Scale);
      break;
    case SafeAreaMode::Offset:
      t->SetLocalPosition(t->localPosition() + engine::Vector3{p.Offset.x, p.Offset.y, 0});
      break;
    case SafeAreaMode::None:
      break;
  }
}

}  // namespace morvik::essential
