/*
 * Stops and restarts the game for the player, with mPaused keeping the two steps paired. The key
 * toggles between them, while losing focus can only pause. Pause remembers which tap inputs it
 * switched off, and Resume gives back just those.
 */
#include "essential/pause_behaviour.h"

#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "essential/game_state.h"
#include "essential/system_utility.h"

namespace morvik::essential {

namespace {
// A handle rather than a plain pointer, shared by the whole process and replaced by each Awake.
engine::Ref<PauseBehaviour>& Current() { return engine::ProcessSingleton<engine::Ref<PauseBehaviour>>(); }

bool Pausable() {
  const GameState s = GameStateInfo::Singleton().State();
  return s == GameState::Ready || s == GameState::Playing;
}
}  // namespace

PauseBehaviour* PauseBehaviour::Instance() { return Current().Get(); }

void PauseBehaviour::Awake() {
  Current() = this;
  if (engine::Node* panel = PausedPanel.Get()) panel->SetActive(false);
}

void PauseBehaviour::Pause(const std::string& by) {
  if (mPaused || !Pausable()) return;
  mPaused = true;
  SystemUtility::PauseGame(false);
  for (TapBehaviour* tap : engine::World::Current().FindObjectsOfType<TapBehaviour>()) {
    // Taps that are already off are not recorded, so Resume does not switch on an input that
    // something else had disabled.
    if (!tap->enabled()) continue;
    tap->SetEnabled(false);
    mHeldTaps.emplace_back(tap);
  }
  if (engine::Node* panel = PausedPanel.Get()) panel->SetActive(true);
  engine::Trace::Emit("pause", {{"by", by}});
}

void PauseBehaviour::Resume() {
  if (!mPaused) return;
  mPaused = false;
  if (engine::Node* panel = PausedPanel.Get()) panel->SetActive(false);
  // A tap can be destroyed during the pause; its handle then gives null and is passed over.
  for (auto& tap : mHeldTaps)
    if (TapBehaviour* t = tap.Get()) t->SetEnabled(true);
  mHeldTaps.clear();
  SystemUtility::ResumeGame();
  engine::Trace::Emit("resume", {{"by", "player"}});
}

void PauseBehaviour::Update() {
  if (!engine::input::InputSystem::GetKeyDown(engine::input::Key::Pause)) return;
  if (mPaused)
    Resume();
  else
    Pause("key");
}

void PauseBehaviour::OnApplicationFocus(bool focused) {
  // Coming back does not resume: the player presses when ready.
  if (!focused) Pause("focus");
}

void PauseBehaviour::OnDestroy() {
  // Destruction during a pause must not leave time stopped and taps off. When not paused, this
  // call does nothing.
  Resume();
  // A newer component may have registered itself since, and its entry must stay.
  if (Current().Get() == this) Current().Reset();
}

}  // namespace morvik::essential
