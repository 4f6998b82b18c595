#include "content/game_content.h"

#include "business/ads/ads_setup.h"
#include "content/layers.h"
#include "content/palette.h"
#include "content/sound_cues.h"
#include "content/sound_set.h"
#include "engine/core/application.h"
#include "engine/input/input_action.h"
#include "essential/analytics.h"
#include "essential/framework.h"
#include "essential/input/slide_controls.h"
#include "essential/input/slide_input.h"
#include "essential/input/tap_controls.h"
#include "essential/sound_settings.h"
#include "game/prizes/score_reward.h"
#include "kit/haptics/haptics_behaviour.h"

namespace content {

void Install(engine::World& world) {
  world.SetSceneList({{kMainScene, BuildMainScene}, {kLevelScene, BuildLevelScene}});
  // What every level is built with and lives as long as the game, made before the first frame
  // rather than in the first level's build: the shared meshes and the parsed input definitions.
  Palette::PrepareMeshes();
  engine::input::InputActionAsset::KeepDefinition(morvik::essential::TapControls::cDefinition);
  engine::input::InputActionAsset::KeepDefinition(morvik::essential::SlideControls::cDefinition);
  RegisterLayers();
  RegisterSoundSet();
  engine::Application::BeforeSceneLoad([] {
    morvik::essential::Framework::CreateAtLoad();
    morvik::essential::SlideInputComposite::Register();
  });
  engine::Application::AfterSceneLoad([] {
    morvik::essential::AnalyticsBehaviour::AddToFramework();
    morvik::kit::HapticsBehaviour::AddToFramework();
    morvik::essential::SoundSettings::Apply();
    SoundCues::AddToFramework();
    morvik::essential::AnalyticsInitializer::InitAnalytics();
  });
  morvik::business::ads::RegisterStartup();
}

}  // namespace content
