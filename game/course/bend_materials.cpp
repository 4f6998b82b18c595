/*
 * Moves materials to one bend type. The span loop passes each material through SetBendSettings,
 * which filters out those that can't bend, and UpdateKeywords then swaps the shader keyword and
 * writes the vector, so both carry the same type.
 */
#include "game/course/bend_materials.h"

#include <string>

#include "engine/render/world_bend.h"
#include "essential/analytics.h"

namespace morvik::game {

void BendMaterials::ChangeBendType(engine::MaterialSpan materials, int bendType) {
  essential::Guarded([&] {
    for (const auto& material : materials) SetBendSettings(material.get(), bendType);
  });
}

void BendMaterials::SetBendSettings(engine::Material* material, int bendType) {
  if (!material || !material->shader() || !material->HasProperty(engine::kBendSettingsProperty)) return;
  UpdateKeywords(material, bendType);
}

void BendMaterials::UpdateKeywords(engine::Material* material, int bendType) {
  if (!material || !material->shader()) return;
  // Every bend keyword goes; the one for this type comes last, after the others in their order.
  for (std::size_t i = material->shaderKeywords().size(); i-- > 0;) {
    // The index runs down from the end because DisableKeyword shrinks this same list; a removal
    // shifts only entries already visited, so none is skipped.
    const std::string& keyword = material->shaderKeywords()[i];
    if (keyword.find(engine::kBendKeywordPrefix) != std::string::npos) material->DisableKeyword(keyword);
  }
  material->EnableKeyword(engine::BendKeyword(bendType));
  if (material->HasProperty(engine::kBendSettingsProperty)) {
    // Read, change x and write back, so that y, z and w keep the values they had.
    engine::Vector4 settings = material->GetVector(engine::kBendSettingsProperty);
    settings.x = static_cast<float>(bendType);
    material->SetVector(engine::kBendSettingsProperty, settings);
  }
}

}  // namespace morvik::game
