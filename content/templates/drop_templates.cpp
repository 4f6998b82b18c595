// The falling-ball family: the plank with its model and contact relay, the swinging claws and the
// hanging hammer. Every hazard's touching part is a trigger on the "Obstacle" layer.
#include "content/templates/templates.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "game/course/baffles.h"
#include "game/course/hazards.h"

namespace content::templates {

namespace {
int LayerOf(const char* name) { return engine::Layers::NameToLayer(name); }
constexpr float kRopeBehind = 0.9f;  // world units behind the column's plane

// A trigger box on the obstacle layer, drawn with `mesh`.
engine::Node* ObstaclePart(engine::Node& parent, const char* name, const MaterialPtr& material, const MeshPtr& mesh,
                           engine::Vector3 at, engine::Vector3 scale) {
  engine::Node* part = AddShape(parent, name, mesh, material, at, scale);
  part->SetLayer(LayerOf(morvik::game::SpikeTrap::cLayer));
  part->AddComponent<engine::BoxCollider>()->SetTrigger(true);
  return part;
}
}  // namespace

engine::Template Baffle(PalettePtr palette) {
  return {"Baffle", [palette](engine::Node& root) {
            const Palette& p = *palette;
            root.AddComponent<morvik::game::Baffle>();
            // The model: a unit-wide plank that Baffle.Init widens and hangs beside the pivot.
            engine::Node* model = root.CreateChild("Model");
            model->SetLocalScale({1, kBaffleThickness, kBaffleDepth});
            AddRenderer(*model, p.unitBox, p.baffleMat);
            engine::Node* solid = model->CreateChild("Collision");
            solid->SetLayer(LayerOf(morvik::game::Baffle::cLayer));
            solid->AddComponent<engine::BoxCollider>();
            auto* relay = solid->AddComponent<morvik::game::BaffleModelCollision>();
            auto* modelC = model->AddComponent<morvik::game::BaffleModel>();
            modelC->Collision = relay;
            root.GetComponent<morvik::game::Baffle>()->BaffleModel = modelC;
            AddShape(root, "Pivot", p.cylinder, p.post, {0, 0, 0}, {0.22f, 0.5f, 0.22f}, {90, 0, 0});
          }};
}

engine::Template Claws(PalettePtr palette) {
  return {"SwingingClaws", [palette](engine::Node& root) {
            const Palette& p = *palette;
            auto* claws = root.AddComponent<morvik::game::SwingingClaws>();
            AddShape(root, "Hub", p.unitSphere, p.post, {0, 0, 0}, {0.4f, 0.4f, 0.4f});
            for (int i = 0; i < 2; ++i) {
              engine::Node* claw = root.CreateChild(i == 0 ? "Claw0" : "Claw1");
              // Raised until play starts; the swing lowers each to 10 degrees below level.
              claw->SetLocalEulerAngles({0, i == 0 ? 0.f : 180.f, 50});
              ObstaclePart(*claw, "Arm", p.hazardMat, p.unitBox, {0.55f, 0, 0}, {1.1f, 0.18f, 0.3f});
              ObstaclePart(*claw, "Hook", p.spikeMat, p.diamond, {1.1f, -0.15f, 0}, {0.5f, 0.6f, 0.5f});
              claws->ClawTrans[static_cast<size_t>(i)] = claw;
            }
          }};
}

engine::Template Hammer(PalettePtr palette) {
  return {"SwingHammer", [palette](engine::Node& root) {
            const Palette& p = *palette;
            auto* hammer = root.AddComponent<morvik::game::SwingHammer>();
            hammer->AxisTrans = root.CreateChild("Axis");
            // A unit-long rope that InitPos stretches from the axis down to the head.
            engine::Node* pole = root.CreateChild("Pole");
            // Hung from far up, so the rope runs behind the column's plane: the ball passes in
            // front of it, never through it.
            AddShape(*pole, "Rope", p.cylinder, p.post, {0, 0, kRopeBehind}, {0.06f, 1, 0.06f});
            hammer->PoleTrans = pole;
            engine::Node* axe = root.CreateChild("Axe");
            ObstaclePart(*axe, "Head", p.hazardMat, p.unitBox, {0, 0, 0}, {0.9f, 0.55f, 0.55f});
            for (int side = 0; side < 2; ++side)
              AddShape(*axe, side == 0 ? "SpikeLeft" : "SpikeRight", p.diamond, p.spikeMat,
                       {side == 0 ? -0.5f : 0.5f, 0, 0}, {0.6f, 0.8f, 0.6f}, {0, 0, side == 0 ? 90.f : -90.f});
            hammer->AxeTrans = axe;
          }};
}

}  // namespace content::templates
