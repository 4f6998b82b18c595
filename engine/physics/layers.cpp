/*
 * Keeps layer names and the matrix of ignored layer pairs in one process-wide registry, reached
 * through Registry(). The matrix is symmetric: both halves of a pair are written together, so a
 * test may read either row. A changed bit raises the generation, and the simulation, comparing it
 * at its next sync, takes its objects out of the world and pairs them afresh.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/physics/physics.h"
#include "engine/physics/simulation.h"

namespace engine {
namespace {
struct LayerRegistry {
  std::array<std::string, Layers::kCount> names{};
  std::array<uint32_t, Layers::kCount> ignored{};  // bit b of ignored[a]: layers a and b never touch
  uint64_t generation = 1;
  LayerRegistry() { names[0] = "Default"; }
};

LayerRegistry& Registry() { return ProcessSingleton<LayerRegistry>(); }
}  // namespace

void Layers::SetName(int layer, const std::string& name) {
  if (!Valid(layer)) {
    Log::Error("Layers::SetName: layer " + std::to_string(layer) + " is out of range 0..31.");
    return;
  }
  if (layer == kDefault) {
    Log::Error("Layers::SetName: layer 0 is always \"Default\".");
    return;
  }
  auto& r = Registry();
  // A name may stand for one layer, because NameToLayer returns the first match. Empty names are
  // exempt, since many layers can be unnamed.
  for (int i = 0; i < kCount; ++i)
    if (i != layer && !name.empty() && r.names[i] == name) {
      Log::Error("Layers::SetName: \"" + name + "\" already names layer " + std::to_string(i) + ".");
      return;
    }
  r.names[layer] = name;
}

int Layers::NameToLayer(const std::string& name) {
  if (name.empty()) return -1;
  auto& r = Registry();
  for (int i = 0; i < kCount; ++i)
    if (r.names[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) { return Valid(layer) ? Registry().names[layer] : std::string(); }

LayerMask LayerMask::GetMask(const std::vector<std::string>& names) {
  LayerMask mask;
  for (auto& n : names) {
    int layer = Layers::NameToLayer(n);
    if (layer < 0) {
      Log::Warning("LayerMask::GetMask: no layer is named \"" + n + "\"; it adds nothing to the mask.");
      continue;
    }
    mask.value |= 1u << layer;
  }
  return mask;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!Layers::Valid(a) || !Layers::Valid(b)) {
    Log::Error("Physics::IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
               " must be in 0..31.");
    return;
  }
  auto& r = Registry();
  // The old rows are kept so that a call changing nothing leaves the generation alone and costs no
  // re-pairing. Ignoring (3, 5) sets bit 5 of ignored[3] and bit 3 of ignored[5]; with a equal to
  // b it is one bit, and the layer stops touching itself.
  uint32_t before_a = r.ignored[a], before_b = r.ignored[b];
  if (ignore) {
    r.ignored[a] |= 1u << b;
    r.ignored[b] |= 1u << a;
  } else {
    r.ignored[a] &= ~(1u << b);
    r.ignored[b] &= ~(1u << a);
  }
  if (r.ignored[a] != before_a || r.ignored[b] != before_b) ++r.generation;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (!Layers::Valid(a) || !Layers::Valid(b)) return false;
  return (Registry().ignored[a] & (1u << b)) != 0;
}

namespace physics_detail {
bool LayersCollide(int a, int b) {
  // Layers outside the range (a node may carry any int) collide with everything.
  if (!Layers::Valid(a) || !Layers::Valid(b)) return true;
  return (Registry().ignored[a] & (1u << b)) == 0;
}

uint64_t MatrixGeneration() { return Registry().generation; }
}  // namespace physics_detail
}  // namespace engine
