/*
 * Drives the first game-state changes. Awake subscribes before Start publishes Initialized,
 * because the handler for that state schedules the delayed Restart; subscribing later would miss
 * it.
 */
#include "essential/entry_game_state_flow.h"

#include "essential/game_state.h"

namespace morvik::essential {

void EntryGameStateFlow::Awake() {
  SingletonBehaviour::Awake();
  Listen(GameStateObservable::Singleton().Initialized, &EntryGameStateFlow::OnInitialized);
  GameStateInfo::Singleton().Update(GameState::Startup);
  node().MarkPersistent();
}

void EntryGameStateFlow::Start() { GameStateInfo::Singleton().Update(GameState::Initialized); }

void EntryGameStateFlow::OnInitialized() { GameStateInfo::Singleton().LazyUpdate(GameState::Restart, 0.02f); }

}  // namespace morvik::essential
