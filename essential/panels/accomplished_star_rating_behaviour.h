// The end-of-level star rating: star backgrounds pop in (or shrink away for a score of 0 or
// less) one after another, and the stars fill in proportion to the final score out of 100.
// Owner: a component on the panel's node; stars are images held by handle, each star's parent
// node being its background; it owns the tweens it starts on them.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/render/ui_image.h"

namespace morvik::essential {

class AccomplishedStarRatingBehaviour : public engine::Component {
 public:
  static constexpr float cScaleDuration = 0.4f;  // seconds of a background's pop
  static constexpr float cScaleDelay = 0.1f;     // seconds between backgrounds
  static constexpr int cFullMark = 100;
  static constexpr float c_FillDuration = 0.9f;  // seconds of a star's fill

  std::vector<engine::Ref<engine::Image>> RankingStars;  // set in the scene, in display order

  void ShowStarBackgrounds();
  void FillStars();
  // The final score spread over `length` stars, each full star worth 100 / length.
  // From the pool: the end screen fills its stars at every level's end.
  using Amounts = std::vector<float, engine::pool::Allocator<float>>;
  Amounts GetStarAmounts(int length) const;
  void ShowStar(engine::Image* star, float amount, float delay);
  void ResetStars();
  void KillStarBackgroundTweeners();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace morvik::essential
