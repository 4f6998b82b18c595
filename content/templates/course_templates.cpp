// Course furniture: the tap-guide trigger sphere, the pier's model, the turnout's arrows and the
// numbered jump platform.
#include <string>

#include "content/layers.h"
#include "content/templates/templates.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/text.h"
#include "game/course/jump_platforms.h"
#include "game/course/road.h"
#include "game/course/turnout.h"
#include "game/rally/tap_guide_sphere.h"

namespace content::templates {

namespace {
// The pier's deck: from where the road ends (the pier stands 15 beyond the course's end) to beyond
// the cubes. Its top lies just below the road's edges, so where they meet no two surfaces share a
// plane, and the first plank starts a few centimetres past the road's last row.
constexpr float kDeckFrom = -15.0f, kDeckTo = 11.0f;  // pier-local z
constexpr float kPlankDepth = 1.5f, kDeckWidth = 7.0f;
constexpr float kDeckTop = -0.02f;  // pier-local y
}  // namespace

engine::Template TapGuideSphere() {
  return {"TapGuideSphere", [](engine::Node& root) {
            root.SetLayer(engine::Layers::NameToLayer(morvik::game::TapGuideSphere::cLayer));
            root.AddComponent<morvik::game::TapGuideSphere>();
            auto* trigger = root.AddComponent<engine::SphereCollider>();
            trigger->SetRadius(kTapGuideSphereRadius);
            trigger->SetTrigger(true);
          }};
}

engine::Template RoadPierModel(PalettePtr palette) {
  return {"RoadPierModel", [palette](engine::Node& root) {
            const Palette& p = *palette;
            root.AddComponent<morvik::game::RoadPierModel>();
            // Planks one by one, so the world bend curves the deck like the road.
            int i = 0;
            for (float z = kDeckFrom; z < kDeckTo; z += kPlankDepth, ++i) {
              const std::string name = "Plank" + std::to_string(i);
              AddShape(root, name.c_str(), p.unitBox, p.wood, {0, kDeckTop - 0.1f, z + kPlankDepth * 0.5f},
                       {kDeckWidth, 0.2f, kPlankDepth * 0.92f});
            }
            for (int side = -1; side <= 1; side += 2)
              for (float z = kDeckFrom + 1; z < kDeckTo; z += 6) {
                const std::string name = "Post" + std::to_string(i++);
                AddShape(root, name.c_str(), p.cylinder, p.post,
                         {static_cast<float>(side) * (kDeckWidth * 0.5f - 0.2f), -1.2f, z}, {0.35f, 2.2f, 0.35f});
              }
          }};
}

engine::Template PowerboxSpeed(PalettePtr palette) {
  return {"PowerboxSpeed", [palette](engine::Node& root) {
            auto* arrow = root.AddComponent<morvik::game::PowerboxSpeed>();
            // A square that the ±45° tilt turns into a diamond pointing along the way.
            engine::Node* trans = AddShape(root, "Trans", palette->arrow, palette->arrowMat, {0, 0, 0});
            arrow->Trans = trans;
            // Found by the camera's clear-sight search when it stands before the ball.
            trans->SetLayer(Layer(kSightObstacleLayer));
            trans->AddComponent<engine::BoxCollider>()->SetTrigger(true);
          }};
}

engine::Template JumpPlatform(PalettePtr palette) {
  return {"JumpPlatform", [palette](engine::Node& root) {
            auto* platform = root.AddComponent<morvik::game::JumpPlatform>();
            const float d = morvik::game::JumpPlatform::cRadius * 2;
            AddShape(root, "Model", palette->cylinder, palette->platformMat, {0, -0.15f, 0}, {d, 0.3f, d});
            engine::Node* label = root.CreateChild("MultiplyText");
            label->SetLocalPosition({0, 0.5f, 0});
            label->SetLocalEulerAngles({90, 0, 0});  // lying flat until the label is raised
            auto* text = label->AddComponent<engine::Text>();
            text->fontSize = 120;
            platform->MultiplyText = text;
          }};
}

}  // namespace content::templates
