/*
 * Connects the game's state events to the level loader that _LevelMode selects. Start prepares
 * that loader and then subscribes to Restart, Restore and Win. Restart, Restore and LoadLevel all
 * end in LoadNext, which asks the loader for a level and keeps the resulting index and data here.
 * A win is saved through the shared LevelIndex object, which works from its own record of the
 * current pick rather than from m_LevelIndex.
 */
#include "essential/level_manager.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"
#include "essential/game_state.h"
#include "essential/level_index.h"

namespace morvik::essential {
namespace {
// The flag is separate from the handle because an empty handle could mean either that no manager
// was made yet or that the first one is gone. Testing the handle alone would let a later manager
// take the first one's place.
struct ManagerRegistry {
  engine::Ref<LevelManager> first;  // never replaced; reads empty once that manager is gone
  bool any_created = false;
};
ManagerRegistry& Registry() { return engine::ProcessSingleton<ManagerRegistry>(); }
}  // namespace

LevelManager* LevelManager::Singleton() { return Registry().first.Get(); }

void LevelManager::Awake() {
  auto& reg = Registry();
  if (!reg.any_created) {
    reg.first = this;
    reg.any_created = true;
  } else {
    engine::Log::Error(TypeName() + " is a Singleton Component.");
  }
  node().MarkPersistent();
}

void LevelManager::Start() { Init(); }

void LevelManager::Init() {
  InitLoader();
  auto& obs = GameStateObservable::Singleton();
  Listen(obs.Restart, &LevelManager::OnRestart);
  Listen(obs.Restore, &LevelManager::OnRestore);
  Listen(obs.Win, &LevelManager::OnWin);
}

void LevelManager::InitLoader() {
  switch (_LevelMode) {
    case LevelMode::LevelData: {
      // A cross-cast from the component to an interface it may also implement. It gives null both
      // for an empty reference and for a component without that interface.
      auto* container = dynamic_cast<ILevelDataContainer*>(LevelDataContainer.Get());
      if (!container) {
        engine::Log::Error("The LevelDataContainer must be inherited from the ILevelDataContainer interface.");
        return;
      }
      auto data = container->GetAllLevelData();
      LevelDataLoader::Singleton().Init(&data, MinRandomLevelIndex);
      break;
    }
    case LevelMode::Scene: {
      auto& loader = LevelSceneLoader::Singleton();
      if (loader.m_CanUse) {
        loader.m_MinLevelIndex = 1;
        // One scene of the list is not counted as a level: 6 scenes give levels 1 to 5.
        loader.m_LevelCount = loader.m_SceneCount - 1;
        loader.m_MaxLevelIndex = loader.m_SceneCount - 1;
        // Names the class even though this manager has a LevelIndex() method, because lookup
        // before :: ignores functions.
        LevelIndex::Singleton().Init(1, loader.m_SceneCount - 1, MinRandomLevelIndex);
      }
      break;
    }
    case LevelMode::Procedural:
    case LevelMode::NoLevel: {
      auto& loader = ProceduralLevelLoader::Singleton();
      // Procedural levels run as far as an int can count, while NoLevel is a single level. The
      // count is set even when the loader cannot be used.
      loader.m_LevelCount = _LevelMode == LevelMode::Procedural ? 2147483647 : 1;
      if (loader.m_CanUse) loader.Init(loader.m_LevelCount, MinRandomLevelIndex);
      break;
    }
    case LevelMode::None:
      break;
  }
}

void LevelManager::ResetProperties() {
  m_LevelData = nullptr;
  m_LevelIndex = -1;
}

void LevelManager::LoadNext() {
  // Clearing first keeps the previous level from showing through in modes that fill only part of
  // the result: Scene leaves the data null, and None leaves the index at -1 too.
  ResetProperties();
  switch (_LevelMode) {
    case LevelMode::LevelData:
      m_LevelData = LevelDataLoader::Singleton().LoadNext(m_LevelIndex);
      break;
    case LevelMode::Scene:
      m_LevelIndex = LevelSceneLoader::Singleton().LoadNextLevelScene();
      break;
    case LevelMode::Procedural:
    case LevelMode::NoLevel:
      m_LevelIndex = ProceduralLevelLoader::Singleton().LoadNextLevelScene();
      break;
    case LevelMode::None:
      break;
  }
  if (engine::Trace::Enabled()) engine::Trace::Emit("level", {{"index", m_LevelIndex}});
}

void LevelManager::LoadLevel() { LoadNext(); }
void LevelManager::OnRestart() { LoadNext(); }
void LevelManager::OnRestore() { LoadNext(); }

void LevelManager::OnWin() {
  // In None mode LoadNext picks no level, so a win has no progress to record.
  if (_LevelMode != LevelMode::None) LevelIndex::Singleton().SaveLevelIndexOnLevelSuccessed();
}

}  // namespace morvik::essential
