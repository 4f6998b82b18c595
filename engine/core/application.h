// Application-level requests and notices: quit, pause/focus notifications, start-up hooks.
// Owner: process-wide flags; the player reads them.
#pragma once
#include <functional>
#include <string>

namespace engine {

class Application {
 public:
  static void Quit();  // the run ends after the current frame
  static bool QuitRequested();
  static bool isQuitting();
  static std::string version();
  static bool isHeadless();
  static void SetHeadless(bool headless);
  static void Reset();

  // Start-up hooks, run once: before the first scene loads and after it has loaded.
  static void BeforeSceneLoad(std::function<void()> hook);
  static void AfterSceneLoad(std::function<void()> hook);

 private:
  friend class World;
};

}  // namespace engine
