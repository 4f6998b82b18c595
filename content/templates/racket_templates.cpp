// The racket: a red frame on a grip, standing on its base, authored leaning back so that its swing
// whips it upright; the aiming point 2 units up inside the head, and the sight sphere around it.
#include "content/templates/templates.h"
#include "content/layers.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "game/rally/bend_modifier.h"
#include "engine/render/particle_system.h"
#include "engine/tween/animator.h"
#include "game/rally/racket.h"
#include "game/rally/racket_hit_animation.h"
#include "kit/animation/animator_behaviour.h"
#include "game/rally/racket_model.h"
#include "game/rally/sight.h"

namespace content::templates {

namespace {
constexpr float kHeadRadius = 0.75f;     // world units, around the aiming point
constexpr float kHitLength = 0.35f;      // seconds of the head's give and spring-back
const engine::Vector3 kHeadScale{kHeadRadius / 0.58f, kHeadRadius / 0.58f * 1.15f, 1.6f};
const engine::Vector3 kStringsScale{kHeadRadius * 2 * 0.95f, 1, kHeadRadius * 2 * 1.1f};

// The hit: the head and its strings give with the ball and spring back.
engine::AnimationClipRef HitClip() {
  engine::AnimationClip hit;
  hit.name = "Hit";
  hit.length = kHitLength;
  using Property = engine::AnimationTrack::Property;
  hit.tracks.push_back({"Model/Head", Property::LocalScale,
                        {{0, kHeadScale}, {0.08f, kHeadScale * 1.12f}, {0.2f, kHeadScale * 0.96f},
                         {kHitLength, kHeadScale}}});
  hit.tracks.push_back({"Model/Strings", Property::LocalScale,
                        {{0, kStringsScale}, {0.08f, kStringsScale * 1.1f}, {kHitLength, kStringsScale}}});
  return std::make_shared<const engine::AnimationClip>(std::move(hit));
}
}  // namespace

engine::Template Racket(PalettePtr palette) {
  // Rackets are laid all through play: they share one hit clip, made with the template.
  return {"Racket", [palette, hit = HitClip()](engine::Node& root) {
            const Palette& p = *palette;
            auto* racket = root.AddComponent<morvik::game::Racket>();

            AddShape(root, "Base", p.cylinder, p.post, {0, 0.05f, 0}, {0.7f, 0.1f, 0.7f});

            engine::Node* model = root.CreateChild("Model");
            model->AddComponent<morvik::game::RacketModel>();
            // Lets the camera's clear-sight search find the racket (it touches nothing).
            model->SetLayer(Layer(kSightObstacleLayer));
            auto* sightBox = model->AddComponent<engine::BoxCollider>();
            sightBox->SetCenter({0, 1.2f, 0});
            sightBox->SetSize({1.7f, 2.6f, 0.4f});
            sightBox->SetTrigger(true);
            auto* bend = model->AddComponent<morvik::game::BendModifier>();
            bend->SetAngle(kRacketAuthoredBend);
            const float h = morvik::game::Sight::cCenterHeight;
            AddShape(*model, "Grip", p.cylinder, p.racketGrip, {0, 0.55f, 0}, {0.14f, 1.1f, 0.14f});
            AddShape(*model, "Throat", p.cylinder, p.racketFrame, {0, h - kHeadRadius - 0.1f, 0},
                     {0.16f, 0.35f, 0.16f});
            // The torus lies in the x-y plane: the head faces along the course.
            AddShape(*model, "Head", p.ring, p.racketFrame, {0, h, 0}, kHeadScale);
            AddShape(*model, "Strings", p.disc, p.racketStrings, {0, h, 0}, kStringsScale, {90, 0, 0});

            // The hit plays its clip, and a puff of chalk leaves the strings, when the racket
            // meets the ball.
            auto* animator = root.AddComponent<engine::Animator>();
            animator->clips.push_back(hit);
            auto* states = root.AddComponent<morvik::kit::AnimatorBehaviour>();
            states->Animator = animator;
            states->StateNames = {"Hit"};
            engine::Node* puffNode = root.CreateChild("Puff");
            puffNode->SetLocalPosition({0, h, 0});
            auto* puff = puffNode->AddComponent<engine::ParticleSystem>();
            puff->main.looping = false;
            puff->main.playOnAwake = false;
            puff->main.startLifetime = 0.4f;
            puff->main.startSpeed = 2.2f;
            puff->main.startSize = 0.16f;
            puff->main.startColor = {1, 1, 0.9f, 0.9f};
            puff->main.maxParticles = 18;
            puff->emission.rateOverTime = 0;
            puff->emission.bursts = {{0.f, 18}};
            puff->shape.angle = 180;
            puff->shape.radius = 0.2f;
            auto* puffSync = puffNode->AddComponent<morvik::kit::AnimationParticleSynchronizationBehaviour>();
            puffSync->ParticleSystem = puff;
            puffNode->SetActive(false);
            auto* hitAnimation = root.AddComponent<morvik::game::RacketHitAnimation>();
            hitAnimation->HitRacket = racket;
            hitAnimation->States = states;
            hitAnimation->Puff = puffSync;

            engine::Node* sight = root.CreateChild("Sight");
            sight->SetLocalPosition({0, h, 0});
            racket->sight = sight->AddComponent<morvik::game::Sight>();

            // Radius 0.83 at scale 1: the racket's sight range.
            engine::Node* sphere = AddShape(root, "SightSphere", p.sightSphere, p.sightSphereMat, {0, h, 0});
            racket->SightSphereTrans = sphere;
            racket->BendModifier = bend;
          }};
}

}  // namespace content::templates
