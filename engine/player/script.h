// Scripted input for headless runs (--taps FILE): one action per line, at a time in seconds of
// unscaled time since start. Owner: a Script is a plain value list.
//   <seconds> down [x y] | <seconds> up [x y] | <seconds> move x y | <seconds> restart | <seconds> back
//   | <seconds> click NAME   (clicks the shown button on the node NAME, as a finger would)
// Pointer positions are screen pixels, origin bottom-left, on the screen (0..width, 0..height);
// the default is the screen centre. Numbers are decimal. '#' starts a comment, at the start of a
// line or after an action; blank lines are ignored.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/checked_read.h"
#include "engine/math/math.h"

namespace engine::player {

struct ScriptAction {
  enum class Kind { Down, Up, Move, Restart, Back, Click, Pause };
  double time = 0;
  Kind kind = Kind::Down;
  std::optional<Vector2> position;  // down/up/move only
  std::string button;               // click only: the button's node name
  int line = 0;
};

// A malformed script; what() names the source and line and quotes a short excerpt of it.
using ScriptError = checked::CheckError;

struct ScreenSize {
  int width = 1080, height = 1920;  // pixels
};

// Parses the whole text; throws ScriptError naming the line of the first malformed action.
std::vector<ScriptAction> ParseScript(const std::string& text, const std::string& source = "taps",
                                      ScreenSize screen = {});
// Reads a regular file whole, then parses it.
std::vector<ScriptAction> LoadScript(const std::string& path, ScreenSize screen = {});

}  // namespace engine::player
