// Show-interval rules for full-screen ads: another interstitial (or app-open ad) only once more
// than the interval (60 s of game time) has passed since the rule's clock last restarted.
// Owner: the two rules are process-wide, created on first access; each owns its interval setting.
#pragma once
#include <memory>

#include "business/ads/ad_types.h"
#include "essential/remote/remote_setting.h"

namespace morvik::business::ads {

class AdRule {
 public:
  static constexpr float c_DefaultInterval = 60.0f;  // s
  static constexpr const char* c_RemoteSettingKeyPre = "Ads";

  static AdRule& InterstitialRule();
  static AdRule& AppOpenRule();

  explicit AdRule(internal::AdFormat format) : m_AdFormat(format) {}

  // Starts the clock at the current game time and creates the interval setting
  // ("Ads" + format name + "Interval"; none for None).
  void Init();
  // The setting's value, in seconds (the default before Init).
  float GetInterval() const;
  // Restarts the clock.
  void Reset();
  // Interstitial: more than the interval since the clock started. App-open: the very first call
  // passes unconditionally, later ones as the interstitial. Other formats: never.
  bool CanShow();

  internal::AdFormat Format() const { return m_AdFormat; }
  const essential::RemoteSetting<float>* IntervalSetting() const { return m_IntervalSetting.get(); }

 private:
  bool IntervalPassed() const;

  internal::AdFormat m_AdFormat;
  std::shared_ptr<essential::RemoteSetting<float>> m_IntervalSetting;
  double m_ShowTime = 0;  // game time at which the interval last restarted
  bool m_IsAppOpenFirstShow = true;
};

}  // namespace morvik::business::ads
