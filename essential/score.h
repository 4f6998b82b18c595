// The current level's score and the best score ever reached ("BestScore" in the prefs store; each
// game mode keeps its own, see game_mode.h),
// with the text displays that show them. Owner: process-wide, created on first access; displays
// are scene components held by handle (a display that is gone is skipped).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/event/signal.h"
#include "engine/render/text.h"
#include "essential/game_state.h"

namespace morvik::essential {

class Score {
 public:
  // The labels that show a score; from the pool, as labels are added in a level's first frames.
  using Texts = std::vector<engine::Ref<engine::Text>, engine::pool::Allocator<engine::Ref<engine::Text>>>;
  Score();
  static Score& Singleton();
  static constexpr const char* cBestScoreKey = "BestScore";

  int32_t Value() const { return m_Value; }
  void SetValue(int32_t v);
  int32_t Best() const { return m_Best; }
  void SetBest(int32_t b);
  bool IsNewBest = false;

  void AddScoreText(engine::Text* text);
  void AddBestScoreText(engine::Text* text);
  void UpdateScoreText();
  void UpdateBestScoreText();
  void ReadBestScore();
  void WriteBestScore();

 private:
  void OnReady();
  void OnStateUpdated(GameState state);
  void Changed();
  int32_t m_Value = 0;
  int32_t m_Best = 0;
  Texts m_ScoreTexts;
  engine::Connections m_Connections;  // released with the score
  Texts mBestScoreTexts;
};

}  // namespace morvik::essential
