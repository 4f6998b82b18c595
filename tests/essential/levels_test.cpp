// Level numbering, persisted progress and the loaders' scene-list checks.
#include "essential/level_index.h"
#include "essential/level_manager.h"
#include "spine_fixture.h"

using namespace morvik::essential;
using spine_test::SpineFixture;

namespace {
// BootWith builds a world whose scene 0 creates the manager and whose other scenes only append
// their build index to `loaded`, so a test can tell the level number the manager reports from the
// scene that was really loaded. `manager` is filled in by the callback of scene 0 and is null
// until BootWith has run.
struct LevelsTest : SpineFixture {
  LevelManager* manager = nullptr;
  std::vector<int> loaded;  // scene build indices loaded, in order
  auto& info() { return GameStateInfo::Singleton(); }

  // Mode and random minimum are set on the manager inside the scene callback, ahead of the
  // Frames(1) below, so its first frame already finds them in place.
  void BootWith(LevelMode mode, int levelScenes = 1, int minRandom = 1, std::string first = "Main") {
    std::vector<engine::SceneDefinition> list;
    list.push_back({first, [this, mode, minRandom](engine::Scene& s) {
                      manager = s.CreateRoot("LevelManager")->AddComponent<LevelManager>();
                      manager->_LevelMode = mode;
                      manager->MinRandomLevelIndex = minRandom;
                    }});
    // Counting starts at 1 because the scene named by `first` takes build index 0; levelScenes =
    // 10 gives level scenes with build indices 1 to 10.
    for (int i = 1; i <= levelScenes; ++i)
      list.push_back({"Level_" + std::to_string(i), [this, i](engine::Scene&) { loaded.push_back(i); }});
    world.SetSceneList(std::move(list));
    world.Boot(0);
    Frames(1);  // the manager's first frame
  }
  // The index is read after one more frame, so that whatever the state change sets off has had a
  // frame to take effect.
  int Announce(GameState s) {
    info().Update(s);
    Frames(1);
    return manager->LevelIndex();
  }
  // Plays one level: choose, then win or lose.
  int Round(GameState start, bool win) {
    // The number is taken before the win or loss is announced, so the result is the level just
    // played and not the one that follows.
    int n = Announce(start);
    info().Update(win ? GameState::Win : GameState::Lose);
    return n;
  }
};
}  // namespace

TEST_F(LevelsTest, ProceduralFirstLaunchThenProgressOnWinAndRepeatOnLoss) {
  BootWith(LevelMode::Procedural);
  // The fallback of -5 tells a stored 0 from a missing key: reading 0 proves that the first launch
  // wrote it.
  EXPECT_EQ(engine::Prefs::GetInt("SucceedLevelIndexKey", -5), 0);
  EXPECT_EQ(Round(GameState::Restart, true), 1);
  EXPECT_EQ(engine::Prefs::GetInt("SucceedLevelIndexKey"), 1);
  // The win stored 1, so this round plays level 2; losing it leaves 1 in the prefs and the Restore
  // round comes out as level 2 again.
  EXPECT_EQ(Round(GameState::Restart, false), 2);
  EXPECT_EQ(Round(GameState::Restore, false), 2) << "a loss repeats the level";
  EXPECT_EQ(engine::Prefs::GetInt("SucceedLevelIndexKey"), 1);
  // In procedural mode the level number goes 1, 2, 2 while the one level scene, build index 1, is
  // loaded each time.
  EXPECT_EQ(loaded, (std::vector<int>{1, 1, 1}));
}

TEST_F(LevelsTest, SecondLaunchWritesNoFirstLaunchValue) {
  engine::Prefs::SetInt("SucceedLevelIndexKey", 4);
  int writes = 0;
  // The listener is installed after the seed value is written, so only writes made during the boot
  // are counted.
  engine::Prefs::SetWriteListener([&](const std::string&, int) { ++writes; });
  BootWith(LevelMode::Procedural);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(Announce(GameState::Restart), 5);
}

TEST_F(LevelsTest, SceneModeDrawsRandomLevelsOnceAllAreCompleted) {
  // A stored 10 with ten level scenes means that nothing new is left, so each round draws from 3
  // to 10.
  engine::Prefs::SetInt("SucceedLevelIndexKey", 10);
  BootWith(LevelMode::Scene, 10, 3);
  for (int i = 0; i < 40; ++i) {
    int n = Round(i % 2 ? GameState::Restart : GameState::Restore, true);
    EXPECT_GE(n, 3);
    EXPECT_LE(n, 10);
  }
  // Winning a drawn level, say 5, must neither lower the stored 10 nor push it to 11.
  EXPECT_EQ(engine::Prefs::GetInt("SucceedLevelIndexKey"), 10);
}

TEST_F(LevelsTest, RandomDrawBoundsClampToTheLevelRange) {
  struct Case {
    // A minimum of 99 lies above the last level and clamps to 4, so only 4 can be drawn; a minimum
    // of 0 clamps up to level 1, which gives 1 to 4.
    int minRandom, lo, hi;
  } cases[] = {{99, 4, 4}, {0, 1, 4}};
  for (auto c : cases) {
    engine::Prefs::SetInt("SucceedLevelIndexKey", 4);
    // Here the index is driven without a manager; the stored 4 equals the last level, so
    // GetNextLevelIndex is in its random branch from the first call.
    LevelIndex::Singleton().Init(1, 4, c.minRandom);
    for (int i = 0; i < 30; ++i) {
      int n = LevelIndex::Singleton().GetNextLevelIndex();
      EXPECT_GE(n, c.lo);
      EXPECT_LE(n, c.hi);
    }
  }
}

TEST_F(LevelsTest, StoredProgressAboveTheLastLevelCountsAsAllCompleted) {
  engine::Prefs::SetInt("SucceedLevelIndexKey", 25);
  BootWith(LevelMode::Scene, 10);
  int n = Announce(GameState::Restart);
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 10);
  EXPECT_FALSE(loaded.empty()) << "a level is loaded instead of nothing";
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "above the last level"));
}

TEST_F(LevelsTest, NoLevelModeAlwaysPlaysLevelOne) {
  BootWith(LevelMode::NoLevel);
  EXPECT_EQ(Round(GameState::Restart, true), 1);
  // The win is stored as usual, yet the next round is 1 again, where procedural mode would go on
  // to 2.
  EXPECT_EQ(engine::Prefs::GetInt("SucceedLevelIndexKey"), 1);
  EXPECT_EQ(Round(GameState::Restart, true), 1);
}

// Each case gets its own world, because the scene list is checked as the manager starts. `scenes`
// counts the entries after scene 0, so the "Main" case with 2 has three scenes in all.
TEST(LevelLoaders, InvalidSceneListsAreReportedAndLoadNothing) {
  struct Case {
    LevelMode mode;
    int scenes;
    const char* first;
    const char* message;
  } cases[] = {
      {LevelMode::Procedural, 1, "Start", "The name of the 0 SceneBuildIndex must be 'Main' in the BuildSettings."},
      {LevelMode::Procedural, 2, "Main", "Can only contain 2 levels."},
      {LevelMode::Scene, 0, "Main", "At least one Level Scene is required."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.message);
    engine::World world;
    // Clearing the log per case keeps a message left by an earlier case from satisfying the check
    // below.
    engine::Log::Clear();
    int loads = 0;
    LevelManager* manager = nullptr;
    std::vector<engine::SceneDefinition> list{{c.first, [&](engine::Scene& s) {
                                                 manager = s.CreateRoot("m")->AddComponent<LevelManager>();
                                                 manager->_LevelMode = c.mode;
                                               }}};
    for (int i = 0; i < c.scenes; ++i) list.push_back({"L", [&](engine::Scene&) { ++loads; }});
    world.SetSceneList(list);
    world.Boot(0);
    world.Step(1 / 60.f);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, c.message));
    GameStateInfo::Singleton().Update(GameState::Restart);
    world.Step(1 / 60.f);
    // Even after Restart is announced no level is chosen: the index stays at -1 and no level scene
    // runs.
    EXPECT_EQ(manager->LevelIndex(), -1);
    EXPECT_EQ(loads, 0);
  }
}

TEST_F(LevelsTest, SecondManagerIsReportedButKept) {
  BootWith(LevelMode::Procedural);
  auto* second = world.CreateNode("x")->AddComponent<LevelManager>();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "LevelManager is a Singleton Component."));
  // The extra frame gives a deferred destruction time to happen, so the live reference afterwards
  // shows that the second component really is kept.
  Frames(1);
  EXPECT_TRUE(engine::Ref<LevelManager>(second));
  EXPECT_EQ(LevelManager::Singleton(), manager);
}
