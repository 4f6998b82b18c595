/*
 * Copies the parsed options into the player's configuration and adds the game's fixed names and
 * its sound switch.
 */
#include "app/player_setup.h"

#include "essential/sound_settings.h"

namespace app {

// Call it before setting player-specific fields: the web build replaces headless and prefs_path
// afterwards, and a later call would overwrite them.
void FillPlayerConfig(const Options& o, engine::player::PlayerConfig& config) {
  config.headless = o.headless;
  config.seconds = o.seconds;
  config.seed = o.seed;
  config.app_name = "rallyroad";
  config.restart_button = "RestartButton";  // the end screen's button (content/main_scene.cpp)
  config.stop_reason = "levels";            // --levels: the quit event's reason
  config.prefs_path = o.prefs;
  config.trace_path = o.trace;
  config.audio_out = o.audio_out;
  config.toggle_sound = [] { morvik::essential::SoundSettings::ToggleSound(); };
  config.screen_width = o.screen_width;
  config.screen_height = o.screen_height;
  config.stats_path = o.stats;
}

}  // namespace app
