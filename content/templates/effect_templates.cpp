// Particle effects: the burst of grass where the ball ends, the fireworks of a hit cube, and the
// flare that follows a high score's popup. The one-shot effects remove themselves when played.
#include <string>

#include "content/palette.h"
#include "content/templates/templates.h"
#include "engine/core/node.h"
#include "engine/render/particle_system.h"
#include "engine/tween/animator.h"
#include "kit/animation/animator_behaviour.h"
#include "game/hero/hero.h"
#include "game/course/flare.h"
#include "kit/effects/particle_system_destruct.h"

namespace content::templates {
namespace {
// A one-shot upward burst under `root`: the particles leave around the child's forward axis.
engine::ParticleSystem* Burst(engine::Node& root, float duration, float lifetime, float speed, float size,
                              engine::Color color, float gravity, int maxParticles) {
  engine::Node* burst = root.CreateChild("Burst");
  burst->SetLocalEulerAngles({-90, 0, 0});
  auto* ps = burst->AddComponent<engine::ParticleSystem>();
  ps->main.duration = duration;
  ps->main.looping = false;
  ps->main.startLifetime = lifetime;
  ps->main.startSpeed = speed;
  ps->main.startSize = size;
  ps->main.startColor = color;
  ps->main.gravityModifier = gravity;
  ps->main.maxParticles = maxParticles;
  ps->emission.rateOverTime = 0;
  return ps;
}

// What a one-shot effect waits for before it removes itself: the first particle system of its
// root, which emits nothing and lasts `seconds`.
void Lifetime(engine::Node& root, float seconds) {
  auto* timer = root.AddComponent<engine::ParticleSystem>();
  timer->main.duration = seconds;
  timer->main.looping = false;
  timer->emission.enabled = false;
  timer->emission.rateOverTime = 0;
}
}  // namespace

// Where the ball is lost: a pale puff of dust and a spray of bright chips that fall back, large
// enough to read from the chasing camera over the grass.
engine::Template SurfaceExplosionGrass() {
  return {"SurfaceExplosionGrass", [](engine::Node& root) {
            root.AddComponent<morvik::kit::ParticleSystemDestruct>()->OnlyDeactivate = false;
            Lifetime(root, 1.4f);
            auto* puff = Burst(root, 0.3f, 1.1f, 2.4f, 1.1f, Rgb(240, 238, 220, 0.85f), 0.05f, 26);
            puff->emission.bursts = {{0.f, 26}};
            puff->shape.angle = 85;
            puff->shape.radius = 0.35f;
            auto* chips = Burst(root, 0.3f, 1.0f, 6.5f, 0.34f, Rgb(255, 236, 110), 1.1f, 40);
            chips->emission.bursts = {{0.f, 40}};
            chips->shape.angle = 55;
            chips->shape.radius = 0.25f;
          }};
}

// A cube's (or a platform's) fireworks: five shells of different colours that burst into spheres
// one after another around it, timed by the show's animation.
engine::Template Fireworks() {
  constexpr float kShow = 2.4f;  // seconds of the show's clip
  // The show: the shells' rack rises a little while they burst. Made once with the template and
  // shared by every show, as fireworks start during play.
  engine::AnimationClip clip;
  clip.name = "Show";
  clip.length = kShow;
  clip.tracks.push_back({"Shells", engine::AnimationTrack::Property::LocalPosition,
                         {{0, {0, 0, 0}}, {kShow, {0, 1.5f, 0}}}});
  return {"Fireworks", [showClip = std::make_shared<const engine::AnimationClip>(std::move(clip))](engine::Node& root) {
            auto* fireworks = root.AddComponent<morvik::game::Fireworks>();
            root.AddComponent<morvik::kit::ParticleSystemDestruct>()->OnlyDeactivate = false;
            Lifetime(root, kShow + 0.6f);
            engine::Node* rack = root.CreateChild("Shells");
            auto* animator = root.AddComponent<engine::Animator>();
            animator->clips.push_back(showClip);
            auto* show = root.AddComponent<morvik::kit::AnimatorBehaviour>();
            show->Animator = animator;
            show->StateNames = {"Show"};
            fireworks->Show = show;
            // A shell bursts (show length / ratio^2) seconds in: 0.15, 0.31, 0.6, 0.94 and 1.42 s.
            struct ShellLook {
              engine::Vector3 at;
              engine::Color color;
              float ratio;
            };
            // The first two low and in front, the later ones high above the column, so the end
            // screen's card, which comes up meanwhile, hides none of them.
            const ShellLook shells[] = {{{-2.6f, 1.8f, -2.0f}, Rgb(255, 215, 90), 4.0f},
                                        {{2.6f, 2.2f, -2.0f}, Rgb(255, 90, 170), 2.8f},
                                        {{0.0f, 12.5f, 0.0f}, Rgb(90, 220, 255), 2.0f},
                                        {{-3.0f, 11.5f, 0.5f}, Rgb(150, 255, 120), 1.6f},
                                        {{3.0f, 13.0f, 0.5f}, Rgb(255, 150, 60), 1.3f}};
            int i = 0;
            for (const ShellLook& look : shells) {
              engine::Node* shell = rack->CreateChild("Shell" + std::to_string(i++));
              shell->SetLocalPosition(look.at);
              auto* ps = shell->AddComponent<engine::ParticleSystem>();
              ps->main.looping = false;
              ps->main.playOnAwake = false;
              ps->main.startLifetime = 1.0f;
              ps->main.startSpeed = 4.2f;
              ps->main.startSize = 0.32f;
              ps->main.startColor = look.color;
              ps->main.gravityModifier = 0.22f;
              ps->main.maxParticles = 90;
              ps->emission.rateOverTime = 0;
              ps->emission.bursts = {{0.f, 90}};
              ps->shape.angle = 180;  // every way: a round burst
              ps->shape.radius = 0.1f;
              auto* sync = shell->AddComponent<morvik::kit::AnimationParticleSynchronizationBehaviour>();
              sync->ParticleSystem = ps;
              shell->SetActive(false);  // dark until the show times it
              fireworks->Shells.push_back({sync, look.ratio});
            }
          }};
}

engine::Template Flare() {
  return {"Flare", [](engine::Node& root) {
            root.AddComponent<morvik::game::Flare>();
            auto* ps = root.AddComponent<engine::ParticleSystem>();
            ps->main.duration = 1;
            ps->main.looping = true;
            ps->main.startLifetime = 0.5f;
            ps->main.startSpeed = 0.6f;
            ps->main.startSize = 0.35f;
            ps->main.startColor = Rgb(193, 89, 219);  // the high-score colour
            ps->main.maxParticles = 30;
            ps->main.worldSpace = true;
            ps->emission.rateOverTime = 24;
            ps->shape.angle = 180;
            ps->shape.radius = 0.2f;
          }};
}

}  // namespace content::templates
