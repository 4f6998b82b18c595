// One trigger sphere of the first level's tap guidance: the second sphere opens the guide again,
// the third switches the second showing off, the fourth switches the guide off for the run.
// Owner: a component on the sphere template's root; the two switches are process-wide flags that
// start false, are never saved and stay set for the rest of the run.
#pragma once
#include "engine/core/component.h"

namespace morvik::game {

class TapGuideSphere : public engine::Component {
 public:
  static constexpr const char* cLayer = "TapGuideSphere";

  int Order() const { return m_Order; }
  void SetOrder(int order) { m_Order = order; }
  bool IsTennisEntered() const { return m_IsTennisEntered; }
  void SetIsTennisEntered(bool v) { m_IsTennisEntered = v; }

  static bool IsDisableGuide();
  static void SetIsDisableGuide(bool v);
  static bool IsDisableSecondGuide();
  static void SetIsDisableSecondGuide(bool v);

  // Opens the tap guide panel unless either switch is set.
  void ShowSecondGuide();

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  int m_Order = 0;
  bool m_IsTennisEntered = false;
};

}  // namespace morvik::game
