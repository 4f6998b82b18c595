// Writing a world-bend type into materials: the bend keyword (engine::BendKeyword) replaces any
// earlier one, and the bend-settings vector's x takes the type.
// Owner: stateless; the materials changed are the callers' (renderers' own instances).
#pragma once
#include <memory>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace morvik::game {

struct BendMaterials {
  // Every material, first to last; one without a shader or without the bend-settings property is
  // skipped. A failure is reported and ends the loop (the rest keep their keywords).
  static void ChangeBendType(engine::MaterialSpan materials, int bendType);
  // UpdateKeywords when the material has a shader and the bend-settings property.
  static void SetBendSettings(engine::Material* material, int bendType);
  // Disables and drops every keyword containing the bend prefix (last to first), appends and
  // enables the type's keyword, and writes the type into the bend-settings vector's x.
  static void UpdateKeywords(engine::Material* material, int bendType);
};

}  // namespace morvik::game
