// Safe-area tools for interface elements: how an element is adapted, its parameters, anchoring
// presets, and the adapter itself. Owner: plain values and a static helper; nodes stay with their
// owners.
#pragma once
#include <cstdint>

#include "engine/core/node.h"
#include "engine/math/math.h"

namespace morvik::essential {

enum class SafeAreaMode : int32_t { None = 0, Offset = 1, Scale = 2 };

struct SafeAreaParam {
  bool OnlyIPhoneX = false;  // adapt only on screens narrower than 9:16
  engine::Vector2 Offset{0, 0};  // added to the local position, world units
  float Scale = 1;               // multiplies the local scale
};

enum class SafeAreaAnchorPresets : int32_t { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

class SafeAreaCompatibility {
 public:
  // Offsets or scales `t` when the screen needs it (ScreenCompatibility::NeedIntervene).
  static void AdaptSafeArea(engine::Node* t, SafeAreaMode mode, const SafeAreaParam& p);
};

}  // namespace morvik::essential
