// Rules that answer true or false, and the level-probability rule: true at random with a
// probability (percent) read from a step table by the current level number.
// Owner: a rule owns its table; results are values.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace morvik::essential {

class ValidationResult {
 public:
  ValidationResult(bool isValid = false, std::string errorContent = {})
      : m_IsValid(isValid), m_ErrorContent(std::move(errorContent)) {}
  bool IsValid() const { return m_IsValid; }
  const std::string& ErrorContent() const { return m_ErrorContent; }

 private:
  bool m_IsValid;
  std::string m_ErrorContent;
};

class ValidationRule {
 public:
  virtual ~ValidationRule() = default;
  virtual ValidationResult Validate() = 0;
};

struct LevelProbabilityValidationArgs {
  int MinLevelIndex = 0;    // first level number of the step
  int TrueProbability = 0;  // percent
};

class LevelProbabilityValidationRule : public ValidationRule {
 public:
  // The table as given, ordered by rising MinLevelIndex.
  explicit LevelProbabilityValidationRule(std::vector<LevelProbabilityValidationArgs> args);
  // Steps of levelIndexStep levels from startLevelIndex, the probability rising (or falling) by
  // probabilityStep from startProbability to endProbability. No table when the difference of the
  // probabilities is not a whole number of steps or the steps run the wrong way.
  LevelProbabilityValidationRule(int startLevelIndex, int levelIndexStep, int startProbability, int endProbability,
                                 int probabilityStep);

  // A draw with the probability of the current level's step. A rule without a table, with an
  // empty table or without a level manager answers false and says why in ErrorContent.
  ValidationResult Validate() override;
  // The same for a given level number.
  ValidationResult ValidateAt(int levelIndex) const;

  bool HasTable() const { return m_Args.has_value(); }
  const std::vector<LevelProbabilityValidationArgs>* Args() const { return m_Args ? &*m_Args : nullptr; }

 private:
  ValidationResult Draw(const LevelProbabilityValidationArgs& entry) const;
  // The entry of the step holding `levelIndex`: the last one when none holds it.
  const LevelProbabilityValidationArgs& EntryFor(int levelIndex) const;

  std::optional<std::vector<LevelProbabilityValidationArgs>> m_Args;
};

}  // namespace morvik::essential
