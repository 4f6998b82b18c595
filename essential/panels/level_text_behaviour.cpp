/*
 * Writes the level index into the label as decimal text on enable, and leaves the label untouched
 * while no LevelManager exists.
 */
#include "essential/panels/level_text_behaviour.h"

#include <string>

#include "essential/level_manager.h"

namespace morvik::essential {

void LevelTextBehaviour::OnEnable() {
  if (LevelManager* manager = LevelManager::Singleton()) LevelText->SetText(std::to_string(manager->LevelIndex()));
}

}  // namespace morvik::essential
