// Level numbering and the persisted progress ("SucceedLevelIndexKey": highest level completed;
// each game mode keeps its own, see game_mode.h).
// Owner: process-wide, created on first access; the progress lives in the prefs store.
#pragma once
#include <string>

namespace morvik::essential {

class LevelIndex {
 public:
  static LevelIndex& Singleton();
  static constexpr const char* c_SucceedLevelIndexKey = "SucceedLevelIndexKey";

  void Init(int minLevelIndex, int levelCount, int minRandomLevelIndex);
  int GetNextLevelIndex();
  void SaveLevelIndexOnLevelSuccessed();
  bool IsFirstLaunch() const;
  bool IsAllLevelsSuccessed();
  int GetRandomLevelIndex() const;
  int GetOrderlyLevelIndex() const;

  int MinLevelIndex() const { return m_MinLevelIndex; }
  int MaxLevelIndex() const { return m_MaxLevelIndex; }
  int CurrentLevelIndex() const { return m_CurrentLevelIndex; }
  int SucceedLevelIndexValue() const { return m_SucceedLevelIndexValue; }

 private:
  int m_MinLevelIndex = 1;
  int m_MaxLevelIndex = 1;
  int m_MinRandomLevelIndex = 1;
  int m_CurrentLevelIndex = 0;
  int m_SucceedLevelIndexValue = 0;
};

}  // namespace morvik::essential
