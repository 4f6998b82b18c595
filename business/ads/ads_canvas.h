// The ads canvas: decides when ads are asked for. The only caller of the ad hub: on its first
// frame it asks for the cold-start app-open ad and the banner, subscribes to Restart and Restore
// (an interstitial each), and runs the consent step; on return to the foreground it asks for an
// app-open ad; at quit it destroys every ad. Refusing the terms quits the application.
// Owner: a component on the persistent ads canvas node; it refers to the banner stop by handle
// and unsubscribes from every event it subscribed to when destroyed.
#pragma once
#include "business/ads/ui_banner_stop.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace morvik::business::ads {

class AdsCanvas : public engine::Component {
 public:
  engine::Ref<ads::UIBannerStop> UIBannerStop;  // set in the editor

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;

  // Consent.
  void RequestAuthorization() { RequestAndroidAuthorization(); }
  void RequestAndroidAuthorization();
  void ShowAndroidPrivacyDialog();
  void OnAndroidUserConsent();
  void OnAndroidUserNotConsent();
  void SetConsentAndInitAds();
  void InitAds();

  bool IsAdOpening() const { return m_IsAdOpening; }

 private:
  void OnPlayingCancelAppOpen();
  void OnRestart();
  void OnRestore();
  void OnAdOpening();
  void OnAdClosed();
  void AddEventHandlers();

  bool m_IsAdOpening = false;
  engine::Connection m_PlayingCancelsAppOpen;  // until the first Playing
};

}  // namespace morvik::business::ads
