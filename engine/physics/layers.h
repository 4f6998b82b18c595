// Physics layers: 32 layers by name (layer 0 is "Default"), masks of layers, and the matrix of
// layer pairs that never touch (Physics::IgnoreLayerCollision).
// Owner: a process-wide registry that the content fills at start; it is cleared with the rest of
// the process-wide state when a World ends. LayerMask is a value type.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;

  // Names layer `layer` (0..31); an empty name clears it. Naming layer 0 is refused.
  static void SetName(int layer, const std::string& name);
  // The layer with that name, or -1 when no layer has it.
  static int NameToLayer(const std::string& name);
  // The name of a layer, or "" when it is unnamed or out of range.
  static std::string LayerToName(int layer);
  static bool Valid(int layer) { return layer >= 0 && layer < kCount; }
};

struct LayerMask {
  uint32_t value = 0;

  static LayerMask All() { return {0xFFFFFFFFu}; }
  static LayerMask None() { return {0}; }
  static LayerMask Of(int layer) { return {Layers::Valid(layer) ? (1u << layer) : 0u}; }
  // Mask of the named layers. A name no layer has adds nothing and logs a warning, since a mask
  // built from a misspelt name silently matches nothing.
  static LayerMask GetMask(const std::vector<std::string>& names);

  bool Contains(int layer) const { return Layers::Valid(layer) && (value & (1u << layer)) != 0; }
  LayerMask operator|(LayerMask o) const { return {value | o.value}; }
  LayerMask operator&(LayerMask o) const { return {value & o.value}; }
  LayerMask operator~() const { return {~value}; }
  friend bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace engine
