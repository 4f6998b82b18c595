#include "engine/player/script_runner.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/ui_button.h"

namespace engine::player {

namespace {
// Actions due within this much of a frame's end run in that frame (unscaled seconds), so that a
// time written as a whole number of frames is not lost to rounding.
constexpr double kDueTolerance = 1e-9;
}  // namespace

ScriptRunner::ScriptRunner(const std::vector<ScriptAction>& script, std::string restartButton, Vector2 start)
    : script_(script), restartButton_(std::move(restartButton)), pointer_(start) {}

void ScriptRunner::RunDue(double frameEnd, ScriptTarget& target) {
  while (next_ < script_.size() && script_[next_].time <= frameEnd + kDueTolerance) Apply(script_[next_++], target);
}

void ScriptRunner::Apply(const ScriptAction& a, ScriptTarget& target) {
  if (a.position) pointer_ = *a.position;
  switch (a.kind) {
    case ScriptAction::Kind::Down: target.ScriptPress(pointer_); break;
    case ScriptAction::Kind::Up: target.ScriptRelease(pointer_); break;
    case ScriptAction::Kind::Move: target.ScriptMove(pointer_); break;
    case ScriptAction::Kind::Back: target.ScriptBack(); break;
    case ScriptAction::Kind::Pause: target.ScriptPause(); break;
    case ScriptAction::Kind::Restart: target.ScriptClick(restartButton_, a.line); break;
    case ScriptAction::Kind::Click: target.ScriptClick(a.button, a.line); break;
  }
}

void ClickShownButton(const std::string& name, int line) {
  if (auto* b = Button::FindShown(name)) {
    Trace::Emit("click", {{"button", name}});
    b->Click();
  } else {
    Log::Info("Script line " + std::to_string(line) + ": the button '" + name + "' is not shown.");
  }
}

}  // namespace engine::player
