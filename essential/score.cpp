#include "essential/score.h"

#include <algorithm>

#include "engine/core/failure.h"
#include "engine/core/prefs.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"
#include "essential/game_mode.h"
#include "essential/game_state.h"

namespace morvik::essential {
namespace {
using engine::reporters::Silently;

// A display that is gone ends the refresh; the score itself is unaffected.
void Refresh(Score::Texts& texts, int32_t value) {
  engine::Guard(Silently{}, [&] {
    for (auto& t : texts) t->SetText(std::to_string(value));
  });
}
void Add(Score::Texts& texts, engine::Text* text) {
  engine::Guard(Silently{}, [&] {
    engine::Ref<engine::Text> ref(text);
    if (std::none_of(texts.begin(), texts.end(), [&](auto& r) { return r.SameAs(ref); })) texts.push_back(ref);
  });
}
}  // namespace

Score& Score::Singleton() { return engine::ProcessSingleton<Score>(); }

Score::Score() {
  m_Connections.Add(GameStateObservable::Singleton().Ready.Connect(this, &Score::OnReady));
  m_Connections.Add(GameStateObservable::Singleton().GameStateUpdated.Connect(this, &Score::OnStateUpdated));
  ReadBestScore();
}

// The best score rises with every prize; it reaches the settings file when the state moves on
// (the level ends, the next one starts), not on every prize. A crash loses at most the rise
// within the level being played.
void Score::OnStateUpdated(GameState) { engine::Prefs::Flush(); }

void Score::OnReady() {
  SetValue(0);
  // Cleared after SetValue, which may itself set the flag: with a best of -5, SetValue(0) counts
  // as a new best.
  IsNewBest = false;
}

void Score::Changed() {
  if (engine::Trace::Enabled()) engine::Trace::Emit("score", {{"value", m_Value}, {"best", m_Best}});
}

// Only a strictly higher value is a new best: with a best of 50, 50 changes nothing there, while
// 60 is stored, saved and flagged. One trace covers both changes.
void Score::SetValue(int32_t v) {
  bool changed = v != m_Value;
  m_Value = v;
  UpdateScoreText();
  if (v > m_Best) {
    m_Best = v;
    UpdateBestScoreText();
    WriteBestScore();
    IsNewBest = true;
    // Needed when the value stays the same but the best rises: at value 60, SetBest(10) followed
    // by SetValue(60) lifts the best back to 60.
    changed = true;
  }
  if (changed) Changed();
}

// Can lower the best as well as raise it, and leaves IsNewBest alone. The prefs write happens even
// when the number is unchanged; only the trace depends on a change.
void Score::SetBest(int32_t b) {
  bool changed = b != m_Best;
  m_Best = b;
  UpdateBestScoreText();
  WriteBestScore();
  if (changed) Changed();
}

void Score::AddScoreText(engine::Text* text) { Add(m_ScoreTexts, text); }
void Score::AddBestScoreText(engine::Text* text) { Add(mBestScoreTexts, text); }
void Score::UpdateScoreText() { Refresh(m_ScoreTexts, m_Value); }
void Score::UpdateBestScoreText() { Refresh(mBestScoreTexts, m_Best); }

void Score::ReadBestScore() {
  if (!engine::Guard(Silently{}, [&] { m_Best = engine::Prefs::GetInt(GameModes::BestScoreKey(), 0); })) m_Best = 0;
}

void Score::WriteBestScore() {
  engine::Guard(Silently{}, [&] { engine::Prefs::SetIntDeferred(GameModes::BestScoreKey(), m_Best); });
}

}  // namespace morvik::essential
