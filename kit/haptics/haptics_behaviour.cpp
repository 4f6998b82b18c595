/*
 * Plays a haptic preset when the game becomes ready, is won or is lost. AddToFramework puts the
 * component on the Framework's node, then Awake records it in a process-wide handle and connects
 * the three handlers to the game-state signals, which drive everything from there.
 */
#include "kit/haptics/haptics_behaviour.h"

#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/haptics/haptics.h"
#include "essential/framework.h"
#include "essential/game_state.h"

namespace morvik::kit {
namespace {
engine::Ref<HapticsBehaviour>& s_Instance() { return engine::ProcessSingleton<engine::Ref<HapticsBehaviour>>(); }
}  // namespace

HapticsBehaviour* HapticsBehaviour::Instance() { return s_Instance().Get(); }

void HapticsBehaviour::AddToFramework() {
  if (Instance()) return;
  // Without a Framework nothing is added and no instance is recorded, so a later call can try
  // again.
  if (auto* fw = essential::Framework::Singleton()) fw->node().AddComponent<HapticsBehaviour>();
}

void HapticsBehaviour::Awake() {
  s_Instance() = this;
  auto& obs = essential::GameStateObservable::Singleton();
  Listen(obs.Ready, &HapticsBehaviour::OnReady);
  Listen(obs.Win, &HapticsBehaviour::OnWin);
  Listen(obs.Lose, &HapticsBehaviour::OnLose);
}

void HapticsBehaviour::OnReady() { engine::Haptics::Play(engine::HapticPreset::Selection); }
void HapticsBehaviour::OnWin() { engine::Haptics::Play(engine::HapticPreset::Success); }
void HapticsBehaviour::OnLose() { engine::Haptics::Play(engine::HapticPreset::Failure); }

}  // namespace morvik::kit
