// Device controls that bindings can name: the mouse's left button and position, the touch
// screen's primary touch and position, and keyboard keys. Value types, no ownership.
#pragma once
#include <string>
#include <string_view>

#include "engine/math/math.h"

namespace engine::input {

// Keys the game reads. Back is the Android back key; on desktop it is Escape. Pause is P or Space
// on desktop.
enum class Key { Back, Pause, Count };

enum class ControlKind { Button, Vector2 };

enum class ControlId { MousePress, MousePosition, TouchPress, TouchPosition, KeyBack };

struct ControlInfo {
  ControlId id;
  ControlKind kind;
  const char* device;  // device layout name: "Mouse", "Touchscreen", "Keyboard"
};

// Resolves a binding path such as "<Mouse>/leftButton" (case-insensitive); null when the path
// names no control we have.
const ControlInfo* FindControl(std::string_view path);
// True for "<Mouse>", "<Touchscreen>" and "<Keyboard>" (case-insensitive, brackets optional).
bool IsKnownDevice(std::string_view devicePath);
// "<Mouse>" -> "mouse": the form device filters compare.
std::string NormalizedDevice(std::string_view devicePath);

// A button reads (0 or 1, 0); a position reads pixels, origin bottom-left.
Vector2 ReadControl(ControlId id);
// Buttons count as pressed from this actuation up.
inline constexpr float kButtonPressPoint = 0.5f;

}  // namespace engine::input
