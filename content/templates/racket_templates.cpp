// The racket: a red frame on a grip, standing on its base, authored leaning back so that its swing
// whips it upright; the aiming point 2 units up inside the head, and the sight sphere around it.
#include "content/templates/templates.h"
#include "content/layers.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "game/rally/bend_modifier.h"
#include "game/rally/racket.h"
#include "game/rally/racket_model.h"
#include "game/rally/sight.h"

namespace content::templates {

namespace {
constexpr float kAuthoredBend = -40.0f;  // degrees about x: leaning back towards the coming ball
constexpr float kHeadRadius = 0.75f;     // world units, around the aiming point
}  // namespace

engine::Template Racket(PalettePtr palette) {
  return {"Racket", [palette](engine::Node& root) {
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
            bend->SetAngle(kAuthoredBend);
            const float h = morvik::game::Sight::cCenterHeight;
            AddShape(*model, "Grip", p.cylinder, p.racketGrip, {0, 0.55f, 0}, {0.14f, 1.1f, 0.14f});
            AddShape(*model, "Throat", p.cylinder, p.racketFrame, {0, h - kHeadRadius - 0.1f, 0},
                     {0.16f, 0.35f, 0.16f});
            // The torus lies in the x-y plane: the head faces along the course.
            AddShape(*model, "Head", p.ring, p.racketFrame, {0, h, 0},
                     {kHeadRadius / 0.58f, kHeadRadius / 0.58f * 1.15f, 1.6f});
            AddShape(*model, "Strings", p.disc, p.racketStrings, {0, h, 0},
                     {kHeadRadius * 2 * 0.95f, 1, kHeadRadius * 2 * 1.1f}, {90, 0, 0});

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
