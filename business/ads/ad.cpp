/*
 * Builds the ad placements' common state from optional records: the trimmed unit id and the
 * handlers subscribed to each placement's signals. A null record gives a placement no id and no
 * handlers here. Values that hold for all ads or all banners sit in one process-wide struct behind
 * static getters and setters.
 */
#include "business/ads/ad.h"

#include <cctype>

#include "business/ads/ad_tasks.h"
#include "engine/core/statics.h"

namespace morvik::business::ads::internal {
namespace {
struct ClassWide {
  bool is_testing = false;
  AdPrivacy* privacy = nullptr;
  float stop_screen_y = 0;
  ads::BannerPosition banner_position = ads::BannerPosition::None;
};
ClassWide& S() { return engine::ProcessSingleton<ClassWide>(); }

// The cast matters: std::isspace is undefined for a negative char, which a UTF-8 byte can be.
bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

bool IsBlank(std::string_view text) {
  for (char c : text)
    if (!Space(c)) return false;
  return true;
}

bool Ad::IsTesting() { return S().is_testing; }
void Ad::SetIsTesting(bool value) { S().is_testing = value; }
AdPrivacy* Ad::Privacy() { return S().privacy; }
void Ad::SetPrivacy(AdPrivacy* privacy) { S().privacy = privacy; }

void Ad::SetId(std::string_view value) {
  // A blank value keeps the earlier id. Otherwise b and e close in on the text: " ab " ends with b
  // = 1, e = 3 and stores "ab".
  if (IsBlank(value)) return;
  std::size_t b = 0, e = value.size();
  while (b < e && Space(value[b])) ++b;
  while (e > b && Space(value[e - 1])) --e;
  m_Id.assign(value.data() + b, e - b);
}

engine::Routine AdPlacement::Request() { co_await engine::NextFrame{}; }

// Locking the weak pointer gives null, not an exception, while no shared_ptr owns the placement,
// as during construction.
void AdPlacement::StartRequest() { AdTaskHost::Run(Request(), weak_from_this().lock()); }

float Banner::StopScreenY() { return S().stop_screen_y; }
void Banner::SetStopScreenY(float y) { S().stop_screen_y = y; }
ads::BannerPosition Banner::BannerPosition() { return S().banner_position; }
void Banner::SetBannerPosition(ads::BannerPosition position) { S().banner_position = position; }

Banner::Banner(const BannerParam* bannerParam) {
  if (!bannerParam) return;
  b_Param = *bannerParam;
  b_HasParam = true;
  SubscribeRecord(*bannerParam);
  // During construction this virtual call reaches Ad::SetId, not an override in a derived class.
  SetId(bannerParam->Android);
}

FullScreenAd::FullScreenAd(const engine::pool::String* unitId) {
  if (unitId) SetId(*unitId);
}

AppOpen::AppOpen(const AppOpenArgs* args) : FullScreenAd(args ? &args->Android : nullptr) {
  if (!args) return;
  b_Args = *args;
  b_HasArgs = true;
  SubscribeRecord(*args);
}

Interstitial::Interstitial(const InterstitialParam* p) : FullScreenAd(p ? &p->Android : nullptr) {
  if (p && p->Closed.Bound()) SubscribeRecord(*p);
}

Reward::Reward(const RewardParam* p) : FullScreenAd(p ? &p->Android : nullptr) {
  if (!p) return;
  if (p->Opening.Bound()) Opening.Subscribe(p->Opening);
  if (p->Rewarded.Bound() && !ActionEx::Exists(&Rewarded, p->Rewarded)) Rewarded.Subscribe(p->Rewarded);
  if (p->Closed.Bound()) Closed.Subscribe(p->Closed);
}

}  // namespace morvik::business::ads::internal
