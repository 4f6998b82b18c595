// The way to play: the rally along the road, or the falling ball through the planks. The choice
// is kept in the settings ("GameMode": 0 rally, 1 drop) and each mode keeps its own progress and
// best score. Owner: process-wide state in the prefs store; ModeText and ModeToggle are components
// on their nodes and keep only handles.
#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/text.h"

namespace morvik::essential {

enum class GameMode : int { Rally = 0, Drop = 1 };

class GameModes {
 public:
  static constexpr const char* cGameModeKey = "GameMode";

  // The stored mode; a value that names no mode reads as the rally.
  static GameMode Current();
  // Stores `mode` (only when it changes) and reads that mode's best score.
  static void Set(GameMode mode);
  // "rally" or "drop"; ParseName is the reverse (nothing for any other text).
  static const char* Name(GameMode mode);
  static std::optional<GameMode> ParseName(const std::string& name);

  // The settings keys of the current mode's progress and best score. The rally keeps the keys it
  // always had, so stored files still read the same.
  static const std::string& ProgressKey();
  static const std::string& BestScoreKey();
};

// A label that shows one text per mode, refreshed whenever it is shown.
class ModeText : public engine::Component {
 public:
  engine::Ref<engine::Text> Text;  // set by the scene
  std::string RallyText, DropText;

  void OnEnable() override;
  void Refresh();
};

// The mode control: a click switches to the other mode and loads that mode's level.
class ModeToggle : public engine::Component {
 public:
  engine::Ref<morvik::essential::ModeText> Label;  // refreshed after the switch

  void Toggle();
};

}  // namespace morvik::essential
