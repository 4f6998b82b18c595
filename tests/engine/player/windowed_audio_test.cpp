// The windowed player's sound: the M key switches sound, and the audio device is opened for the
// run and closed after it. A real window on SDL's offscreen video driver and its dummy audio
// driver; skipped where no window can be opened.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/player/windowed_player.h"

namespace {
struct WindowedAudio : ::testing::Test {
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the GL driver keeps a few bytes it never frees; not ours to find
#endif
  }
  void TearDown() override {
    engine::Statics::ResetAll();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
};
}  // namespace

TEST_F(WindowedAudio, TheMKeySwitchesSoundAndTheDeviceClosesWithTheRun) {
  engine::player::PlayerConfig config;
  config.headless = false;
  config.screen_width = 270;
  config.screen_height = 480;
  config.max_frames = 8;
  int toggles = 0;
  config.toggle_sound = [&] { ++toggles; };
  int frame = 0;
  config.each_frame = [&] {
    if (++frame != 3) return;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_m;
    key.key.keysym.scancode = SDL_SCANCODE_M;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
  };
  engine::player::WindowedPlayer window;
  engine::player::WindowConfig wc;
  wc.vsync = false;
  std::string why;
  if (!window.Open(config, wc, &why)) GTEST_SKIP() << why;
  engine::World world;
  world.SetSceneList({{"Main", [](engine::Scene&) {}}});
  engine::Audio::Register(engine::AudioClip::Mono("beep", std::vector<float>(480000, 0.5f)));
  engine::Audio::PlayOneShot("beep");
  EXPECT_EQ(window.Run(world, config), 0);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Audio: playing on SDL's 'dummy' driver."));
  EXPECT_EQ(toggles, 1) << "one press of M, one switch";
  EXPECT_EQ(engine::Audio::sink().name(), "null") << "the device is closed when the run ends";
}
