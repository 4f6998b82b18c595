#include "game/course/bend_materials.h"

#include <string>

#include "engine/render/world_bend.h"
#include "essential/analytics.h"

namespace morvik::game {

void BendMaterials::ChangeBendType(const std::vector<std::shared_ptr<engine::Material>>& materials, int bendType) {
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
  std::vector<std::string> keywords = material->shaderKeywords();
  for (std::size_t i = keywords.size(); i-- > 0;) {
    if (keywords[i].find(engine::kBendKeywordPrefix) != std::string::npos) {
      material->DisableKeyword(keywords[i]);
      keywords.erase(keywords.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  const std::string name = engine::BendKeyword(bendType);
  keywords.push_back(name);
  material->SetShaderKeywords({});
  material->SetShaderKeywords(keywords);
  material->EnableKeyword(name);
  if (material->HasProperty(engine::kBendSettingsProperty)) {
    engine::Vector4 settings = material->GetVector(engine::kBendSettingsProperty);
    settings.x = static_cast<float>(bendType);
    material->SetVector(engine::kBendSettingsProperty, settings);
  }
}

}  // namespace morvik::game
