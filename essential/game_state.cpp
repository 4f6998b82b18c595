/*
 * Holds the current game state and announces each accepted change. A request enters through
 * GameStateInfo, either at once or by way of a delay timer, and both routes end in the
 * one-argument Update, which filters it, stores it and passes it to GameStateObservable. The hub
 * then raises the state's own signal followed by the general one. A single pending slot,
 * m_LazyState, links the two routes and blocks other transitions while it is filled.
 */
#include "essential/game_state.h"

#include <cmath>

#include "engine/core/statics.h"
#include "engine/core/trace.h"
#include "essential/timers.h"

namespace morvik::essential {

std::string ToString(GameState state) {
  // Indexed by the enumerator's numeric value, so the order must follow GameState and a new state
  // needs its name at the same position.
  static const char* const kNames[] = {"None",    "Startup", "Initialized", "GamePlay",     "Restart",
                                       "Restore", "Ready",   "Playing",     "Lose",         "Lost",
                                       "Over",    "Pause",   "Win",         "Won",          "Accomplished",
                                       "Upgrade", "Replay",  "Purchasing",  "Exit"};
  auto v = static_cast<int32_t>(state);
  // 18 is Exit, the last entry; a value such as 19 falls through and comes back as "19".
  if (v >= 0 && v <= 18) return kNames[v];
  return std::to_string(v);
}

GameStateObservable& GameStateObservable::Singleton() { return engine::ProcessSingleton<GameStateObservable>(); }

engine::Signal<GameStateObservable>* GameStateObservable::EventOf(GameState state) {
  switch (state) {
    case GameState::Startup: return &Startup;
    case GameState::Initialized: return &Initialized;
    case GameState::GamePlay: return &GamePlay;
    case GameState::Restart: return &Restart;
    case GameState::Restore: return &Restore;
    case GameState::Ready: return &Ready;
    case GameState::Playing: return &Playing;
    case GameState::Lose: return &Lose;
    case GameState::Lost: return &Lost;
    case GameState::Over: return &Over;
    case GameState::Pause: return &Pause;
    case GameState::Win: return &Win;
    case GameState::Won: return &Won;
    case GameState::Accomplished: return &Accomplished;
    case GameState::Upgrade: return &Upgrade;
    case GameState::Replay: return &Replay;
    case GameState::Purchasing: return &Purchasing;
    case GameState::Exit: return &Exit;
    default: return nullptr;
  }
}

// None and unknown values have no signal of their own, so for them only GameStateUpdated is
// raised.
void GameStateObservable::Update(GameState gameState) {
  if (auto* ev = EventOf(gameState)) ev->Raise();
  GameStateUpdated.Raise(gameState);
}

GameStateInfo& GameStateInfo::Singleton() { return engine::ProcessSingleton<GameStateInfo>(); }

void GameStateInfo::Update(GameState state) {
  if (state == GameState::None) return;
  // While a delayed state is pending, only that same state gets through, which is how the timer's
  // own call passes this check.
  if (m_LazyState != GameState::None && state != m_LazyState) return;
  if (state == m_State) return;
  m_State = state;
  // Cleared before the signals go out, so a handler that asks for another transition is not
  // refused by the slot just served.
  m_LazyState = GameState::None;
  if (engine::Trace::Enabled()) engine::Trace::Emit("state", {{"state", ToString(state)}});
  GameStateObservable::Singleton().Update(state);
}

void GameStateInfo::LazyUpdate(GameState state, float delay) {
  // Written as !(delay >= 0) because a comparison with NaN is false, so NaN is rejected along with
  // negatives; zero is accepted.
  if (state == GameState::None || !(delay >= 0) || m_LazyState != GameState::None || state == m_State) return;
  m_LazyState = state;
  DelayTimer::Create(delay, engine::BindFn<>(this, "GameStateInfo.LazyUpdate", [this] { LazyUpdate(); }));
}

// If the pending state was already applied directly and nothing was scheduled since, this passes
// None, which Update ignores.
void GameStateInfo::LazyUpdate() { Update(m_LazyState); }

}  // namespace morvik::essential
