/*
 * Holds the level's shared figures and the rules that other course code asks about. Start derives
 * the course widths from the screen, the score totals turn a raw score into a percentage at the
 * round's end, and the static checks judge a tap from the current flight and ball. Those checks
 * run guarded, so a missing object yields false or null instead of an exception. The bend
 * functions keep a material's keyword and its settings vector on the same bend type.
 */
#include "game/rally/shared.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/core/node.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/render/material.h"
#include "essential/analytics.h"
#include "essential/level_manager.h"
#include "essential/score.h"
#include "game/prizes/prize_trajectory.h"
#include "game/course/jump_platforms.h"
#include "game/rally/scene_instance.h"
#include "game/rally/tennis.h"
#include "game/rally/tennis_trajectory.h"

namespace morvik::game {
using essential::Guarded;

namespace {
constexpr float cBounceDistance = 2.0f;  // world units before a flight's end in which a tap swings
constexpr float cConcaveReach = 0.5f;    // world units from the jump sphere in which a tap dips
}  // namespace

Shared::Shared() : shaderKeywordPrefix_BendType(engine::kBendKeywordPrefix) {}

// A 9:16 screen has aspect 0.5625: width 11.25, half 5.625, five segments of 2.25. At 3:4 the
// aspect is 0.75: width 15, seven segments of about 2.14. An aspect of exactly 0.6 is not meant to
// reach the wider layout, as the test is strict.
void Shared::Start() {
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  m_HalfWidth = aspect * cMainCameraHeight * 0.5f;
  m_SegmentCount = aspect > 0.6f ? ciPadSegmentCount : ciPhoneSegmentCount;
  m_SegmentLength = aspect * cMainCameraHeight / static_cast<float>(m_SegmentCount);
}

void Shared::ResetScore() {
  m_TotalScoreOnRoad = 0;
  m_TotalScoreOnPlatform = 0;
}

int32_t Shared::ToPercent(int32_t raw, int32_t total) {
  // Nothing on offer: the ratio has no value, and a round that could earn nothing shows 0.
  if (total == 0) return 0;
  // 1 of 8 is 12.5 and shows 12, while 3 of 8 is 37.5 and shows 38.
  const float ratio = static_cast<float>(raw) / static_cast<float>(total) * 100.0f;
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(ratio)));
}

// Call once per round: the shown value overwrites the raw one, so a second call would take the
// percentage as raw. 30 of 40 becomes 75, and a repeat would compute 188.
void Shared::FormatScore() {
  auto& score = essential::Score::Singleton();
  m_RealScore = score.Value();
  score.SetValue(ToPercent(m_RealScore, m_TotalScoreOnRoad + m_TotalScoreOnPlatform));
}

int Shared::CurrentLevelIndex() {
  essential::LevelManager* manager = essential::LevelManager::Singleton();
  return manager ? manager->LevelIndex() : -1;
}

void Shared::FormatScoreAtRoundEnd(bool won) {
  FormatScore();
  engine::Trace::Emit("round", {{"level", CurrentLevelIndex()},
                                {"result", won ? "win" : "lose"},
                                {"raw", m_RealScore},
                                {"road_total", m_TotalScoreOnRoad},
                                {"platform_total", m_TotalScoreOnPlatform},
                                {"percent", essential::Score::Singleton().Value()}});
}

// A racket that has swung is refused before anything else, even on the first tap. Otherwise the
// first tap passes without consulting the flight. Later, on a flight of 20 units, the cursor must
// be past 18.
bool Shared::IsEnterBounceDistance(bool isBounced, bool isFirst) {
  if (isBounced) return false;
  if (isFirst) return true;
  bool result = false;
  Guarded([&] {
    TennisTrajectory& flight = Need(TennisTrajectory::Instance(), "TennisTrajectory");
    result = flight.GetCursorDistance() > flight.GetTotalDistance() - cBounceDistance;
  });
  return result;
}

bool Shared::CanConcave(const PrizeTrajectoryList* prizeTrajectories) {
  bool result = false;
  Guarded([&] {
    // A dip needs exactly one trajectory; a pair belongs to the turnout rule below.
    if (!prizeTrajectories || prizeTrajectories->size() != 1) return;
    if (Need(TennisTrajectory::Instance(), "TennisTrajectory").IsConcaved()) return;
    PrizeTrajectory& trajectory = (*prizeTrajectories)[0].Require();
    JumpSphere* sphere = trajectory.JumpSphere.Get();
    if (!sphere) return;
    const engine::Vector3 ball = Need(Tennis::Instance(), "Tennis").node().position();
    result = engine::math::Distance(ball, sphere->node().position()) <= cConcaveReach;
  });
  return result;
}

// A list that is not a pair gives null silently. In a pair the first Diamond entry wins, and a
// pair without one throws inside the guard, so the caller still gets null.
PrizeTrajectory* Shared::GetTurnoutDiamondTrajecrtory(const PrizeTrajectoryList* prizeTrajectorys) {
  PrizeTrajectory* result = nullptr;
  Guarded([&] {
    if (!prizeTrajectorys || prizeTrajectorys->size() != 2) return;
    for (const auto& ref : *prizeTrajectorys) {
      if (PrizeTrajectory* t = ref.Get(); t && t->PrizeType == PrizeTrajectoryType::Diamond) {
        result = t;
        return;
      }
    }
    throw std::runtime_error("Shared.GetTurnoutDiamondTrajecrtory: neither trajectory of the pair is a Diamond one.");
  });
  return result;
}

void Shared::ChangeBendType(const std::vector<std::shared_ptr<engine::Material>>& materials, int bendType) {
  Guarded([&] {
    for (const auto& material : materials) SetMaterialBendSettings(material.get(), bendType);
  });
}

void Shared::SetMaterialBendSettings(engine::Material* material, int bendType) {
  if (!material || !material->shader() || !material->HasProperty(shaderProprtyName_BendSettings)) return;
  UpdateMaterialKeyWords(material, bendType);
}

void Shared::UpdateMaterialKeyWords(engine::Material* material, int bendType) {
  if (!material || !material->shader()) return;
  std::vector<std::string> keywords = material->shaderKeywords();
  // Walking backwards lets erase shift only entries already visited. The prefix matches anywhere
  // in a keyword, so every earlier bend keyword goes and the others stay.
  for (std::size_t i = keywords.size(); i-- > 0;) {
    if (keywords[i].find(shaderKeywordPrefix_BendType) != std::string::npos) {
      material->DisableKeyword(keywords[i]);
      keywords.erase(keywords.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  const std::string name = GetKeywordName(bendType);
  keywords.push_back(name);
  material->SetShaderKeywords({});
  material->SetShaderKeywords(keywords);
  material->EnableKeyword(name);
  if (material->HasProperty(shaderProprtyName_BendSettings)) {
    engine::Vector4 settings = material->GetVector(shaderProprtyName_BendSettings);
    // Only x carries the bend type; the vector is read first so that y, z and w keep their values.
    settings.x = static_cast<float>(bendType);
    material->SetVector(shaderProprtyName_BendSettings, settings);
  }
}

std::string Shared::GetKeywordName(int bendType) const {
  std::string name = engine::BendTypeName(bendType);
  // A type without a name falls back to its number, so 99 would give the prefix followed by "99".
  if (name.empty()) return shaderKeywordPrefix_BendType + std::to_string(bendType);
  // The unsigned cast is needed because toupper is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return shaderKeywordPrefix_BendType + name;
}

}  // namespace morvik::game
