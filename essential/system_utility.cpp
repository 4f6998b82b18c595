/*
 * Pauses and resumes the game by setting the engine and tween time scales to 0 and later restoring
 * the saved values. Pauses nest: process-wide counts track how many are in force, and only the
 * first and last of them touch the scales.
 */
#include "essential/system_utility.h"

#include "engine/core/failure.h"

#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"

namespace morvik::essential {
namespace {
struct PauseState {
  bool sOnlyPauseEngine = false;
  bool s_IsPaused = false;
  float s_TimeScale = 1;
  float s_TweenTimeScale = 1;
  int engine_pauses = 0;  // pauses in force
  int tween_pauses = 0;   // of which also stop tweens
};
PauseState& S() { return engine::ProcessSingleton<PauseState>(); }
// Optional replacements for the engine's tween time scale; an empty function falls back to the
// engine's own.
struct TweenAccess {
  std::function<float()> get;
  std::function<void(float)> set;
};
TweenAccess& Access() {
  static TweenAccess a;
  return a;
}
}  // namespace

float SystemUtility::TweenTimeScale() {
  return Access().get ? Access().get() : engine::tween::Tweens::TimeScale();
}
void SystemUtility::SetTweenTimeScale(float scale) {
  if (Access().set)
    Access().set(scale);
  else
    engine::tween::Tweens::SetTimeScale(scale);
}
void SystemUtility::SetTweenTimeScaleAccess(std::function<float()> get, std::function<void(float)> set) {
  Access().get = std::move(get);
  Access().set = std::move(set);
}

void SystemUtility::PauseGame(bool onlyEngine) {
  auto& s = S();
  // Pausing and resuming swallow every failure: a caller never sees one.
  engine::Guard(engine::reporters::Silently{}, [&] {
    // Only the first pause saves the scale; a nested one would read 0 and save that, leaving time
    // stopped after the last resume.
    if (s.engine_pauses == 0) {
      s.sOnlyPauseEngine = onlyEngine;
      s.s_TimeScale = engine::Time::timeScale();
      engine::Time::setTimeScale(0);
    }
    ++s.engine_pauses;
    if (!onlyEngine) {
      if (s.tween_pauses == 0) {
        s.s_TweenTimeScale = TweenTimeScale();
        SetTweenTimeScale(0);
      }
      ++s.tween_pauses;
      s.sOnlyPauseEngine = false;
    }
    s.s_IsPaused = true;
  });
}

void SystemUtility::ResumeGame() {
  auto& s = S();
  // Ignores a resume without a pause, which would otherwise take the count below zero.
  if (!s.s_IsPaused) return;
  engine::Guard(engine::reporters::Silently{}, [&] {
    --s.engine_pauses;
    // A resume does not say which kind of pause it ends, so the tween count drops only when it
    // exceeds the engine count. After one full and one engine-only pause the counts are 2 and 1:
    // the first resume gives 1 and 1 with tweens still stopped, the second gives 0 and 0 and
    // restores both scales.
    if (s.tween_pauses > s.engine_pauses) {
      s.tween_pauses = s.engine_pauses;
      if (s.tween_pauses == 0) SetTweenTimeScale(s.s_TweenTimeScale);
    }
    if (s.engine_pauses == 0) {
      engine::Time::setTimeScale(s.s_TimeScale);
      s.s_IsPaused = false;
      s.sOnlyPauseEngine = false;
    }
  });
}

bool SystemUtility::IsPaused() { return S().s_IsPaused; }

}  // namespace morvik::essential
