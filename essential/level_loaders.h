// The four ways of providing levels: a list of level data, one scene per level, one procedural
// level scene (or a single unnumbered level). Owner: process-wide, created on first access.
#pragma once
#include <vector>

namespace morvik::essential {

class ILevelData {
 public:
  virtual ~ILevelData() = default;
};

class ILevelDataContainer {
 public:
  virtual ~ILevelDataContainer() = default;
  virtual std::vector<ILevelData*> GetAllLevelData() = 0;
};

class LevelDataLoader {
 public:
  static LevelDataLoader& Singleton();
  // `allLevelData` null means "missing".
  void Init(const std::vector<ILevelData*>* allLevelData, int minRandomLevelIndex);
  ILevelData* LoadNext(int& levelIndex);
  ILevelData* Load(int dataIndex) const;
  int LevelCount() const { return m_LevelCount; }

 private:
  bool Validate(const std::vector<ILevelData*>* allLevelData);
  std::vector<ILevelData*> m_AllLevelData;
  int m_LevelCount = 0;
};

class LevelSceneLoader {
 public:
  LevelSceneLoader();  // validates the scene list
  static LevelSceneLoader& Singleton();
  void Init(int minRandomLevelIndex);
  int LoadNextLevelScene();
  void Load(int levelIndex);

  bool m_CanUse = false;
  int m_SceneCount = 0;
  int m_MinLevelIndex = 1;
  int m_LevelCount = 0;
  int m_MaxLevelIndex = 0;
};

class ProceduralLevelLoader {
 public:
  ProceduralLevelLoader();  // validates the scene list
  static ProceduralLevelLoader& Singleton();
  static constexpr int c_LevelIndex = 1;
  void Init(int levelCount, int minRandomLevelIndex);
  int LoadNextLevelScene();
  void Load();

  bool m_CanUse = false;
  int m_SceneCount = 0;
  int m_LevelCount = 0;
};

}  // namespace morvik::essential
