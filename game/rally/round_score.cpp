/*
 * Works on the process-wide earned score and turns it into a percentage at the round's end.
 */
#include "game/rally/round_score.h"

#include <cmath>

#include "essential/score.h"

namespace morvik::game {

void RoundScore::Book(int32_t points) {
  auto& score = essential::Score::Singleton();
  score.SetValue(score.Value() + points);
}

void RoundScore::Multiply(int32_t factor) {
  auto& score = essential::Score::Singleton();
  score.SetValue(score.Value() * factor);
}

void RoundScore::Reset() {
  m_OnRoad = 0;
  m_OnPlatform = 0;
}

void RoundScore::Close() {
  auto& score = essential::Score::Singleton();
  // Raw is read before SetValue overwrites it; a second Close would take the percentage as raw.
  m_Raw = score.Value();
  score.SetValue(ToPercent(m_Raw, m_OnRoad + m_OnPlatform));
}

int32_t RoundScore::ToPercent(int32_t raw, int32_t total) {
  if (total == 0) return 0;
  // 1 of 8 is 12.5 and gives 12; 3 of 8 is 37.5 and gives 38.
  const float ratio = static_cast<float>(raw) / static_cast<float>(total) * 100.0f;
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(ratio)));
}

}  // namespace morvik::game
