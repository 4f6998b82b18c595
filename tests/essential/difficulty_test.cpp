// Difficulty curves and the level-probability rule: where the drawing window sits for a given
// progress, and how often the rule answers true.
#include <cmath>

#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "essential/difficulty/game_difficulty.h"
#include "essential/difficulty/validation_rule.h"
#include "essential/level_manager.h"
#include "spine_fixture.h"

using namespace morvik::essential;
using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using morvik::essential::LevelManager;
using morvik::essential::LevelMode;

namespace {
// Checks the arithmetic of a drawing window that slides between two ends, and the share of true
// answers from a probability table. LimitRange holds the window, IntDifficulty moves it by a
// progress function, and LevelDifficulty takes its progress from the running LevelManager.
// LevelProbabilityValidationRule picks a table entry by level and draws against its percentage.
// Fixed numbers are compared directly, while shares are sampled with a seeded generator and a
// tolerance.
void ExpectWindow(const LimitRange& r, float lo, float hi) {
  EXPECT_FLOAT_EQ(r.Min(), lo);
  EXPECT_FLOAT_EQ(r.Max(), hi);
}

// The share of true answers over many draws at `level`.
double TrueShare(const LevelProbabilityValidationRule& rule, int level) {
  int yes = 0;
  // Each true adds 1. With 4000 draws the standard error is at most about 0.008, so the 0.03
  // allowed by the callers is more than three times that.
  for (int i = 0; i < 4000; ++i) yes += rule.ValidateAt(level).IsValid();
  return yes / 4000.0;
}

struct DifficultyTest : spine_test::SpineFixture {
  void SetUp() override {
    SpineFixture::SetUp();
    engine::Random::Seed(11);
  }
  // A level manager that has chosen `level`.
  void BootAtLevel(int level) {
    // Written before Boot so that the manager finds it when it starts. The stored number is one
    // less than the level played: 5 leads to level 6.
    engine::Prefs::SetInt("SucceedLevelIndexKey", level - 1);
    Boot([](engine::Scene& s) { s.CreateRoot("LevelManager")->AddComponent<LevelManager>()->_LevelMode = LevelMode::Procedural; });
    Frames(1);
    // The manager needs its first frame before this announcement; the check below confirms the
    // level it has then chosen.
    GameStateInfo::Singleton().Update(GameState::Restart);
    Frames(1);
    // An ASSERT in a helper leaves only the helper, so the calling test goes on after a failure
    // here.
    ASSERT_EQ(LevelManager::Singleton()->LevelIndex(), level);
  }
};
}  // namespace

TEST_F(DifficultyTest, WindowStartsAtTheFromEndAndStaysInside) {
  ExpectWindow(LimitRange(0, 10, 4), 0, 4);
  // The first argument is the end where the window starts, so a falling range begins at the top:
  // 10 - 4 = 6 up to 10.
  ExpectWindow(LimitRange(10, 0, 4), 6, 10);
  ExpectWindow(LimitRange(0, 3, 5), -2, 3);  // wider than the interval: the high clamp wins

  LimitRange r(0, 10, 4);
  // Slide takes the wanted centre and keeps the window inside the interval: 20 is held back to
  // 6..10, while 5 gives 5 - 2 = 3 up to 5 + 2 = 7.
  r.Slide(20);
  ExpectWindow(r, 6, 10);
  r.Slide(5);
  ExpectWindow(r, 3, 7);
  // Takes a centre and a half-width and is not clamped: 20 - 1 and 20 + 1, outside 0..10.
  // InitPosition then brings back the original width of 4.
  r.SetMinMax(20, 1);
  ExpectWindow(r, 19, 21);
  r.InitPosition();
  ExpectWindow(r, 0, 4);
  // The sign is the direction from the first end to the second: 1 for rising, -1 for falling.
  EXPECT_EQ(r.RangeSigh(), 1.f);
  EXPECT_EQ(LimitRange(10, 0, 4).RangeSigh(), -1.f);
}

TEST_F(DifficultyTest, DrawsComeFromTheWindowAndIntegersStayInTheInterval) {
  LimitRange falling(10, 0, 4);
  std::set<int> ints;
  for (int i = 0; i < 2000; ++i) {
    float f = falling.Random();
    ASSERT_TRUE(f >= 6 && f <= 10);
    ints.insert(falling.RandomInt());
  }
  // Set equality also requires each of the five integers to turn up at least once in the 2000
  // draws.
  EXPECT_EQ(ints, (std::set<int>{6, 7, 8, 9, 10}));
  // Rounded draws below the interval's rounded-up start are lifted to it.
  LimitRange narrow(0.2f, 3.7f, 1);
  // The window is 0.2..1.2, so a draw such as 0.3 rounds to 0, below the interval; it is raised to
  // 1, which is 0.2 rounded up.
  for (int i = 0; i < 200; ++i) ASSERT_GE(narrow.RandomInt(), 1);
}

TEST_F(DifficultyTest, WindowFollowsProgress) {
  // Both curves read this variable by reference, so changing it moves them at their next update.
  int progress = 0;
  IntDifficulty rising(0, 10, 4, [&] { return progress; }, 1, 11);
  IntDifficulty fallingCurve(10, 0, 4, [&] { return progress; }, 1, 11);
  struct Case {
    int progress;
    float lo, hi;      // rising curve
    float flo, fhi;    // falling curve
  };
  // Ten units of progress cover a span of 10, so each moves the centre by 1. At progress 6 the
  // rising centre is 2 + 5 = 7, window 5..9, and the falling one 8 - 5 = 3, window 1..5. Progress
  // 0 and 40 are held at the ends.
  const Case cases[] = {{0, 0, 4, 6, 10}, {1, 0, 4, 6, 10}, {6, 5, 9, 1, 5}, {11, 6, 10, 0, 4}, {40, 6, 10, 0, 4}};
  for (const auto& c : cases) {
    progress = c.progress;
    rising.UpdateLimitRangePosition();
    fallingCurve.UpdateLimitRangePosition();
    SCOPED_TRACE(c.progress);
    ExpectWindow(rising.bLimitRange, c.lo, c.hi);
    ExpectWindow(fallingCurve.bLimitRange, c.flo, c.fhi);
    float f = rising.Random();
    EXPECT_TRUE(f >= c.lo && f <= c.hi);
  }
}

TEST_F(DifficultyTest, EqualProgressEndsAndFailingProgressKeepTheWindowUsable) {
  int progress = 5;
  // With equal progress ends there is no span to divide by, so the step is 0: progress 5 stays at
  // the start, and anything past it, such as 6, goes straight to the far end.
  IntDifficulty step(0, 10, 4, [&] { return progress; }, 5, 5);
  EXPECT_EQ(step.PositionStep(), 0.f);
  step.UpdateLimitRangePosition();
  ExpectWindow(step.bLimitRange, 0, 4);
  progress = 6;
  step.UpdateLimitRangePosition();
  ExpectWindow(step.bLimitRange, 6, 10);

  IntDifficulty broken(0, 10, 4, []() -> int { throw std::runtime_error("no progress"); }, 1, 11);
  broken.bLimitRange.Slide(5);
  // The exception stays inside Random, and the window is left where Slide put it instead of being
  // reset.
  float f = broken.Random();
  ExpectWindow(broken.bLimitRange, 3, 7);
  EXPECT_TRUE(f >= 3 && f <= 7);
  IntDifficulty unset(0, 10, 4, nullptr, 1, 11);
  EXPECT_TRUE(unset.RandomInt() >= 0 && unset.RandomInt() <= 4);
}

TEST_F(DifficultyTest, LevelDifficultyReadsTheLevelManager) {
  // Before Boot there is no level manager: asking for the level throws, but a curve still draws,
  // from its starting window.
  EXPECT_THROW(LevelDifficulty::GetLevelIndex(), engine::MissingReferenceError);
  LevelDifficulty early(0, 10, 4, 1, 11);
  early.Random();
  ExpectWindow(early.bLimitRange, 0, 4);

  BootAtLevel(6);
  LevelDifficulty curve(0, 10, 4, 1, 11);
  for (int i = 0; i < 50; ++i) {
    // The draw itself moves the window to the current level; no separate update call is made.
    int v = curve.RandomInt();
    ASSERT_TRUE(v >= 5 && v <= 9);
  }
  ExpectWindow(curve.bLimitRange, 5, 9);
}

TEST_F(DifficultyTest, StepTables) {
  using Table = std::vector<std::pair<int, int>>;
  struct Case {
    // First level and level step, then first probability, last probability and probability step.
    int s0, ds, p0, p1, dp;
    // No value means that the rule has no table at all, which differs from a table without
    // entries.
    std::optional<Table> table;
  };
  const Case cases[] = {
      {1, 10, 20, 50, 10, Table{{1, 20}, {11, 30}, {21, 40}, {31, 50}}},
      {1, 10, 20, 55, 10, std::nullopt},  // 35 is no whole number of steps
      {5, 1, 40, 40, 0, Table{{5, 40}}},
      {5, 1, 40, 50, 0, std::nullopt},
      {1, 10, 50, 30, -10, Table{{1, 50}, {11, 40}, {21, 30}}},
      {1, 10, 20, 10, 10, Table{}},       // one step the wrong way: empty table
      {1, 10, 50, 20, 10, std::nullopt},  // more steps the wrong way: no table
  };
  // The entry count is (p1 - p0) / dp + 1: 20 to 50 by 10 gives 4, 20 to 10 by 10 gives 0, and 50
  // to 20 by 10 gives -2, for which no table is made.
  for (const auto& c : cases) {
    LevelProbabilityValidationRule rule(c.s0, c.ds, c.p0, c.p1, c.dp);
    SCOPED_TRACE(std::to_string(c.p0) + ".." + std::to_string(c.p1) + " by " + std::to_string(c.dp));
    ASSERT_EQ(rule.HasTable(), c.table.has_value());
    // Args is dereferenced below, so rows without a table have to stop here.
    if (!c.table) continue;
    Table got;
    for (auto& a : *rule.Args()) got.emplace_back(a.MinLevelIndex, a.TrueProbability);
    EXPECT_EQ(got, *c.table);
  }
}

TEST_F(DifficultyTest, ProbabilityByLevelStep) {
  LevelProbabilityValidationRule rule(1, 10, 20, 50, 10);
  // The entry with the highest first level not above the given one applies: level 15 uses {11, 30}
  // and level 40 uses {31, 50}.
  EXPECT_NEAR(TrueShare(rule, 15), 0.30, 0.03);
  EXPECT_NEAR(TrueShare(rule, 40), 0.50, 0.03);
  EXPECT_NEAR(TrueShare(rule, 0), 0.50, 0.03) << "below the first step: the last entry";
  EXPECT_NEAR(TrueShare(rule, 1), 0.20, 0.03);
  // 0 and 100 percent leave nothing to chance, so these shares are compared exactly.
  EXPECT_EQ(TrueShare(LevelProbabilityValidationRule({{1, 0}}), 3), 0.0);
  EXPECT_EQ(TrueShare(LevelProbabilityValidationRule({{1, 100}}), 3), 1.0);
  EXPECT_TRUE(rule.ValidateAt(15).ErrorContent().empty());
}

TEST_F(DifficultyTest, RulesWithoutEntriesAnswerFalseAndSayWhy) {
  LevelProbabilityValidationRule none(1, 10, 20, 55, 10);
  LevelProbabilityValidationRule empty(std::vector<LevelProbabilityValidationArgs>{});
  for (auto* rule : {&none, &empty}) {
    auto r = rule->Validate();
    EXPECT_FALSE(r.IsValid());
    EXPECT_FALSE(r.ErrorContent().empty());
  }
  // Having no table and having an empty one are reported with different texts.
  EXPECT_NE(none.Validate().ErrorContent(), empty.Validate().ErrorContent());

  // A table of several steps needs the level number.
  LevelProbabilityValidationRule steps({{1, 100}, {5, 0}});
  // No level manager is running yet, so this false comes with an error text. After the boot at
  // level 6 the entry {5, 0} gives a real false, with the text empty.
  EXPECT_FALSE(steps.Validate().IsValid());
  EXPECT_FALSE(steps.Validate().ErrorContent().empty());
  // One step needs none.
  EXPECT_TRUE(LevelProbabilityValidationRule({{7, 100}}).Validate().IsValid());

  BootAtLevel(6);
  EXPECT_FALSE(steps.Validate().IsValid());
  EXPECT_TRUE(steps.Validate().ErrorContent().empty());
  // An entry applies from its own first level on, so level 6 already takes the 100 percent.
  EXPECT_TRUE(LevelProbabilityValidationRule({{1, 0}, {6, 100}}).Validate().IsValid());
}
