/*
 * Runs the multiplier column from numbering to the winning hit. Start parks the column to the side
 * and deals the multiples to the cubes, and each cube passes its number on to its model for
 * material and width. GetTargetPos picks the cube for a toss and marks it and its model as aimed,
 * which must happen before the ball arrives. The model's trigger then schedules the win and, on
 * the aimed cube only, plays the landing and the knock-away.
 */
#include "game/course/multiple_cubes.h"

#include <array>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "game/course/course_util.h"
#include "game/rally/scene_instance.h"
#include "game/course/asset_tree.h"
#include "kit/transform/transform_ex.h"
#include "kit/audio/sounds.h"

namespace morvik::game {

using engine::tween::Ease;
namespace tw = engine::tween;

MultipleCubes* MultipleCubes::Instance() { return SceneInstance<MultipleCubes>::Get(); }

void MultipleCubes::Awake() { SceneInstance<MultipleCubes>::Set(this); }

void MultipleCubes::Start() {
  essential::Guarded([&] {
    kit::TransformEx::SetLocalPosX(&node(), cStartLocalX);
    // A uniform shuffle of 1 … 9; cube i gets the i-th value.
    std::array<int, 9> multiples;
    std::iota(multiples.begin(), multiples.end(), 1);
    // Each place from the last down swaps with one picked from itself and the places before it, so
    // every value stays in the array exactly once.
    for (int i = static_cast<int>(multiples.size()) - 1; i > 0; --i)
      std::swap(multiples[static_cast<std::size_t>(i)],
                multiples[static_cast<std::size_t>(engine::Random::Range(0, i + 1))]);
    // With fewer than nine cubes at() throws after the existing ones have been numbered.
    for (std::size_t i = 0; i < multiples.size(); ++i) AllMultipleCubes.at(i)->SetMultiple(multiples[i]);
  });
}

void MultipleCubes::OnDestroy() { tw::Tweens::KillTarget(&node()); }

void MultipleCubes::Enlarge() {
  essential::Guarded([&] {
    for (auto& cube : AllMultipleCubes) cube->Enlarge();
  });
}

engine::Vector3 MultipleCubes::GetTargetPos(float deviationRatio, float& scoreRatio) {
  scoreRatio = 0;
  engine::Vector3 target{0, 0, 0};
  essential::Guarded([&] {
    // NaN or infinity has to be stopped before the rounding to an integer, where it would have no
    // meaningful result.
    if (!std::isfinite(deviationRatio))
      throw std::out_of_range("MultipleCubes: the deviation ratio is not a number.");
    const int n = static_cast<int>(AllMultipleCubes.size());
    // With nine cubes the ratio is scaled by 4 and then shifted by 4: -1 gives index 0, 0 gives
    // the middle cube 4, 0.5 gives 6 and 1 gives 8. Halves round to the even number, so 0.625
    // becomes 2.5, then 2, and also gives 6.
    const int k = engine::math::RoundToEvenInt(static_cast<float>(n - 1) * 0.5f * deviationRatio);
    const int index = k + (n + 1) / 2 - 1;
    if (index < 0 || index >= n)
      throw std::out_of_range("MultipleCubes: no cube at index " + std::to_string(index) + ".");
    MultipleCube& cube = *AllMultipleCubes[static_cast<std::size_t>(index)];
    cube.SetIsAimed();
    const float ratio = static_cast<float>(cube.Multiple) / 10.0f;
    const engine::Vector3 p = cube.node().position();
    // The outputs are written last, so a throw further up leaves the score ratio and the target at
    // zero.
    scoreRatio = ratio;
    target = {0, p.y, p.z};  // the column stands on x = 0 once home
  });
  return target;
}

void MultipleCubes::Home(float durattion) {
  essential::Guarded([&] { tw::DoLocalMoveX(node(), 0.0f, durattion).SetEase(Ease::OutCubic); });
}

void MultipleCube::SetMultiple(int multiple) {
  Multiple = multiple;
  MultipleText->SetText("\u00d7" + std::to_string(multiple));
  MultipleCubeModel->SetMaterial(multiple);
}

void MultipleCube::Enlarge() { MultipleCubeModel->Enlarge(Multiple); }

void MultipleCube::SetIsAimed() {
  mIsAimed = true;
  MultipleCubeModel->SetIsAimed();
}

void MultipleCubeModel::SetMaterial(int multiple) {
  auto& materials = engine::Need(AssetTree::Singleton()).MultipleCubeMaterilas;
  // Multiple 1 takes entry 0. An unnumbered cube's 0 would wrap to a huge index, which at()
  // rejects by throwing.
  CubeMeshRenderer->SetSharedMaterial(materials.at(static_cast<std::size_t>(multiple - 1)));
}

void MultipleCubeModel::Enlarge(int multiple) {
  const float delay = engine::Random::Range(cMinDelay, cMaxDelay);
  // Multiple 1 widens the cube to 1.5 and multiple 9 to 5.5; these are absolute x scales, so a
  // repeated call does not add up.
  tw::DoScaleX(node(), 1.0f + cScaleStep * static_cast<float>(multiple), cEnlargeDuration)
      .SetEase(Ease::OutBack)
      .SetDelay(delay);
}

void MultipleCubeModel::OnTriggerEnter(engine::Collider& other) {
  essential::Guarded([&] {
    // The latch belongs to this model alone: a ball touching two cubes gets through once on each,
    // and each of them requests the win.
    if (m_IsTriggerEntered || !IsOnLayer(other.nodePtr(), cTennisLayer)) return;
    m_IsTriggerEntered = true;
    // The landing is heard on the cube the toss aimed at (the ball may brush its neighbours).
    const auto* cube = node().parent() ? node().parent()->GetComponent<MultipleCube>() : nullptr;
    if (mIsAimed) kit::sounds::PlayCubeLanding(cube ? cube->Multiple : 1);
    // Requested before Percussion, so a failure in the knock-away or fireworks can't cost the win.
    // Win is due at 1.5 seconds, while the knock-away still runs until 2.
    essential::GameStateInfo::Singleton().LazyUpdate(essential::GameState::Win, cWinDelay);
    Percussion();
  });
}

void MultipleCubeModel::Percussion() {
  if (!mIsAimed) return;
  engine::Node& n = node();
  // The two easings shape the flight: z covers most of its way early and y drops late, so the cube
  // shoots back first and then falls.
  tw::DoLocalMoveZ(n, 10.0f, cDuration).SetEase(Ease::OutCubic);
  tw::DoLocalMoveY(n, -5.0f, cDuration).SetEase(Ease::InQuart);
  const float spin = engine::Random::Range(360.0f, 720.0f);
  // LocalAxisAdd turns by the given amount instead of towards an angle, which allows one to two
  // full turns.
  tw::DoLocalRotate(n, {0, spin, 0}, cDuration, tw::RotateMode::LocalAxisAdd).SetEase(Ease::OutCubic);
  ShowFireworks();
}

void MultipleCubeModel::ShowFireworks() {
  engine::Node* up1 = node().parent();
  engine::Node* up2 = up1 ? up1->parent() : nullptr;
  engine::Node* up3 = up2 ? up2->parent() : nullptr;
  // The fireworks hang three levels up, outside the model and its cube, so they don't fly off with
  // the model being knocked away.
  engine::Node& host = Need(up3, "The cube's great-grandparent node");
  engine::Node* fireworks =
      InstantiateRequired(engine::Need(AssetTree::Singleton()).FireworksTemplate, &host, false, "FireworksTemplate");
  kit::sounds::Play(kit::sounds::kFireworks);
  fireworks->SetPosition(fireworks->position() + fireworks->rotation() * engine::Vector3(0, 0, cFireworksOffsetZ));
}

void MultipleCubeModel::OnDestroy() { tw::Tweens::KillTarget(&node()); }

}  // namespace morvik::game
