// The score of one round: what its prizes have on offer (the road's prize arcs, the final
// flight's diamonds), what the player earns (booked into the game's Score), and the shown
// percentage at the round's end.
// Owner: the level's shared state holds one RoundScore (plain values); the earned score itself
// lives in the process-wide Score, which the panels, analytics and the best score read.
#pragma once
#include <cstdint>

namespace morvik::game {

class RoundScore {
 public:
  // Adds `points` to the earned score (Score.Value). Prizes book here before their popup shows,
  // so a popup that fails to show has still counted.
  static void Book(int32_t points);
  // Multiplies the earned score by `factor` (the falling ball's landing cube).
  static void Multiply(int32_t factor);

  // What the prize arcs of the road (OnRoad) and the final diamonds (OnPlatform) could give.
  int32_t OnRoad() const { return m_OnRoad; }
  int32_t OnPlatform() const { return m_OnPlatform; }
  void SetOnRoad(int32_t points) { m_OnRoad = points; }
  void SetOnPlatform(int32_t points) { m_OnPlatform = points; }
  void OfferOnRoad(int32_t points) { m_OnRoad += points; }
  void OfferOnPlatform(int32_t points) { m_OnPlatform += points; }
  // Nothing on offer; the earned score is left alone.
  void Reset();

  // The round's end: keeps the earned score as Raw() and replaces Score.Value by its rounded
  // percentage of what was on offer.
  void Close();
  int32_t Raw() const { return m_Raw; }

  // `raw` out of `total` in percent: a single-precision ratio, rounded half to even; 0 when
  // `total` is 0 (a round that could earn nothing shows 0).
  static int32_t ToPercent(int32_t raw, int32_t total);

 private:
  int32_t m_OnRoad = 0;
  int32_t m_OnPlatform = 0;
  int32_t m_Raw = 0;
};

}  // namespace morvik::game
