#include "engine/core/pool.h"
#include "business/ads/ad_rule.h"

#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace morvik::business::ads {
namespace {
// Frame times add up with a float's rounding: 3600 frames of 1/60 s come to slightly more than
// 60 s. Elapsed times within this margin of the interval count as equal to it.
constexpr double kTimeEpsilon = 1e-5;

struct Rules {
  AdRule interstitial{internal::AdFormat::Interstitial};
  AdRule app_open{internal::AdFormat::AppOpen};
};
Rules& R() { return engine::ProcessSingleton<Rules>(); }
}  // namespace

AdRule& AdRule::InterstitialRule() { return R().interstitial; }
AdRule& AdRule::AppOpenRule() { return R().app_open; }

void AdRule::Init() {
  m_ShowTime = engine::Time::time();
  if (m_AdFormat == internal::AdFormat::None) return;
  m_IntervalSetting = engine::pool::MakeShared<essential::RemoteSetting<float>>(
      std::string(c_RemoteSettingKeyPre) + internal::ToString(m_AdFormat) + "Interval", c_DefaultInterval);
}

float AdRule::GetInterval() const { return m_IntervalSetting ? m_IntervalSetting->Remote() : c_DefaultInterval; }

void AdRule::Reset() { m_ShowTime = engine::Time::time(); }

bool AdRule::IntervalPassed() const { return engine::Time::time() - m_ShowTime > GetInterval() + kTimeEpsilon; }

bool AdRule::CanShow() {
  switch (m_AdFormat) {
    case internal::AdFormat::Interstitial:
      return IntervalPassed();
    case internal::AdFormat::AppOpen:
      if (m_IsAppOpenFirstShow) {
        m_IsAppOpenFirstShow = false;
        return true;
      }
      return IntervalPassed();
    default:
      return false;
  }
}

}  // namespace morvik::business::ads
