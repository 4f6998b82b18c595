/*
 * Plays the star rating from the value held by Score. Enabling the component scales the star
 * backgrounds one after another and, for a positive score, starts the fills as well. Disabling it
 * stops the fills and empties the stars, so the next showing starts from zero. GetStarAmounts
 * works out each star's share and ShowStar animates it.
 */
#include "essential/panels/accomplished_star_rating_behaviour.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "essential/analytics.h"
#include "essential/score.h"

namespace morvik::essential {

namespace tw = engine::tween;

void AccomplishedStarRatingBehaviour::OnEnable() {
  ShowStarBackgrounds();
  if (Score::Singleton().Value() > 0) FillStars();
}

void AccomplishedStarRatingBehaviour::OnDisable() {
  ResetStars();
  KillStarBackgroundTweeners();
}

void AccomplishedStarRatingBehaviour::ShowStarBackgrounds() {
  const int32_t v = Score::Singleton().Value();
  for (std::size_t i = 0; i < RankingStars.size(); ++i) {
    engine::Image* star = RankingStars[i].Get();
    if (!star || !star->node().parent()) continue;
    engine::Node& background = *star->node().parent();
    // The delay follows the position in the list, skipped stars included, so the third star waits
    // 0.2 s even if the second is missing.
    const float delay = static_cast<float>(i) * cScaleDelay;
    if (v <= 0) {
      // The start scale is set outright because an earlier showing may have left the background at
      // another size.
      background.SetLocalScale(engine::math::kOne);
      tw::DoScale(background, 0.f, cScaleDuration).SetEase(tw::Ease::InBack).SetDelay(delay);
    } else {
      background.SetLocalScale(engine::math::kZero);
      tw::DoScale(background, 1.f, cScaleDuration).SetEase(tw::Ease::OutBack).SetDelay(delay);
    }
  }
}

AccomplishedStarRatingBehaviour::Amounts AccomplishedStarRatingBehaviour::GetStarAmounts(int length) const {
  Amounts amounts;
  if (length <= 0) return amounts;
  amounts.reserve(static_cast<std::size_t>(length));
  // Measures the score in stars and then deals it out from the left. A score of 70 over 3 stars is
  // about 2.1, giving 1, 1 and about 0.1. A score above 100 fills every star and the rest is
  // dropped.
  float a = static_cast<float>(Score::Singleton().Value()) / static_cast<float>(cFullMark) * static_cast<float>(length);
  for (int i = 0; i < length; ++i) {
    float amount = std::min(a, 1.f);
    amounts.push_back(amount);
    a -= amount;
  }
  return amounts;
}

void AccomplishedStarRatingBehaviour::FillStars() {
  const int n = static_cast<int>(RankingStars.size());
  const Amounts amounts = GetStarAmounts(n);
  for (int i = 0; i < n; ++i) {
    engine::Image* star = RankingStars[static_cast<std::size_t>(i)].Get();
    if (!star) continue;
    // Starts are spread over one fill time, so the fills overlap: 3 stars start at 0, 0.3 and 0.6
    // s, and the last ends at 1.5 s. With no stars the loop body, and so the division, does not
    // run.
    ShowStar(star, amounts[static_cast<std::size_t>(i)], static_cast<float>(i) * c_FillDuration / static_cast<float>(n));
  }
}

void AccomplishedStarRatingBehaviour::ShowStar(engine::Image* star, float amount, float delay) {
  if (!star) return;
  engine::Ref<engine::Image> ref(star);
  // The star is also set as the tween's target, which is what lets ResetStars stop the fill by
  // naming the star.
  tw::Tweens::To<float>([ref] { return ref->fillAmount; }, [ref](float f) { ref->fillAmount = f; }, amount,
                        c_FillDuration)
      .SetEase(tw::Ease::InCubic)
      .SetDelay(delay)
      .SetTarget(star);
}

void AccomplishedStarRatingBehaviour::ResetStars() {
  Guarded([&] {
    for (auto& ref : RankingStars) {
      engine::Image* star = ref.Get();
      if (!star) continue;
      // Killed before the fill is cleared, otherwise a running tween could write its own value
      // over the 0.
      tw::Tweens::KillTarget(star);
      star->fillAmount = 0;
    }
  });
}

void AccomplishedStarRatingBehaviour::KillStarBackgroundTweeners() {
  Guarded([&] {
    for (auto& ref : RankingStars) tw::Tweens::KillTarget(ref->node().parent());
  });
}

}  // namespace morvik::essential
