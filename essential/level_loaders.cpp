/*
 * Three loaders ask LevelIndex for the next number and turn it into a level: an entry in a data
 * list, the scene with that number, or one fixed scene whatever the number. The two scene loaders
 * check the scene list once, on construction, and load no next level if the check failed.
 */
#include "essential/level_loaders.h"

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "essential/level_index.h"

namespace morvik::essential {
namespace {
const char* kMainNameError = "The name of the 0 SceneBuildIndex must be 'Main' in the BuildSettings.";
std::string FirstSceneName() {
  auto& world = engine::World::Current();
  return world.firstLoadedSceneName();
}
}  // namespace

LevelDataLoader& LevelDataLoader::Singleton() { return engine::ProcessSingleton<LevelDataLoader>(); }

// A null or empty list leaves the count at 0; a list with a null entry also fails but keeps its
// count.
bool LevelDataLoader::Validate(const std::vector<ILevelData*>* allLevelData) {
  m_LevelCount = 0;
  if (!allLevelData) {
    engine::Log::Error("AllLevelData can not be null.");
    return false;
  }
  m_LevelCount = static_cast<int>(allLevelData->size());
  if (allLevelData->empty()) {
    engine::Log::Error("At least on item in AllLevelData.");
    return false;
  }
  for (auto* d : *allLevelData)
    if (!d) {
      engine::Log::Error("Some item of AllLevelData is null.");
      return false;
    }
  return true;
}

void LevelDataLoader::Init(const std::vector<ILevelData*>* allLevelData, int minRandomLevelIndex) {
  // Copies the list, since the caller's vector may be a local, as in LevelManager. The level data
  // objects are not owned and must outlive their use here.
  m_AllLevelData = allLevelData ? *allLevelData : std::vector<ILevelData*>{};
  if (Validate(allLevelData)) LevelIndex::Singleton().Init(1, m_LevelCount, minRandomLevelIndex);
}

ILevelData* LevelDataLoader::LoadNext(int& levelIndex) {
  levelIndex = LevelIndex::Singleton().GetNextLevelIndex();
  // Levels count from 1 and entries from 0, so level 3 reads entry 2.
  return Load(levelIndex - 1);
}

ILevelData* LevelDataLoader::Load(int dataIndex) const {
  // With 4 entries, 0 to 3 are accepted; other positions give null.
  if (dataIndex >= 0 && dataIndex < static_cast<int>(m_AllLevelData.size()) && dataIndex < m_LevelCount)
    return m_AllLevelData[static_cast<size_t>(dataIndex)];
  return nullptr;
}

LevelSceneLoader::LevelSceneLoader() {
  // The tests stop at the first problem, so one error is logged at most, and m_CanUse stays false
  // unless all pass.
  m_SceneCount = engine::World::Current().sceneCount();
  if (m_SceneCount == 0)
    engine::Log::Error("Main Scene and Level Scenes must be add to BuildSettings.");
  else if (FirstSceneName() != "Main")
    engine::Log::Error(kMainNameError);
  else if (m_SceneCount == 1)
    engine::Log::Error("At least one Level Scene is required.");
  else
    m_CanUse = true;
}

LevelSceneLoader& LevelSceneLoader::Singleton() { return engine::ProcessSingleton<LevelSceneLoader>(); }

void LevelSceneLoader::Init(int minRandomLevelIndex) {
  LevelIndex::Singleton().Init(m_MinLevelIndex, m_LevelCount, minRandomLevelIndex);
}

int LevelSceneLoader::LoadNextLevelScene() {
  // Returns before asking LevelIndex, so its current level is unchanged; -1 means that no level
  // was chosen.
  if (!m_CanUse) return -1;
  int n = LevelIndex::Singleton().GetNextLevelIndex();
  Load(n);
  return n;
}

void LevelSceneLoader::Load(int levelIndex) {
  // The level number serves directly as the scene index, because the main scene takes index 0. The
  // default limits, 1 and 0, accept nothing until LevelManager sets them.
  if (levelIndex >= m_MinLevelIndex && levelIndex <= m_MaxLevelIndex) engine::World::Current().LoadScene(levelIndex);
}

ProceduralLevelLoader::ProceduralLevelLoader() {
  // Exactly two scenes are accepted: the main one and the level scene at c_LevelIndex.
  m_SceneCount = engine::World::Current().sceneCount();
  if (m_SceneCount == 0)
    engine::Log::Error("Main Scene and Level_1 Scene must be add to BuildSettings.");
  else if (FirstSceneName() != "Main")
    engine::Log::Error(kMainNameError);
  else if (m_SceneCount != 2)
    engine::Log::Error("Can only contain 2 levels.");
  else
    m_CanUse = true;
}

ProceduralLevelLoader& ProceduralLevelLoader::Singleton() { return engine::ProcessSingleton<ProceduralLevelLoader>(); }

void ProceduralLevelLoader::Init(int levelCount, int minRandomLevelIndex) {
  LevelIndex::Singleton().Init(1, levelCount, minRandomLevelIndex);
}

int ProceduralLevelLoader::LoadNextLevelScene() {
  if (!m_CanUse) return -1;
  int n = LevelIndex::Singleton().GetNextLevelIndex();
  // The same scene is loaded for each number; the number reaches the caller through the return
  // value.
  Load();
  return n;
}

void ProceduralLevelLoader::Load() { engine::World::Current().LoadScene(c_LevelIndex); }

}  // namespace morvik::essential
