/*
 * Translates between bend type numbers, shader keywords and materials, and finds the controller in
 * force. Both a keyword and the settings vector must be present before a material counts as
 * bending.
 */
#include "engine/render/world_bend.h"

#include <cctype>
#include <map>

#include "engine/core/world.h"
#include "engine/render/material.h"

namespace engine {

std::string BendTypeName(int type) {
  switch (static_cast<BendType>(type)) {
    case BendType::None: return "None";
    case BendType::Runner: return "Runner";
    case BendType::Spiral: return "Spiral";
  }
  return {};
}

const std::string& BendKeyword(int type) {
  static std::map<int, std::string> keywords;
  // References into a std::map survive later insertions, so a caller may keep the returned string.
  auto it = keywords.find(type);
  if (it != keywords.end()) return it->second;
  std::string name = BendTypeName(type);
  if (name.empty()) {
    name = kBendKeywordPrefix + std::to_string(type);
  } else {
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name = kBendKeywordPrefix + name;
  }
  return keywords.emplace(type, std::move(name)).first->second;
}

BendType MaterialBendType(const Material& m) {
  bool keyword = false;
  for (auto& k : m.shaderKeywords())
    if (k.rfind(kBendKeywordPrefix, 0) == 0) keyword = true;
  if (!keyword || !m.HasProperty(kBendSettingsProperty)) return BendType::None;
  // Adding 0.5 before truncation rounds to the nearest type for positive values: 28.9999 gives 29,
  // not 28.
  int t = static_cast<int>(m.GetVector(kBendSettingsProperty).x + 0.5f);
  if (t == static_cast<int>(BendType::Runner)) return BendType::Runner;
  if (t == static_cast<int>(BendType::Spiral)) return BendType::Spiral;
  return BendType::None;
}

BendController* BendController::Active() {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  for (auto* c : w->FindObjectsOfType<BendController>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace engine
