// Difficulty curves: a LimitRange whose window follows a progress value (by default the level
// number) through a range of progress. Owner: each curve owns its window and progress function.
#pragma once
#include <functional>

#include "essential/difficulty/limit_range.h"

namespace morvik::essential {

template <class T>
class GameDifficulty {
 public:
  GameDifficulty(float fromDifficulty, float toDifficulty, float range, std::function<T()> getSlideValue)
      : bLimitRange(fromDifficulty, toDifficulty, range), m_GetSlideValue(std::move(getSlideValue)) {}
  virtual ~GameDifficulty() = default;

  // The progress value; throws std::bad_function_call without a progress function.
  T GetSlideValue() const { return m_GetSlideValue(); }

  LimitRange bLimitRange;

 protected:
  std::function<T()> m_GetSlideValue;
};

class IntDifficulty : public GameDifficulty<int> {
 public:
  // The window travels from the interval's start at progress `from` to its end at progress `to`.
  IntDifficulty(float fromDifficulty, float toDifficulty, float range, std::function<int()> getSlideValue, int from,
                int to);

  // Interval units per progress unit; 0 when from equals to (the window then jumps from the
  // start to the end as the progress passes that value).
  float GetPositionStep(int from, int to) const;
  // Moves the window to the current progress; a failing progress function leaves it unchanged.
  void UpdateLimitRangePosition();
  // Draws after moving the window; 0 on any failure.
  float Random();
  int RandomInt();

  int From() const { return rFrom; }
  int To() const { return rTo; }
  float PositionStep() const { return mPositionStep; }

 protected:
  int rFrom, rTo;
  float mPositionStep;
};

// A curve over the current level number.
class LevelDifficulty : public IntDifficulty {
 public:
  LevelDifficulty(float fromLimit, float toLimit, float range, int fromLevel, int toLevel);
  // The level manager's current level number; throws engine::MissingReferenceError without one.
  static int GetLevelIndex();
};

// Reserved for a curve over game time; it has no behaviour.
class TimeDifficulty {};

}  // namespace morvik::essential
