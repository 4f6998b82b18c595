#include "content/layers.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/physics/layers.h"
#include "engine/physics/physics.h"

namespace content {

namespace {
// Numbers from 8 on, leaving the low layers to the engine's own uses.
struct Named {
  int layer;
  const char* name;
};
constexpr std::array<Named, 14> kLayers{{{8, "Tennis"},
                                         {9, "TennisCenter"},
                                         {10, "Road"},
                                         {11, "InvisibleRoad"},
                                         {12, "TapGuideSphere"},
                                         {13, "TennisBullet"},
                                         {14, "SightTarget"},
                                         {15, "BowlingPin"},
                                         {16, "Obstacle"},
                                         {17, "Hero"},
                                         {18, "Baffle"},
                                         {19, kPrizeLayer},
                                         {20, kCubeLayer},
                                         {21, kSightObstacleLayer}}};

// Lets `layer` touch only the layers listed, every other pair being ignored.
void TouchOnly(int layer, std::initializer_list<int> partners) {
  for (int other = 0; other < engine::Layers::kCount; ++other) {
    const bool keep = std::find(partners.begin(), partners.end(), other) != partners.end();
    engine::Physics::IgnoreLayerCollision(layer, other, !keep);
  }
}
}  // namespace

int Layer(const char* name) { return engine::Layers::NameToLayer(name); }

void RegisterLayers() {
  for (const auto& l : kLayers) engine::Layers::SetName(l.layer, l.name);
  const int tennis = Layer("Tennis"), center = Layer("TennisCenter");
  const int prize = Layer(kPrizeLayer), cube = Layer(kCubeLayer), finish = Layer("InvisibleRoad");
  const int guide = Layer("TapGuideSphere");
  // The ball (the only body of a level) is tested against what it collects, wins on or is guided by.
  TouchOnly(tennis, {prize, cube, finish, guide});
  TouchOnly(center, {prize});
  TouchOnly(Layer(kSightObstacleLayer), {});
  // The falling-ball hero meets obstacles, baffles and the road.
  const int hero = Layer("Hero");
  TouchOnly(hero, {engine::Layers::kDefault, Layer("Road"), Layer("Obstacle"), Layer("Baffle")});
}

}  // namespace content
