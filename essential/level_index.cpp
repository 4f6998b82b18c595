/*
 * Keeps the playable level range and turns the progress in the prefs store into the next level to
 * play. Init sets the range, then GetNextLevelIndex re-reads the progress and records its pick as
 * the current level. SaveLevelIndexOnLevelSuccessed compares that recorded pick with the progress
 * cached by the last read, so a save belongs after a pick.
 */
#include "essential/level_index.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "essential/game_mode.h"

namespace morvik::essential {

LevelIndex& LevelIndex::Singleton() { return engine::ProcessSingleton<LevelIndex>(); }

void LevelIndex::Init(int minLevelIndex, int levelCount, int minRandomLevelIndex) {
  m_MinLevelIndex = minLevelIndex;
  // Summed in 64 bits because the step before the -1 can pass the int range: 1 + 2147483647 - 1
  // ends at 2147483647 but goes through 2147483648.
  int64_t max = static_cast<int64_t>(minLevelIndex) + levelCount - 1;
  m_MaxLevelIndex = static_cast<int>(std::clamp<int64_t>(max, INT32_MIN, INT32_MAX));
  m_MinRandomLevelIndex = minRandomLevelIndex;
  if (IsFirstLaunch()) {
    // One below the first level means nothing is completed: with a minimum of 1 this stores 0, and
    // the orderly pick is then 1. It is written only while the key is absent, so a later Init
    // leaves existing progress alone.
    m_SucceedLevelIndexValue = minLevelIndex - 1;
    engine::Prefs::SetInt(GameModes::ProgressKey(), m_SucceedLevelIndexValue);
  }
}

bool LevelIndex::IsFirstLaunch() const { return !engine::Prefs::HasKey(GameModes::ProgressKey()); }

bool LevelIndex::IsAllLevelsSuccessed() {
  m_SucceedLevelIndexValue = engine::Prefs::GetInt(GameModes::ProgressKey(), 0);
  if (m_SucceedLevelIndexValue > m_MaxLevelIndex) {
    // A store written by a build with more levels: count it as every level completed rather than
    // choosing a level that does not exist.
    engine::Log::Warning("Stored level progress " + std::to_string(m_SucceedLevelIndexValue) +
                         " is above the last level " + std::to_string(m_MaxLevelIndex) +
                         "; treating it as completion of all levels.");
    // Only the cached copy is lowered. The store keeps its higher number, and no pick inside the
    // range exceeds this copy, so a later win does not overwrite it.
    m_SucceedLevelIndexValue = m_MaxLevelIndex;
  }
  return m_SucceedLevelIndexValue == m_MaxLevelIndex;
}

int LevelIndex::GetRandomLevelIndex() const {
  // Fits the lower bound into the range: for levels 1 to 5, a random minimum of 9 becomes 5 and
  // one of -2 becomes 1.
  int lo = std::min(std::max(m_MinRandomLevelIndex, m_MinLevelIndex), m_MaxLevelIndex);
  if (m_MaxLevelIndex == INT32_MAX) {
    // The integer draw excludes its upper end; shift down by one to keep the range inclusive.
    return engine::Random::Range(lo - 1, m_MaxLevelIndex) + 1;
  }
  return engine::Random::Range(lo, m_MaxLevelIndex + 1);
}

int LevelIndex::GetOrderlyLevelIndex() const {
  int64_t next = static_cast<int64_t>(m_SucceedLevelIndexValue) + 1;
  // Progress below the range is lifted to the first level, and the 64-bit sum keeps progress of
  // INT32_MAX from wrapping.
  return static_cast<int>(std::max<int64_t>(m_MinLevelIndex, std::min<int64_t>(next, INT32_MAX)));
}

int LevelIndex::GetNextLevelIndex() {
  m_CurrentLevelIndex = IsAllLevelsSuccessed() ? GetRandomLevelIndex() : GetOrderlyLevelIndex();
  return m_CurrentLevelIndex;
}

void LevelIndex::SaveLevelIndexOnLevelSuccessed() {
  // A replayed level at or below the cached progress writes nothing, so the stored number does not
  // go down. The cache itself is refreshed at the next pick, not here.
  if (m_CurrentLevelIndex > m_SucceedLevelIndexValue)
    engine::Prefs::SetInt(GameModes::ProgressKey(), m_CurrentLevelIndex);
}

}  // namespace morvik::essential
