// Course furniture: the tap-guide trigger sphere, the pier's model, the turnout's arrows, the
// numbered jump platform and the block digits of 3D numbers.
#include <string>

#include "content/layers.h"
#include "content/templates/templates.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/text.h"
#include "kit/animation/animator_behaviour.h"
#include "game/course/jump_platforms.h"
#include "game/course/level_sign.h"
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

std::vector<engine::Template> DigitModels(PalettePtr palette) {
  // Segments a (top), b (upper right), c (lower right), d (bottom), e (lower left), f (upper
  // left), g (middle), as bits 0 to 6; a digit one unit tall and 0.6 wide, centred on its node.
  static constexpr unsigned kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
  constexpr float kW = 0.6f, kH = 1.0f, kT = 0.16f, kDepth = 0.14f;
  struct Bar {
    engine::Vector3 at, size;
  };
  const Bar bars[7] = {{{0, kH / 2, 0}, {kW, kT, kDepth}},                  // a
                       {{kW / 2, kH / 4, 0}, {kT, kH / 2 + kT, kDepth}},    // b
                       {{kW / 2, -kH / 4, 0}, {kT, kH / 2 + kT, kDepth}},   // c
                       {{0, -kH / 2, 0}, {kW, kT, kDepth}},                 // d
                       {{-kW / 2, -kH / 4, 0}, {kT, kH / 2 + kT, kDepth}},  // e
                       {{-kW / 2, kH / 4, 0}, {kT, kH / 2 + kT, kDepth}},   // f
                       {{0, 0, 0}, {kW, kT, kDepth}}};                      // g
  std::vector<engine::Template> digits;
  for (int digit = 0; digit < 10; ++digit) {
    digits.push_back({"Digit" + std::to_string(digit), [palette, digit, bars](engine::Node& root) {
                        for (int s = 0; s < 7; ++s)
                          if (kSegments[digit] & (1u << s))
                            AddShape(root, "Segment", palette->unitBox, palette->roadLine, bars[s].at, bars[s].size);
                      }});
  }
  return digits;
}

engine::Template LevelSign(PalettePtr palette, int level) {
  return {"LevelSign", [palette, level](engine::Node& root) {
            constexpr float kStart = 0.2f, kFull = 2.4f;  // the post's length, world units
            engine::Node* foot = root.CreateChild("Foot");
            engine::Node* top = root.CreateChild("Top");
            top->SetLocalPosition({0, kStart, 0});
            engine::Node* post = AddShape(root, "Post", palette->cylinder, palette->post, {0, kStart / 2, 0},
                                          {0.14f, kStart, 0.14f});
            auto* rod = root.AddComponent<morvik::kit::TelescopicRodBehaviour>();
            rod->StartFixed = true;
            rod->StartTrans = foot;
            rod->EndTrans = top;
            rod->ConnectingRodTrans = post;
            rod->StretchDirection = morvik::kit::ConnectingRodDirection::Y;
            rod->MinLength = kStart;
            rod->MaxLength = kFull;
            root.AddComponent<morvik::game::LevelSign>()->Post = rod;
            // The number stands on the post, facing back down the road towards the camera.
            engine::Node* board = top->CreateChild("Number");
            board->SetLocalPosition({0, 0.75f, 0});
            board->SetLocalScale({1.1f, 1.1f, 1.1f});
            morvik::kit::ModelNumberBehaviour::Create(board, level, DigitModels(palette), palette->roadLine, 0.85f, 999);
          }};
}

}  // namespace content::templates
