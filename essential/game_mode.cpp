#include "essential/game_mode.h"

#include "engine/core/prefs.h"
#include "essential/game_state.h"
#include "essential/level_index.h"
#include "essential/score.h"

namespace morvik::essential {

GameMode GameModes::Current() {
  return engine::Prefs::GetInt(cGameModeKey, 0) == static_cast<int>(GameMode::Drop) ? GameMode::Drop
                                                                                    : GameMode::Rally;
}

void GameModes::Set(GameMode mode) {
  if (Current() == mode && engine::Prefs::HasKey(cGameModeKey)) return;
  engine::Prefs::SetInt(cGameModeKey, static_cast<int>(mode));
  Score::Singleton().ReadBestScore();
}

const char* GameModes::Name(GameMode mode) { return mode == GameMode::Drop ? "drop" : "rally"; }

std::optional<GameMode> GameModes::ParseName(const std::string& name) {
  if (name == "rally") return GameMode::Rally;
  if (name == "drop") return GameMode::Drop;
  return std::nullopt;
}

// Made with the program: the keys are looked up and saved at every level's end, and first in the
// first frame.
namespace {
const std::string g_rally_progress = LevelIndex::c_SucceedLevelIndexKey, g_drop_progress = "DropSucceedLevelIndexKey";
const std::string g_rally_best = Score::cBestScoreKey, g_drop_best = "DropBestScore";
}  // namespace

const std::string& GameModes::ProgressKey() { return Current() == GameMode::Drop ? g_drop_progress : g_rally_progress; }

const std::string& GameModes::BestScoreKey() { return Current() == GameMode::Drop ? g_drop_best : g_rally_best; }

void ModeText::OnEnable() { Refresh(); }

void ModeText::Refresh() {
  engine::Text* t = Text.Get();
  if (!t) return;
  const std::string& wanted = GameModes::Current() == GameMode::Drop ? DropText : RallyText;
  if (t->text() != wanted) t->SetText(wanted);  // a label shown again keeps its text and storage
}

void ModeToggle::Toggle() {
  GameModes::Set(GameModes::Current() == GameMode::Drop ? GameMode::Rally : GameMode::Drop);
  if (ModeText* label = Label.Get()) label->Refresh();
  // Reload: the level manager picks this mode's next level.
  GameStateInfo::Singleton().Update(GameState::Restore);
}

}  // namespace morvik::essential
