// Shared course state: the course width from the screen, the score a round could earn, the
// conversion of the raw score into the shown percentage, the bounce/dip/turnout rules, and
// writing a world-bend type into materials.
// Owner: one singleton component per level scene; it owns only plain values and reads the ball,
// the flight and prize trajectories through their scene handles.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/world_bend.h"
#include "essential/singleton_behaviour.h"

namespace engine {
class Material;
}

namespace morvik::game {

class PrizeTrajectory;

// The prize trajectories of one stretch; an entry reads as empty when its trajectory is gone
// (or was never made).
using PrizeTrajectoryList = std::vector<engine::Ref<PrizeTrajectory>>;

class Shared : public essential::SingletonBehaviour<Shared> {
 public:
  static constexpr float cMainCameraHeight = 20.0f;  // world units; course width = this × aspect
  static constexpr int ciPhoneSegmentCount = 5;
  static constexpr int ciPadSegmentCount = 7;
  static constexpr const char* shaderProprtyName_BendSettings = engine::kBendSettingsProperty;

  Shared();

  // Course width, world units; 0 until the first frame.
  float SegmentLength() const { return m_SegmentLength; }
  int SegmentCount() const { return m_SegmentCount; }
  float HalfWidth() const { return m_HalfWidth; }

  // The best score the prize trajectories (road) and the final diamonds (platform) could give.
  int32_t TotalScoreOnRoad() const { return m_TotalScoreOnRoad; }
  void SetTotalScoreOnRoad(int32_t v) { m_TotalScoreOnRoad = v; }
  int32_t TotalScoreOnPlatform() const { return m_TotalScoreOnPlatform; }
  void SetTotalScoreOnPlatform(int32_t v) { m_TotalScoreOnPlatform = v; }
  // The raw score saved by FormatScore.
  int32_t RealScore() const { return m_RealScore; }

  void Start() override;

  void ResetScore();
  // Replaces Score.Value by the rounded percentage of the score on offer. With nothing on offer
  // (both totals 0) the shown score is 0.
  void FormatScore();
  // The round's end: FormatScore, then the `round` trace event with the level and the result.
  // Both ends of a round (the ball's loss, the win camera's win) call this.
  void FormatScoreAtRoundEnd(bool won);
  // The percentage FormatScore shows for `raw` out of `total`: single-precision ratio, rounded
  // half to even; 0 when `total` is 0.
  static int32_t ToPercent(int32_t raw, int32_t total);
  // The current level number, -1 when no level manager exists.
  static int CurrentLevelIndex();

  // Whether a tap may make the working racket swing now.
  static bool IsEnterBounceDistance(bool isBounced, bool isFirst);
  // Whether a tap now turns the ball's flight into a concave dip (`prizeTrajectories` null:
  // the racket has none).
  static bool CanConcave(const PrizeTrajectoryList* prizeTrajectories);
  // The Diamond trajectory of a pair that a turnout may lead onto, or null.
  static PrizeTrajectory* GetTurnoutDiamondTrajecrtory(const PrizeTrajectoryList* prizeTrajectorys);

  // Writes `bendType` into every material, first to last; a material without a shader or
  // without the bend-settings property is skipped. A failure is reported and ends the loop.
  void ChangeBendType(const std::vector<std::shared_ptr<engine::Material>>& materials, int bendType);
  void SetMaterialBendSettings(engine::Material* material, int bendType);
  void UpdateMaterialKeyWords(engine::Material* material, int bendType);
  std::string GetKeywordName(int bendType) const;

 private:
  float m_SegmentLength = 0;
  int m_SegmentCount = 0;
  float m_HalfWidth = 0;
  int32_t m_TotalScoreOnRoad = 0;
  int32_t m_TotalScoreOnPlatform = 0;
  int32_t m_RealScore = 0;
  std::string shaderKeywordPrefix_BendType;
};

}  // namespace morvik::game
