// The haptics component on the framework node: selection on Ready, success on Win, failure on
// Lose, installed once by the start-up hook.
#include "essential/framework.h"
#include "kit/haptics/haptics_behaviour.h"
#include "rally_fixture.h"

using namespace rally_test;
using morvik::kit::HapticsBehaviour;

// Feeds game states straight into GameStateInfo and reads the presets back from the haptic trace,
// so no level is needed and an empty scene will do. Four states give three presets because Playing
// has none.
TEST_F(RallyFixture, HapticsComponentPlaysThePresetsOfTheMainStates) {
  world.SetSceneList({{"Main", [](engine::Scene&) {}}});
  world.Boot(0);
  HapticsBehaviour::AddToFramework();
  HapticsBehaviour::AddToFramework();  // once only
  auto* framework = morvik::essential::Framework::Singleton();
  EXPECT_EQ(framework->node().GetComponents<HapticsBehaviour>().size(), 1u);
  EXPECT_EQ(HapticsBehaviour::Instance(), framework->node().GetComponent<HapticsBehaviour>());

  for (GameState s : {GameState::Ready, GameState::Playing, GameState::Win, GameState::Lose})
    GameStateInfo::Singleton().Update(s);
  std::vector<std::string> presets;
  for (auto& h : TraceOf("haptic")) presets.push_back(h["preset"]);
  EXPECT_EQ(presets, (std::vector<std::string>{"Selection", "Success", "Failure"}));

  // Destruction takes effect at the end of the frame, so one frame must pass before Instance reads
  // as null and the next state proves that nobody listens any more.
  engine::World::Current().Destroy(HapticsBehaviour::Instance());
  Frames(1);
  EXPECT_EQ(HapticsBehaviour::Instance(), nullptr);
  GameStateInfo::Singleton().Update(GameState::Ready);
  EXPECT_EQ(TraceOf("haptic").size(), 3u) << "unsubscribed when destroyed";
}
