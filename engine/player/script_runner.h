// Runs a --taps script for any player: each action is due once the unscaled time at the end of
// the frame about to run reaches its time, and goes to the player's ScriptTarget (headless: the
// input system directly; a window or a page: the pointer router, so presses land on overlays as
// a finger's would). A line without a position acts where the last positioned one did (at first,
// the screen centre); "restart" clicks the application's restart button.
// Owner: the runner keeps a reference to the script, which the caller's configuration owns.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/player/script.h"

namespace engine::player {

// Where scripted actions go. Positions are screen pixels.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual void ScriptPress(Vector2 at) = 0;
  virtual void ScriptRelease(Vector2 at) = 0;
  virtual void ScriptMove(Vector2 at) = 0;
  virtual void ScriptBack() = 0;   // the back key, pressed and released
  virtual void ScriptPause() = 0;  // the pause key, pressed and released
  // Clicks the shown button on the node `button`; `line` is the script's line, for messages.
  virtual void ScriptClick(const std::string& button, int line) = 0;
};

class ScriptRunner {
 public:
  ScriptRunner(const std::vector<ScriptAction>& script, std::string restartButton, Vector2 start);
  // Hands `target` every action due by `frameEnd` (unscaled seconds), in script order.
  void RunDue(double frameEnd, ScriptTarget& target);

 private:
  void Apply(const ScriptAction& action, ScriptTarget& target);

  const std::vector<ScriptAction>& script_;
  std::string restartButton_;
  Vector2 pointer_;
  std::size_t next_ = 0;
};

// The click every player makes for a script: the shown button on the node `name`, traced as a
// "click" event, or a message naming the script line when no such button is shown.
void ClickShownButton(const std::string& name, int line);

}  // namespace engine::player
