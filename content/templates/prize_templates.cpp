// Prize arcs and the prizes strung along them (ring, diamond, spiked star), the concave arc's jump
// sphere and the score popup. Prizes face along their arc (local z), so a ring's opening and its
// flat trigger lie across the ball's way.
#include "content/layers.h"
#include "content/templates/templates.h"
#include "engine/core/node.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"
#include "engine/physics/collider.h"
#include "engine/render/text.h"
#include "game/course/jump_platforms.h"
#include "game/prizes/prize_items.h"
#include "game/prizes/prize_trajectory.h"
#include "game/prizes/score_reward.h"
#include "game/course/flare.h"
#include "kit/motion/trajectory_behaviour.h"

namespace content::templates {

namespace {
void OnPrizeLayer(engine::Node& root) { root.SetLayer(Layer(kPrizeLayer)); }

engine::SphereCollider* PrizeTrigger(engine::Node& root) {
  auto* c = root.AddComponent<engine::SphereCollider>();
  c->SetRadius(kPrizeTriggerRadius);
  c->SetTrigger(true);
  return c;
}
}  // namespace

engine::Template PrizeTrajectory() {
  return {"PrizeTrajectory", [](engine::Node& root) {
            root.AddComponent<engine::Curve>();
            auto* math = root.AddComponent<engine::CurveMath>();
            auto* behaviour = root.AddComponent<morvik::kit::TrajectoryBehaviour>();
            behaviour->m_CurveMath = math;
            root.AddComponent<morvik::game::PrizeTrajectory>()->TrajectoryBehaviour = behaviour;
          }};
}

engine::Template Ring(PalettePtr palette) {
  return {"PrizeTorus", [palette](engine::Node& root) {
            OnPrizeLayer(root);
            root.AddComponent<morvik::game::Prize>();
            auto* ring = root.AddComponent<morvik::game::PrizeTorus>();
            // A thin slab across the opening: the ball's centre enters it where it crosses the
            // ring's plane, so the contact point measures how far from the centre it passed.
            auto* trigger = root.AddComponent<engine::BoxCollider>();
            trigger->SetSize({kRingTriggerSide, kRingTriggerSide, kRingTriggerDepth});
            trigger->SetTrigger(true);
            ring->Collider = trigger;
            AddShape(root, "Model", palette->ring, palette->ringMat, {0, 0, 0})
                ->AddComponent<morvik::game::PrizeModel>();
          }};
}

engine::Template Diamond(PalettePtr palette) {
  return {"PrizeDiamond", [palette](engine::Node& root) {
            OnPrizeLayer(root);
            root.AddComponent<morvik::game::Prize>();
            root.AddComponent<morvik::game::PrizeDiamond>();
            PrizeTrigger(root);
            AddShape(root, "Model", palette->diamond, palette->diamondMat, {0, 0, 0})
                ->AddComponent<morvik::game::PrizeModel>();
          }};
}

engine::Template MorningStar(PalettePtr palette) {
  return {"PrizeMorningStar", [palette](engine::Node& root) {
            OnPrizeLayer(root);
            root.AddComponent<morvik::game::Prize>();
            root.AddComponent<morvik::game::PrizeMorningStar>();
            PrizeTrigger(root);
            AddShape(root, "Model", palette->star, palette->starMat, {0, 0, 0})
                ->AddComponent<morvik::game::PrizeModel>();
          }};
}

engine::Template JumpSphere(PalettePtr palette) {
  return {"JumpSphere", [palette](engine::Node& root) {
            root.AddComponent<morvik::game::JumpSphere>();
            // Radius 0.5: the reach within which a tap takes the dip.
            AddRenderer(root, palette->jumpSphere, palette->jumpSphereMat);
          }};
}

engine::Template ScoreReward() {
  return {"ScoreReward", [](engine::Node& root) {
            root.SetTag("ScorePopup");
            auto* text = root.AddComponent<engine::Text>();
            text->fontSize = 72;  // 0.72 world units in the world
            auto* popup = root.AddComponent<morvik::game::ScoreRewardBehaviour>();
            popup->ScoreText = text;
            auto* tween = root.AddComponent<morvik::game::ScoreRewardTween>();
            tween->Mode = morvik::game::ScoreRewardTween::ScoreRewardMode::MoveY;
            tween->OffsetY = 1.2f;
            root.AddComponent<morvik::game::FlareLoader>();
          }};
}

}  // namespace content::templates
