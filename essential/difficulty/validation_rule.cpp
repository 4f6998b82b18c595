/*
 * Answers true with a percentage looked up by level number. Construction fixes the step table;
 * validation checks that it exists, selects an entry and hands it to PercentDraw.
 */
#include "essential/difficulty/validation_rule.h"

#include "engine/core/failure.h"
#include "essential/difficulty/percent_draw.h"
#include "essential/level_manager.h"

namespace morvik::essential {

LevelProbabilityValidationRule::LevelProbabilityValidationRule(std::vector<LevelProbabilityValidationArgs> args)
    : m_Args(std::move(args)) {}

// From level 1 in steps of 5, 50 to 80 percent by 10 gives n = 3 and four entries: {1, 50}, {6,
// 60}, {11, 70}, {16, 80}. A zero probability step is accepted only when both probabilities are
// equal, and gives one entry.
LevelProbabilityValidationRule::LevelProbabilityValidationRule(int s0, int ds, int p0, int p1, int dp) {
  int diff = p1 - p0;
  int n = dp == 0 ? 0 : diff / dp;  // truncates towards zero
  if (diff - n * dp != 0) return;
  int count = n + 1;
  if (count < 0) return;
  std::vector<LevelProbabilityValidationArgs> table;
  table.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) table.push_back({s0 + i * ds, p0 + i * dp});
  m_Args = std::move(table);
}

ValidationResult LevelProbabilityValidationRule::Validate() {
  if (!m_Args) return ValidationResult(false, "The level probability rule has no table.");
  if (m_Args->empty()) return ValidationResult(false, "The level probability table is empty.");
  if (m_Args->size() == 1) return Draw(m_Args->front());  // no level needed
  auto* manager = essential::LevelManager::Singleton();
  if (!manager) return ValidationResult(false, "There is no level manager to read the level number from.");
  return Draw(EntryFor(manager->LevelIndex()));
}

ValidationResult LevelProbabilityValidationRule::ValidateAt(int levelIndex) const {
  if (!m_Args) return ValidationResult(false, "The level probability rule has no table.");
  if (m_Args->empty()) return ValidationResult(false, "The level probability table is empty.");
  return Draw(EntryFor(levelIndex));
}

// Needs a non-empty table, since size() - 1 would wrap. With steps starting at 1, 6 and 11, level
// 7 gets the second entry, while level 0 falls through to the last.
const LevelProbabilityValidationArgs& LevelProbabilityValidationRule::EntryFor(int levelIndex) const {
  const auto& t = *m_Args;
  std::size_t last = t.size() - 1;
  for (std::size_t i = 0; i < last; ++i)
    if (t[i].MinLevelIndex <= levelIndex && t[i + 1].MinLevelIndex > levelIndex) return t[i];
  return t[last];
}

// At 70 percent, draws 0 to 69 pick index 0, which means true.
ValidationResult LevelProbabilityValidationRule::Draw(const LevelProbabilityValidationArgs& entry) const {
  bool result = false;
  // A draw that fails (a malformed table) validates nothing.
  engine::Guard(engine::reporters::Silently{}, [&] {
    const int percents[] = {entry.TrueProbability, 100 - entry.TrueProbability};
    result = PercentDraw::Draw(percents) == 0;
  });
  return ValidationResult(result, {});
}

}  // namespace morvik::essential
