// What every player (headless, windowed, web) takes from the command line, in one place.
// Owner: fills a caller's PlayerConfig and keeps nothing; each player's own hooks are set by its
// main afterwards.
#pragma once
#include "app/options.h"
#include "engine/player/headless_player.h"

namespace app {

// The application's identity and the flags all players share; prefs_path is the flag's value,
// which a player that keeps its settings elsewhere overrides.
void FillPlayerConfig(const Options& o, engine::player::PlayerConfig& config);

}  // namespace app
