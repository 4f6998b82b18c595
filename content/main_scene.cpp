// The start scene "Main": the framework objects, the level manager and the end-of-level control.
#include "content/game_content.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "essential/activators.h"
#include "essential/entry_game_state_flow.h"
#include "essential/level_manager.h"
#include "essential/view.h"

namespace content {
using namespace morvik::essential;

void BuildMainScene(engine::Scene& scene) {
  scene.CreateRoot("EntryGameStateFlow")->AddComponent<EntryGameStateFlow>();

  auto* levels = scene.CreateRoot("LevelManager")->AddComponent<LevelManager>();
  levels->_LevelMode = LevelMode::Procedural;

  // The interface root; View keeps it across level loads.
  engine::Node* canvas = scene.CreateRoot("Canvas");
  auto* view = canvas->AddComponent<View>();

  engine::Node* restart = canvas->CreateChild("RestartButton");
  auto* button = restart->AddComponent<engine::Button>();
  button->rect = {340, 300, 400, 140};
  button->onClick += engine::Bind(view, &View::BtnRestart_Click);
  restart->AddComponent<engine::Text>()->SetText("Tap to continue");
  auto* shown = restart->AddComponent<NodeActivator>();
  shown->GameStates = {GameState::Over, GameState::Accomplished};
}



}  // namespace content
