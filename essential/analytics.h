// The analytics facade: error reports, assertions that report instead of stopping, and level
// progression events, sent through the analytics SDK. Owner: static facade; AnalyticsBehaviour is
// a component on the [Framework] node for the whole run.
#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/failure.h"

namespace morvik::essential {

enum class AnalyticsStatus : int32_t { None = 0, LevelStarted = 1, LevelCompleted = 2, LevelFailed = 3 };

struct AnalyticsScoreParam {
  float Score = 0;
  bool NeedToHundredMark = false;
};

struct AnalyticsParam {
  bool IsNoLevel = false;
  std::string LevelName;
  essential::AnalyticsStatus AnalyticsStatus = AnalyticsStatus::None;
  essential::AnalyticsScoreParam AnalyticsScoreParam;
};

class Analytics {
 public:
  static constexpr float c_Tolerance = 0.00001f;

  static void LogException(const std::exception& e);
  static void LogException(std::exception_ptr e);
  static void LogAssertion(const std::string& message);
  static void IsTrue(bool condition);
  static void IsFalse(bool condition);
  template <class T>
  static void IsNull(const T* value) {
    if (value) LogAssertion("Analytics AssertionException: Assertion failure. Value was not Null. Expected: Value was Null.");
  }
  template <class T>
  static void IsNotNull(const T* value) {
    if (!value) LogAssertion("Analytics AssertionException: Assertion failure. Value was Null. Expected: Value was not Null.");
  }
  static void AreApproximatelyEqual(float expected, float actual);
  static void AreNotApproximatelyEqual(float expected, float actual);

  static void SendEvent(const AnalyticsParam& p);
  static void SendLevelStartedEvent(bool isNoLevel, std::string levelName);
  static void SendLevelCompletedEvent(bool isNoLevel, std::string levelName, float rawScore, bool needToHundredMark);
  static void SendLevelFailedEvent(bool isNoLevel, std::string levelName, float rawScore, bool needToHundredMark);
  static std::string GetLevelName();
  static float FormatScore(float rawScore, bool needToHundredMark);
};

// The game's reporters for engine::Guard. ToAnalytics: Analytics::LogException (the engine's error
// log and an SDK error event). ToSdkErrorEvent: an SDK error event of error severity only.
struct ToAnalytics {
  void operator()(const std::exception_ptr& error) const { Analytics::LogException(error); }
};
struct ToSdkErrorEvent {
  void operator()(const std::exception_ptr& error) const;
};

// Runs a handler body under a catch-all reported ToAnalytics; the handler ends there. The
// convention for every gameplay, course, prize and advertising handler.
template <class F>
void Guarded(F&& body) {
  engine::Guard(ToAnalytics{}, std::forward<F>(body));
}
// The same, reported ToSdkErrorEvent (the tween components, popups and other kit helpers).
template <class F>
void GuardedToSdk(F&& body) {
  engine::Guard(ToSdkErrorEvent{}, std::forward<F>(body));
}

class AnalyticsEventSender {
 public:
  static constexpr const char* c_AnalyticsProgression0 = "Progression0";
  static void SendLevelStartedEvent(bool isNoLevel, const std::string& levelName);
  static void SendLevelCompletedEvent(bool isNoLevel, const std::string& levelName, float score);
  static void SendLevelFailedEvent(bool isNoLevel, const std::string& levelName, float score);
};

class AnalyticsBehaviour : public engine::Component {
 public:
  static AnalyticsBehaviour* Instance();
  // Start-up hook: adds the component to [Framework] unless one exists.
  static void AddToFramework();

  void Awake() override;

 private:
  void OnReady();
  void OnWin();
  void OnLose();
  void Send(AnalyticsStatus status, float score);
};

class AnalyticsInitializer {
 public:
  static AnalyticsInitializer& Singleton();
  static void InitAnalytics();
  void Init();
  void TrackingConsentNotDetermined();
  void TrackingConsentRestricted();
  void TrackingConsentDenied();
  void TrackingConsentAuthorized();
};

// The SDK's settings asset; it carries nothing and nothing reads it.
struct AnalyticsSettingsAsset {
  static AnalyticsSettingsAsset* Load();  // by the resource name "AnalyticsSettings", cached
};

// Sends an error event of error severity straight to the SDK (kit helpers use this form).
void SendErrorEvent(const std::string& message);
std::string DescribeException(const std::exception& e);

}  // namespace morvik::essential
