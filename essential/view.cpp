/*
 * Turns a click on the restart control into one update of the shared game state; a click in any
 * state other than Accomplished or Over passes None.
 */
#include "essential/view.h"

#include "engine/core/node.h"
#include "essential/game_state.h"

namespace morvik::essential {

void View::Awake() { node().MarkPersistent(); }

void View::BtnRestart_Click() {
  auto& info = GameStateInfo::Singleton();
  if (info.State() == GameState::Accomplished)
    info.Update(GameState::Restart);
  else if (info.State() == GameState::Over)
    info.Update(GameState::Restore);
  else
    info.Update(GameState::None);
}

}  // namespace morvik::essential
