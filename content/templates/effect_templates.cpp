// Particle effects: the burst of grass where the ball ends, the fireworks of a hit cube, and the
// flare that follows a high score's popup. The one-shot effects remove themselves when played.
#include "content/palette.h"
#include "content/templates/templates.h"
#include "engine/core/node.h"
#include "engine/render/particle_system.h"
#include "game/hero/hero.h"
#include "kit/assets/flare.h"
#include "kit/effects/particle_system_destruct.h"

namespace content::templates {

engine::Template SurfaceExplosionGrass() {
  return {"SurfaceExplosionGrass", [](engine::Node& root) {
            root.AddComponent<morvik::essential::ParticleSystemDestruct>()->OnlyDeactivate = false;
            // Upwards: the particles leave around the node's forward axis.
            engine::Node* burst = root.CreateChild("Burst");
            burst->SetLocalEulerAngles({-90, 0, 0});
            auto* ps = burst->AddComponent<engine::ParticleSystem>();
            ps->main.duration = 0.8f;
            ps->main.looping = false;
            ps->main.startLifetime = 0.7f;
            ps->main.startSpeed = 4.5f;
            ps->main.startSize = 0.22f;
            ps->main.startColor = Rgb(140, 220, 80);
            ps->main.gravityModifier = 1.2f;
            ps->main.maxParticles = 40;
            ps->emission.rateOverTime = 0;
            ps->emission.bursts = {{0.f, 28}};
            ps->shape.angle = 60;
            ps->shape.radius = 0.3f;
          }};
}

engine::Template Fireworks() {
  return {"Fireworks", [](engine::Node& root) {
            root.AddComponent<morvik::game::Fireworks>();
            root.AddComponent<morvik::essential::ParticleSystemDestruct>()->OnlyDeactivate = false;
            engine::Node* burst = root.CreateChild("Burst");
            burst->SetLocalPosition({0, 1, 0});
            burst->SetLocalEulerAngles({-90, 0, 0});
            auto* ps = burst->AddComponent<engine::ParticleSystem>();
            ps->main.duration = 1.6f;
            ps->main.looping = false;
            ps->main.startLifetime = 1.4f;
            ps->main.startSpeed = 7;
            ps->main.startSize = 0.3f;
            ps->main.startColor = Rgb(255, 215, 90);
            ps->main.gravityModifier = 0.6f;
            ps->main.maxParticles = 120;
            ps->emission.rateOverTime = 0;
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
