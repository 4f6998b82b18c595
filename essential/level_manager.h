// The level manager: picks the next level number at Restart/Restore, loads the level and stores
// progress on Win. Owner: one component in the start scene (its node persists); Singleton() is
// the first manager created and is never cleared.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "essential/level_loaders.h"

namespace morvik::essential {

enum class LevelMode : int32_t { None = 0, LevelData = 1, Scene = 2, Procedural = 3, NoLevel = 4 };

class LevelManager : public engine::Component {
 public:
  static LevelManager* Singleton();

  // Scene settings.
  LevelMode _LevelMode = LevelMode::None;
  engine::Ref<engine::Component> LevelDataContainer;  // must implement ILevelDataContainer
  int MinRandomLevelIndex = 1;

  LevelMode GetLevelMode() const { return _LevelMode; }
  void SetLevelMode(LevelMode mode) { _LevelMode = mode; }
  int LevelIndex() const { return m_LevelIndex; }
  ILevelData* LevelData() const { return m_LevelData; }

  void Awake() override;
  void Start() override;

  void LoadLevel();
  void Init();
  void ResetProperties();

 private:
  void InitLoader();
  void LoadNext();
  void OnRestart();
  void OnRestore();
  void OnWin();

  int m_LevelIndex = -1;
  ILevelData* m_LevelData = nullptr;
};

}  // namespace morvik::essential
