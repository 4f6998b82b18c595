// The application's game states, their event hub and the current-state holder.
// Owner: GameStateObservable and GameStateInfo are process-wide, created on first access and kept
// until the process ends; subscribers own their subscriptions and undo them when destroyed.
#pragma once
#include <cstdint>
#include <string>

#include "engine/event/signal.h"

namespace morvik::essential {

enum class GameState : int32_t {
  None = 0,
  Startup = 1,
  Initialized = 2,
  GamePlay = 3,
  Restart = 4,
  Restore = 5,
  Ready = 6,
  Playing = 7,
  Lose = 8,
  Lost = 9,
  Over = 10,
  Pause = 11,
  Win = 12,
  Won = 13,
  Accomplished = 14,
  Upgrade = 15,
  Replay = 16,
  Purchasing = 17,
  Exit = 18,
};

// The member's name ("Restart"); a value outside the enumeration gives its number.
std::string ToString(GameState state);

class GameStateObservable {
 public:
  static GameStateObservable& Singleton();

  engine::Signal<GameStateObservable, GameState> GameStateUpdated;
  engine::Signal<GameStateObservable> Startup, Initialized, GamePlay, Restart, Restore, Ready, Playing, Lose, Lost, Over, Pause, Win,
      Won, Accomplished, Upgrade, Replay, Purchasing, Exit;

  // The parameterless event of a state (null for None and values outside the enumeration).
  engine::Signal<GameStateObservable>* EventOf(GameState state);
  // Raises the state's own event, then GameStateUpdated. Only GameStateInfo calls it.
  void Update(GameState gameState);
};

class GameStateInfo {
 public:
  static GameStateInfo& Singleton();

  GameState State() const { return m_State; }
  GameState LazyState() const { return m_LazyState; }
  // Immediate transition; refused silently for None, for the current state, and while a delayed
  // transition to another state is pending.
  void Update(GameState state);
  // Schedules `state` `delay` seconds of game time later (refused when delay < 0 or NaN, when a
  // delayed transition is pending, or when `state` is the current state).
  void LazyUpdate(GameState state, float delay);
  // The timer's callback: applies the pending state.
  void LazyUpdate();

 private:
  GameState m_State = GameState::None;
  GameState m_LazyState = GameState::None;
};

}  // namespace morvik::essential
