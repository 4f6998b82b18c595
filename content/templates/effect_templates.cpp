// Particle effects: the burst of grass where the ball ends, the fireworks of a hit cube, and the
// flare that follows a high score's popup. The one-shot effects remove themselves when played.
#include "content/palette.h"
#include "content/templates/templates.h"
#include "engine/core/node.h"
#include "engine/render/particle_system.h"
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
}  // namespace

engine::Template SurfaceExplosionGrass() {
  return {"SurfaceExplosionGrass", [](engine::Node& root) {
            root.AddComponent<morvik::kit::ParticleSystemDestruct>()->OnlyDeactivate = false;
            auto* ps = Burst(root, 0.8f, 0.7f, 4.5f, 0.22f, Rgb(140, 220, 80), 1.2f, 40);
            ps->emission.bursts = {{0.f, 28}};
            ps->shape.angle = 60;
            ps->shape.radius = 0.3f;
          }};
}

engine::Template Fireworks() {
  return {"Fireworks", [](engine::Node& root) {
            root.AddComponent<morvik::game::Fireworks>();
            root.AddComponent<morvik::kit::ParticleSystemDestruct>()->OnlyDeactivate = false;
            auto* ps = Burst(root, 1.6f, 1.4f, 7, 0.3f, Rgb(255, 215, 90), 0.6f, 120);
            ps->node().SetLocalPosition({0, 1, 0});
            ps->emission.bursts = {{0.f, 50}, {0.5f, 40}};
            ps->shape.angle = 35;
            ps->shape.radius = 0.5f;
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
