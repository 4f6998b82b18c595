// Pause and resume of game time: the engine's time scale and, optionally, the tweening
// library's global time scale. Owner: static state only.
//
// Pauses nest: each PauseGame is paired with one ResumeGame by its caller, and after the last
// resume both time scales are back to their values before the first pause. A full pause (tweens
// too) that arrives while an engine-only pause holds also stops the tweens.
#pragma once
#include <functional>

namespace morvik::essential {

class SystemUtility {
 public:
  static void PauseGame(bool onlyEngine);
  static void ResumeGame();
  static bool IsPaused();

  // The tweening library's global time scale (the tween module's, unless other accessors are set).
  static float TweenTimeScale();
  static void SetTweenTimeScale(float scale);
  static void SetTweenTimeScaleAccess(std::function<float()> get, std::function<void(float)> set);
};

}  // namespace morvik::essential
