// The level's shared state, under the names the rest of the game calls: the course width from the
// screen (CourseMetrics), the round's score on offer and its shown percentage (RoundScore), the
// bounce, dip and turnout rules (TapRules, read against the scene), and writing a world-bend type
// into materials (BendMaterials). Each piece lives in its own file; this class only holds the
// per-level values and forwards.
// Owner: one singleton component per level scene; it owns only plain values and reads the ball,
// the flight and prize trajectories through their scene handles.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_bend.h"
#include "essential/singleton_behaviour.h"
#include "game/rally/course_metrics.h"
#include "game/rally/round_score.h"

namespace engine {
class Material;
}

namespace morvik::game {

class PrizeTrajectory;

// The prize trajectories of one stretch; an entry reads as empty when its trajectory is gone
// (or was never made). From the pool: each stretch laid during play makes one, and the flight keeps
// a copy for its turnout.
using PrizeTrajectoryList = std::vector<engine::Ref<PrizeTrajectory>, engine::pool::Allocator<engine::Ref<PrizeTrajectory>>>;

class Shared : public essential::SingletonBehaviour<Shared> {
 public:
  static constexpr float cMainCameraHeight = CourseMetrics::cMainCameraHeight;
  static constexpr int ciPhoneSegmentCount = CourseMetrics::ciPhoneSegmentCount;
  static constexpr int ciPadSegmentCount = CourseMetrics::ciPadSegmentCount;
  static constexpr const char* shaderProprtyName_BendSettings = engine::kBendSettingsProperty;

  // Course width, world units; 0 until the first frame.
  float SegmentLength() const { return m_Course.segmentLength; }
  int SegmentCount() const { return m_Course.segmentCount; }
  float HalfWidth() const { return m_Course.halfWidth; }

  // The round's score: what it has on offer, and the percentage shown at its end.
  RoundScore& Round() { return m_Round; }
  int32_t TotalScoreOnRoad() const { return m_Round.OnRoad(); }
  void SetTotalScoreOnRoad(int32_t v) { m_Round.SetOnRoad(v); }
  int32_t TotalScoreOnPlatform() const { return m_Round.OnPlatform(); }
  void SetTotalScoreOnPlatform(int32_t v) { m_Round.SetOnPlatform(v); }
  // The raw score saved by FormatScore.
  int32_t RealScore() const { return m_Round.Raw(); }

  void Start() override;

  void ResetScore() { m_Round.Reset(); }
  // Replaces Score.Value by the rounded percentage of the score on offer. With nothing on offer
  // (both totals 0) the shown score is 0.
  void FormatScore() { m_Round.Close(); }
  // The round's end: FormatScore, then the `round` trace event with the level and the result.
  // Both ends of a round (the ball's loss, the win camera's win) call this.
  void FormatScoreAtRoundEnd(bool won);
  static int32_t ToPercent(int32_t raw, int32_t total) { return RoundScore::ToPercent(raw, total); }
  // The current level number, -1 when no level manager exists.
  static int CurrentLevelIndex();

  // Whether a tap may make the working racket swing now (the flight is read only when it matters).
  static bool IsEnterBounceDistance(bool isBounced, bool isFirst);
  // Whether a tap now turns the ball's flight into a concave dip (`prizeTrajectories` null:
  // the racket has none).
  static bool CanConcave(const PrizeTrajectoryList* prizeTrajectories);
  // The Diamond trajectory of a pair that a turnout may lead onto, or null.
  static PrizeTrajectory* GetTurnoutDiamondTrajecrtory(const PrizeTrajectoryList* prizeTrajectorys);

  void ChangeBendType(engine::MaterialSpan materials, int bendType);
  void SetMaterialBendSettings(engine::Material* material, int bendType);
  void UpdateMaterialKeyWords(engine::Material* material, int bendType);
  std::string GetKeywordName(int bendType) const { return engine::BendKeyword(bendType); }

 private:
  CourseMetrics m_Course;
  RoundScore m_Round;
};

}  // namespace morvik::game
