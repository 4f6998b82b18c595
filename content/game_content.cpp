#include "content/game_content.h"

#include "business/ads/ads_setup.h"
#include "content/layers.h"
#include "content/sound_cues.h"
#include "content/sound_set.h"
#include "engine/core/application.h"
#include "essential/analytics.h"
#include "essential/framework.h"
#include "essential/input/slide_input.h"
#include "essential/sound_settings.h"
#include "game/prizes/score_reward.h"
#include "kit/haptics/haptics_behaviour.h"

namespace content {

void Install(engine::World& world) {
  world.SetSceneList({{kMainScene, BuildMainScene}, {kLevelScene, BuildLevelScene}});
  RegisterLayers();
  RegisterSoundSet();
  morvik::module::ScoreRewardBehaviour::InstallPoolInit();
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
