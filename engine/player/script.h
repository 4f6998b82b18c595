// Scripted input for headless runs (--taps FILE): one action per line, at a time in seconds of
// unscaled time since start. Owner: a Script is a plain value list.
//   <seconds> down [x y] | <seconds> up [x y] | <seconds> move x y | <seconds> restart | <seconds> back
//   | <seconds> click NAME   (clicks the shown button on the node NAME, as a finger would)
// Pointer positions are screen pixels, origin bottom-left; the default is the screen centre.
// Blank lines and lines starting with '#' are ignored.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine::player {

struct ScriptAction {
  enum class Kind { Down, Up, Move, Restart, Back, Click };
  double time = 0;
  Kind kind = Kind::Down;
  std::optional<Vector2> position;  // down/up/move only
  std::string button;               // click only: the button's node name
  int line = 0;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A whole-string finite decimal number ("1.5", not "1.5s", "nan" or "inf").
bool ParseFiniteNumber(const std::string& text, double& out);

// Parses the whole text; throws ScriptError naming the line of the first malformed action.
std::vector<ScriptAction> ParseScript(const std::string& text, const std::string& source = "taps");
std::vector<ScriptAction> LoadScript(const std::string& path);

}  // namespace engine::player
