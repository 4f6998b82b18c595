/*
 * Turns failures, failed assertions and level outcomes into analytics SDK calls. Exceptions and
 * assertion texts become error events. Level outcomes start in AnalyticsBehaviour, which listens
 * to the game-state signals, packs an AnalyticsParam and passes it to Analytics::SendEvent; from
 * there the name is filled in if blank, the score is formatted, and AnalyticsEventSender makes the
 * SDK call. The behaviour's handle sits in a process-wide registry, so the Framework must exist
 * before the start-up hook can attach it.
 */
#include "essential/analytics.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/sdk/analytics_sdk.h"
#include "essential/framework.h"
#include "essential/game_state.h"
#include "essential/level_manager.h"
#include "essential/score.h"

namespace morvik::essential {
using engine::sdk::AnalyticsSdk;
using engine::sdk::ErrorSeverity;
using engine::sdk::ProgressionStatus;

namespace {
// True for an empty string too, so a missing level name and one made of spaces get the same
// fallback. The cast is needed because isspace is undefined for negative char values.
bool Blank(const std::string& s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}
// Seven significant digits hide the noise of widening a float to double: 0.1f prints as 0.1, not
// 0.1000000015.
std::string General(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}
struct BehaviourRegistry {
  engine::Ref<AnalyticsBehaviour> s_Instance;
  bool settings_loaded = false;
  AnalyticsSettingsAsset settings;
};
BehaviourRegistry& Reg() { return engine::ProcessSingleton<BehaviourRegistry>(); }
}  // namespace

// typeid on a reference to a polymorphic type yields the thrown type, so a derived exception is
// reported under its own name even when caught as std::exception.
std::string DescribeException(const std::exception& e) {
  return engine::QualifiedTypeName(typeid(e)) + ": " + e.what();
}

// An exception_ptr can't be inspected directly, so it is rethrown to recover its type. The pointer
// must not be null, which rethrow_exception requires.
void ToSdkErrorEvent::operator()(const std::exception_ptr& error) const {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    SendErrorEvent(DescribeException(e));
  } catch (...) {
    SendErrorEvent("unknown error");
  }
}

void SendErrorEvent(const std::string& message) { AnalyticsSdk::Error(ErrorSeverity::Error, message); }

void Analytics::LogException(const std::exception& e) {
  std::string text = DescribeException(e);
  engine::Log::Error(text);
  SendErrorEvent(text);
}

// A null pointer means there is nothing to report. A std::exception goes on to the other overload,
// so the log and the SDK receive the same text; other thrown types carry no readable message and
// get a fixed one.
void Analytics::LogException(std::exception_ptr e) {
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    LogException(ex);
  } catch (...) {
    engine::Log::Error("unknown error");
    SendErrorEvent("unknown error");
  }
}

void Analytics::LogAssertion(const std::string& message) { SendErrorEvent(message); }

void Analytics::IsTrue(bool c) {
  if (!c) SendErrorEvent("Analytics AssertionException: Assertion failure. Value was False. Expected: True.");
}

void Analytics::IsFalse(bool c) {
  if (c) SendErrorEvent("Analytics AssertionException: Assertion failure. Value was True. Expected: False.");
}

// The tolerance is absolute, not relative. From 128 upwards neighbouring floats lie further apart
// than 0.00001, so there only identical values count as equal. A difference of exactly c_Tolerance
// is equal here and in AreNotApproximatelyEqual.
void Analytics::AreApproximatelyEqual(float e, float a) {
  if (std::fabs(e - a) > c_Tolerance)
    SendErrorEvent("Analytics AssertionException: Assertion failure. Values are not equal. Expected: " + General(e) +
                   " == " + General(a) + ".");
}

void Analytics::AreNotApproximatelyEqual(float e, float a) {
  if (std::fabs(e - a) <= c_Tolerance)
    SendErrorEvent("Analytics AssertionException: Assertion failure. Values are equal. Expected: " + General(e) +
                   " != " + General(a) + ".");
}

// The score fields are read only for completed and failed levels; None sends nothing.
void Analytics::SendEvent(const AnalyticsParam& p) {
  switch (p.AnalyticsStatus) {
    case AnalyticsStatus::LevelStarted: SendLevelStartedEvent(p.IsNoLevel, p.LevelName); break;
    case AnalyticsStatus::LevelCompleted:
      SendLevelCompletedEvent(p.IsNoLevel, p.LevelName, p.AnalyticsScoreParam.Score,
                              p.AnalyticsScoreParam.NeedToHundredMark);
      break;
    case AnalyticsStatus::LevelFailed:
      SendLevelFailedEvent(p.IsNoLevel, p.LevelName, p.AnalyticsScoreParam.Score,
                           p.AnalyticsScoreParam.NeedToHundredMark);
      break;
    case AnalyticsStatus::None: break;
  }
}

// The name is taken by value so that a blank one can be replaced by the active scene's name before
// sending.
void Analytics::SendLevelStartedEvent(bool isNoLevel, std::string levelName) {
  if (Blank(levelName)) levelName = GetLevelName();
  AnalyticsEventSender::SendLevelStartedEvent(isNoLevel, levelName);
}

void Analytics::SendLevelCompletedEvent(bool isNoLevel, std::string levelName, float rawScore, bool hundred) {
  if (Blank(levelName)) levelName = GetLevelName();
  AnalyticsEventSender::SendLevelCompletedEvent(isNoLevel, levelName, FormatScore(rawScore, hundred));
}

void Analytics::SendLevelFailedEvent(bool isNoLevel, std::string levelName, float rawScore, bool hundred) {
  if (Blank(levelName)) levelName = GetLevelName();
  AnalyticsEventSender::SendLevelFailedEvent(isNoLevel, levelName, FormatScore(rawScore, hundred));
}

// Empty when there is no world or no active scene, so callers can still end up with an empty name.
std::string Analytics::GetLevelName() {
  auto* world = engine::World::CurrentOrNull();
  auto* scene = world ? world->activeScene() : nullptr;
  return scene ? scene->name() : std::string();
}

// Scales a fraction to a mark out of a hundred: 0.456 becomes 45.6 and then 46. Without the flag
// the score passes through unrounded, and the event sender rounds it later.
float Analytics::FormatScore(float rawScore, bool needToHundredMark) {
  if (!needToHundredMark) return rawScore;
  float product = rawScore * 100.0f;
  return std::nearbyint(product);
}

void AnalyticsEventSender::SendLevelStartedEvent(bool isNoLevel, const std::string& levelName) {
  if (isNoLevel)
    AnalyticsSdk::Progression(ProgressionStatus::Start, c_AnalyticsProgression0);
  else
    AnalyticsSdk::Progression(ProgressionStatus::Start, c_AnalyticsProgression0, levelName);
}

// The SDK call takes an integer score, so it is rounded here; in the default rounding mode halves
// go to even, 12.5 to 12 and 13.5 to 14. Without a level, nullopt fills the name's position so
// that the score stays in its own.
void AnalyticsEventSender::SendLevelCompletedEvent(bool isNoLevel, const std::string& levelName, float score) {
  int s = static_cast<int>(std::nearbyint(score));
  if (isNoLevel)
    AnalyticsSdk::Progression(ProgressionStatus::Complete, c_AnalyticsProgression0, std::nullopt, s);
  else
    AnalyticsSdk::Progression(ProgressionStatus::Complete, c_AnalyticsProgression0, levelName, s);
}

void AnalyticsEventSender::SendLevelFailedEvent(bool isNoLevel, const std::string& levelName, float score) {
  int s = static_cast<int>(std::nearbyint(score));
  if (isNoLevel)
    AnalyticsSdk::Progression(ProgressionStatus::Fail, c_AnalyticsProgression0, std::nullopt, s);
  else
    AnalyticsSdk::Progression(ProgressionStatus::Fail, c_AnalyticsProgression0, levelName, s);
}

AnalyticsBehaviour* AnalyticsBehaviour::Instance() { return Reg().s_Instance.Get(); }

// Calling this again is harmless once Awake has registered an instance. Without a Framework it
// does nothing and does not retry.
void AnalyticsBehaviour::AddToFramework() {
  if (Instance()) return;
  if (auto* fw = Framework::Singleton()) fw->node().AddComponent<AnalyticsBehaviour>();
}

// Registering the instance here is what makes later AddToFramework calls return early.
void AnalyticsBehaviour::Awake() {
  Reg().s_Instance = this;
  auto& obs = GameStateObservable::Singleton();
  Listen(obs.Ready, &AnalyticsBehaviour::OnReady);
  Listen(obs.Win, &AnalyticsBehaviour::OnWin);
  Listen(obs.Lose, &AnalyticsBehaviour::OnLose);
}

// Level 7 is sent as "Level_7", and a missing level manager gives "Level_-1". The name is
// therefore never blank, and the scene-name fallback does not apply on this path. In NoLevel mode
// the name is still built, but the sender drops it. The score goes out as raw points, without the
// hundred-mark scaling.
void AnalyticsBehaviour::Send(AnalyticsStatus status, float score) {
  auto* lm = LevelManager::Singleton();
  AnalyticsParam p;
  p.IsNoLevel = lm && lm->GetLevelMode() == LevelMode::NoLevel;
  p.LevelName = "Level_" + std::to_string(lm ? lm->LevelIndex() : -1);
  p.AnalyticsStatus = status;
  p.AnalyticsScoreParam = {score, false};
  Analytics::SendEvent(p);
}

void AnalyticsBehaviour::OnReady() { Send(AnalyticsStatus::LevelStarted, 0); }
void AnalyticsBehaviour::OnWin() { Send(AnalyticsStatus::LevelCompleted, static_cast<float>(Score::Singleton().Value())); }
void AnalyticsBehaviour::OnLose() { Send(AnalyticsStatus::LevelFailed, static_cast<float>(Score::Singleton().Value())); }

AnalyticsInitializer& AnalyticsInitializer::Singleton() { return engine::ProcessSingleton<AnalyticsInitializer>(); }
// Start-up entry point; the consent callbacks below lead to the same Init.
void AnalyticsInitializer::InitAnalytics() { Singleton().Init(); }
void AnalyticsInitializer::Init() { AnalyticsSdk::Initialize(); }
void AnalyticsInitializer::TrackingConsentNotDetermined() { Init(); }
void AnalyticsInitializer::TrackingConsentRestricted() { Init(); }
void AnalyticsInitializer::TrackingConsentDenied() { Init(); }
void AnalyticsInitializer::TrackingConsentAuthorized() { Init(); }

// The result points into the process-wide registry, so callers must not delete it.
AnalyticsSettingsAsset* AnalyticsSettingsAsset::Load() {
  Reg().settings_loaded = true;
  return &Reg().settings;
}

}  // namespace morvik::essential
