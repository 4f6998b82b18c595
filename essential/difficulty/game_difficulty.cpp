#include "essential/difficulty/game_difficulty.h"

#include "engine/core/failure.h"
#include "engine/core/object.h"
#include "essential/level_manager.h"

namespace morvik::essential {

IntDifficulty::IntDifficulty(float fromDifficulty, float toDifficulty, float range, std::function<int()> getSlideValue,
                             int from, int to)
    : GameDifficulty<int>(fromDifficulty, toDifficulty, range, std::move(getSlideValue)), rFrom(from), rTo(to) {
  mPositionStep = GetPositionStep(from, to);
}

float IntDifficulty::GetPositionStep(int from, int to) const {
  // Equal ends would divide by zero and turn every later window into NaN.
  if (from == to) return 0;
  return (bLimitRange.ToLimit() - bLimitRange.FromLimit()) / (static_cast<float>(to) - static_cast<float>(from));
}

void IntDifficulty::UpdateLimitRangePosition() {
  // No progress to follow: keep the window where it is.
  engine::Guard(engine::reporters::Silently{}, [&] {
    int d = GetSlideValue();
    const LimitRange& r = bLimitRange;
    float halfTravel = 0.5f * r.RangeSigh() * r.Range();
    float p;
    if (d < rFrom) {
      p = r.FromLimit() + halfTravel;
    } else if (d <= rTo) {
      p = r.FromLimit() + static_cast<float>(d - rFrom) * mPositionStep + halfTravel;
    } else {
      p = r.ToLimit() - halfTravel;
    }
    bLimitRange.Slide(p);
  });
}

// A difficulty whose limits cannot be placed answers 0 without a word: its callers want a value,
// not a failure.
float IntDifficulty::Random() {
  float value = 0;
  engine::Guard(engine::reporters::Silently{}, [&] {
    UpdateLimitRangePosition();
    value = bLimitRange.Random();
  });
  return value;
}

int IntDifficulty::RandomInt() {
  int value = 0;
  engine::Guard(engine::reporters::Silently{}, [&] {
    UpdateLimitRangePosition();
    value = bLimitRange.RandomInt();
  });
  return value;
}

LevelDifficulty::LevelDifficulty(float fromLimit, float toLimit, float range, int fromLevel, int toLevel)
    : IntDifficulty(fromLimit, toLimit, range, &LevelDifficulty::GetLevelIndex, fromLevel, toLevel) {}

int LevelDifficulty::GetLevelIndex() {
  auto* manager = essential::LevelManager::Singleton();
  // During a draw this ends in UpdateLimitRangePosition's catch, so the number still comes from
  // the window's last position.
  if (!manager) throw engine::MissingReferenceError("No LevelManager to read the level number from.");
  return manager->LevelIndex();
}

}  // namespace morvik::essential
