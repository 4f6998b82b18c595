/*
 * Gathers scene readings for the tap rules and holds the level's course metrics and round score.
 * The rule methods fetch the flight, the ball or the trajectories, pass plain values to TapRules
 * and return what follows from its answer. Their lookups run inside Guarded, with a default set
 * beforehand that stands when one throws. The bend-material calls are passed straight on to
 * BendMaterials.
 */
#include "game/rally/shared.h"

#include <stdexcept>

#include "engine/core/node.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "essential/analytics.h"
#include "essential/level_manager.h"
#include "essential/score.h"
#include "game/course/bend_materials.h"
#include "game/course/jump_platforms.h"
#include "game/prizes/prize_trajectory.h"
#include "game/rally/tap_rules.h"
#include "game/rally/tennis.h"
#include "game/rally/tennis_trajectory.h"

namespace morvik::game {
namespace {
// Reserves inside a function because the list is built at namespace scope; moving or eliding the
// returned list keeps its capacity.
std::vector<bool> Reserved(std::size_t room) {
  std::vector<bool> list;
  list.reserve(room);
  return list;
}
std::vector<bool> g_is_diamond = Reserved(256);  // GetTurnoutDiamondTrajecrtory's list, made with the program
}  // namespace
using essential::Guarded;

void Shared::Start() { m_Course = CourseMetrics::ForScreen(engine::Screen::width(), engine::Screen::height()); }

int Shared::CurrentLevelIndex() {
  essential::LevelManager* manager = essential::LevelManager::Singleton();
  return manager ? manager->LevelIndex() : -1;
}

void Shared::FormatScoreAtRoundEnd(bool won) {
  // Runs whether or not a trace is open, and before the fields below are read.
  FormatScore();
  // The fields are built only for an open trace: a play without one allocates nothing here.
  if (!engine::Trace::Enabled()) return;
  engine::Trace::Emit("round", {{"level", CurrentLevelIndex()},
                                {"result", won ? "win" : "lose"},
                                {"raw", m_Round.Raw()},
                                {"road_total", m_Round.OnRoad()},
                                {"platform_total", m_Round.OnPlatform()},
                                {"percent", essential::Score::Singleton().Value()}});
}

// The scene is read only for what a rule's answer depends on, in the rule's order: a missing
// flight or ball is reported, and the answer is then "no".

bool Shared::IsEnterBounceDistance(bool isBounced, bool isFirst) {
  // Stays empty when the rule needs no flight or when reading it throws; CanBounce is asked either
  // way.
  std::optional<TapRules::FlightProgress> progress;
  if (TapRules::BounceNeedsFlight(isBounced, isFirst)) {
    Guarded([&] {
      TennisTrajectory& flight = Need(TennisTrajectory::Instance(), "TennisTrajectory");
      progress = TapRules::FlightProgress{flight.GetCursorDistance(), flight.GetTotalDistance()};
    });
  }
  return TapRules::CanBounce(isBounced, isFirst, progress);
}

bool Shared::CanConcave(const PrizeTrajectoryList* prizeTrajectories) {
  bool result = false;
  Guarded([&] {
    const std::size_t count = prizeTrajectories ? prizeTrajectories->size() : 0;
    bool concaved = false;
    std::optional<float> reach;
    if (count == 1) {
      concaved = Need(TennisTrajectory::Instance(), "TennisTrajectory").IsConcaved();
      // A dip already made leaves reach empty, so neither the sphere nor the ball is read.
      JumpSphere* sphere = concaved ? nullptr : (*prizeTrajectories)[0].Require().JumpSphere.Get();
      if (sphere) {
        const engine::Vector3 ball = Need(Tennis::Instance(), "Tennis").node().position();
        reach = engine::math::Distance(ball, sphere->node().position());
      }
    }
    result = TapRules::CanConcave(count, concaved, reach);
  });
  return result;
}

PrizeTrajectory* Shared::GetTurnoutDiamondTrajecrtory(const PrizeTrajectoryList* prizeTrajectorys) {
  PrizeTrajectory* result = nullptr;
  Guarded([&] {
    if (!prizeTrajectorys) return;
    // Asked at every tap of a flight: the list's storage is made with the program and kept.
    std::vector<bool>& isDiamond = g_is_diamond;
    // Clearing keeps the capacity, so a refill within it allocates nothing. The list is shared, so
    // its content lasts only until the next call.
    isDiamond.clear();
    for (const auto& ref : *prizeTrajectorys) {
      const PrizeTrajectory* t = ref.Get();
      // A dead handle still adds an entry, false, so positions match prizeTrajectorys and
      // pick.diamond can index it directly.
      isDiamond.push_back(t && t->PrizeType == PrizeTrajectoryType::Diamond);
    }
    const TapRules::TurnoutPick pick = TapRules::TurnoutDiamond(isDiamond);
    // No pair is an ordinary answer and returns null quietly; a pair without a Diamond throws, and
    // the result stays null.
    if (!pick.isPair) return;
    if (pick.diamond < 0)
      throw std::runtime_error("Shared.GetTurnoutDiamondTrajecrtory: neither trajectory of the pair is a Diamond one.");
    result = (*prizeTrajectorys)[static_cast<std::size_t>(pick.diamond)].Get();
  });
  return result;
}

void Shared::ChangeBendType(engine::MaterialSpan materials, int bendType) {
  BendMaterials::ChangeBendType(materials, bendType);
}

void Shared::SetMaterialBendSettings(engine::Material* material, int bendType) {
  BendMaterials::SetBendSettings(material, bendType);
}

void Shared::UpdateMaterialKeyWords(engine::Material* material, int bendType) {
  BendMaterials::UpdateKeywords(material, bendType);
}

}  // namespace morvik::game
