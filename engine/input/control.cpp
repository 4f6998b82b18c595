/*
 * Resolves the text paths of bindings to entries of a fixed table, and reduces device names to one
 * form for comparing. Both go through Lower, so callers may use any case.
 */
#include "engine/input/control.h"

#include <algorithm>
#include <cctype>

namespace engine::input {
namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: tolower is undefined for most negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct NamedControl {
  const char* path;  // lower case
  ControlInfo info;
};

// Several paths may name one control: the mouse's press is its left button, the touch screen's
// press is its primary touch's press.
const NamedControl kControls[] = {
    {"<mouse>/press", {ControlId::MousePress, ControlKind::Button, "Mouse"}},
    {"<mouse>/leftbutton", {ControlId::MousePress, ControlKind::Button, "Mouse"}},
    {"<mouse>/position", {ControlId::MousePosition, ControlKind::Vector2, "Mouse"}},
    {"<touchscreen>/press", {ControlId::TouchPress, ControlKind::Button, "Touchscreen"}},
    {"<touchscreen>/primarytouch/press", {ControlId::TouchPress, ControlKind::Button, "Touchscreen"}},
    {"<touchscreen>/position", {ControlId::TouchPosition, ControlKind::Vector2, "Touchscreen"}},
    {"<touchscreen>/primarytouch/position", {ControlId::TouchPosition, ControlKind::Vector2, "Touchscreen"}},
    {"<keyboard>/escape", {ControlId::KeyBack, ControlKind::Button, "Keyboard"}},
};
}  // namespace

// The pointer leads into the static table, so callers may keep it and must not free it. Table
// paths have to be lower case, or the comparison could not match them.
const ControlInfo* FindControl(std::string_view path) {
  std::string p = Lower(path);
  for (const auto& c : kControls)
    if (p == c.path) return &c.info;
  return nullptr;
}

std::string NormalizedDevice(std::string_view devicePath) {
  std::string d = Lower(devicePath);
  // Strips one pair of brackets: "<mouse>" has 7 characters and keeps the 5 from index 1. A name
  // without both brackets passes through whole.
  if (d.size() >= 2 && d.front() == '<' && d.back() == '>') d = d.substr(1, d.size() - 2);
  return d;
}

bool IsKnownDevice(std::string_view devicePath) {
  std::string d = NormalizedDevice(devicePath);
  return d == "mouse" || d == "touchscreen" || d == "keyboard";
}

}  // namespace engine::input
