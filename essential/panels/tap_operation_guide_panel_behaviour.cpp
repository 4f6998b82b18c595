#include "essential/panels/tap_operation_guide_panel_behaviour.h"

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "essential/game_state.h"
#include "essential/system_utility.h"

namespace morvik::essential {

void TapOperationGuidePanelBehaviour::ShowAndPauseGame() {
  if (GameStateInfo::Singleton().State() != GameState::Playing) return;
  // Already waiting: one pause and one tap listener are enough; the next press ends the wait.
  if (mTapBehaviour) return;
  // Without its overlay the guide cannot be shown, and a pause nobody can end would freeze the
  // round: fail before pausing.
  engine::Node& overlay = ReadyCanvasTrans.Require();
  SystemUtility::PauseGame(true);
  engine::Trace::Emit("pause", {{"by", "guide"}});
  overlay.SetActive(true);
  TapBehaviour* tap = node().AddComponent<TapBehaviour>();
  mTapBehaviour = tap;
  mTapped = tap->Tapped.Connect(this, &TapOperationGuidePanelBehaviour::OnTapped);
}

void TapOperationGuidePanelBehaviour::OnTapped() {
  TapBehaviour* tap = mTapBehaviour.Get();
  if (!tap) return;
  mTapped.Release();
  mTapBehaviour.Reset();
  engine::World::Current().Destroy(tap);
  if (auto* overlay = ReadyCanvasTrans.Get()) overlay->SetActive(false);
  SystemUtility::ResumeGame();
  engine::Trace::Emit("resume", {{"by", "guide"}});
}

void TapOperationGuidePanelBehaviour::OnDestroy() {
  // Gone while waiting (the scene unloads): do not leave the game frozen.
  if (mTapBehaviour) {
    mTapBehaviour.Reset();
    SystemUtility::ResumeGame();
    engine::Trace::Emit("resume", {{"by", "guide"}});
  }
  SingletonBehaviour<TapOperationGuidePanelBehaviour>::OnDestroy();
}

}  // namespace morvik::essential
