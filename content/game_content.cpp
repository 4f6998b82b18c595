#include "content/game_content.h"

#include "engine/core/application.h"
#include "essential/analytics.h"
#include "essential/framework.h"
#include "essential/input/slide_input.h"

namespace content {

void Install(engine::World& world) {
  world.SetSceneList({{kMainScene, BuildMainScene}, {kLevelScene, BuildLevelScene}});
  engine::Application::BeforeSceneLoad([] {
    morvik::essential::Framework::CreateAtLoad();
    morvik::essential::SlideInputComposite::Register();
  });
  engine::Application::AfterSceneLoad([] {
    morvik::essential::AnalyticsBehaviour::AddToFramework();
    morvik::essential::AnalyticsInitializer::InitAnalytics();
  });
}

}  // namespace content
