#include "business/ads/ads_canvas.h"

#include "business/ads/ad_hub.h"
#include "business/ads/ad_privacy.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "essential/analytics.h"
#include "essential/game_state.h"

namespace morvik::business::ads {
using essential::GameStateObservable;
using essential::Guarded;

void AdsCanvas::Awake() {
  // The canvas lives for the whole run, across level loads, like the framework nodes.
  if (nodePtr()) node().MarkPersistent();
  // The hub lives for the run: made here, while the scene loads, rather than in Start's frame.
  Guarded([] { AdHub::Singleton(); });
}

void AdsCanvas::Start() {
  Guarded([this] {
    // Cold-start app-open: shown as soon as one loads, unless the player starts playing first.
    m_PlayingCancelsAppOpen = GameStateObservable::Singleton().Playing.Connect(this, &AdsCanvas::OnPlayingCancelAppOpen);
    AdHub::Singleton().ShowAppOpen();
    // A standing request: the first banner that loads is shown and stays shown.
    AdHub::Singleton().ShowBanner();
    AddEventHandlers();
    RequestAndroidAuthorization();
  });
}

void AdsCanvas::AddEventHandlers() {
  auto& states = GameStateObservable::Singleton();
  Listen(states.Restart, &AdsCanvas::OnRestart);
  Listen(states.Restore, &AdsCanvas::OnRestore);
  for (auto* opening : {&AdHub::AppOpenOpening(), &AdHub::InterstitilaOpening(), &AdHub::RewardOpening()})
    Listen(*opening, &AdsCanvas::OnAdOpening);
  for (auto* closed : {&AdHub::AppOpenClosed(), &AdHub::InterstitilaClosed(), &AdHub::RewardClosed()})
    Listen(*closed, &AdsCanvas::OnAdClosed);
}

void AdsCanvas::OnPlayingCancelAppOpen() {
  Guarded([this] {
    m_PlayingCancelsAppOpen.Release();
    AdHub::Singleton().CancelAppOpenShow();
  });
}

void AdsCanvas::OnRestart() {
  Guarded([] { AdHub::Singleton().ShowInterstitial(false); });
}

void AdsCanvas::OnRestore() {
  Guarded([] { AdHub::Singleton().ShowInterstitial(false); });
}

// One flag serves app-open, interstitial and rewarded ads; it stays true from the opening event
// until a closed event arrives.
void AdsCanvas::OnAdOpening() { m_IsAdOpening = true; }
void AdsCanvas::OnAdClosed() { m_IsAdOpening = false; }

void AdsCanvas::OnApplicationPause(bool pause) {
  Guarded([this, pause] {
    // Leaving while an ad is open (the user followed it): no app-open ad right on return.
    if (pause && m_IsAdOpening) AdHub::Singleton().ResetAppOpenRule();
    // Unlike the standing request in Start, this one is made only when an ad is ready, so
    // returning without one leaves no request behind.
    if (!pause && AdHub::Singleton().IsAppOpenReady()) AdHub::Singleton().ShowAppOpen();
  });
}

void AdsCanvas::OnApplicationQuit() {
  Guarded([] { AdHub::Singleton().DestroyAllAds(); });
}

// ---- Consent ---------------------------------------------------------------------------------

void AdsCanvas::RequestAndroidAuthorization() {
  if (AndroidPrivacyDialog::Singleton().IsUserConsent())
    SetConsentAndInitAds();
  else
    ShowAndroidPrivacyDialog();
}

void AdsCanvas::ShowAndroidPrivacyDialog() {
  auto& dialog = AndroidPrivacyDialog::Singleton();
  Listen(dialog.SignIn, &AdsCanvas::OnAndroidUserConsent);
  Listen(dialog.UserNotConsent, &AdsCanvas::OnAndroidUserNotConsent);
  dialog.Show();
}

void AdsCanvas::OnAndroidUserConsent() {
  Guarded([this] { SetConsentAndInitAds(); });
}

void AdsCanvas::OnAndroidUserNotConsent() {
  Guarded([] {
    engine::Log::Info("The privacy terms were refused; the application quits.");
    engine::Application::Quit();
  });
}

void AdsCanvas::SetConsentAndInitAds() {
  // Consent is recorded first because InitAds hands the same privacy object to the hub.
  AdPrivacy::Singleton().SetIsUserConsent(true);
  InitAds();
}

void AdsCanvas::InitAds() {
  // The stop carries the network records and the testing flag, so nothing is loaded when the
  // handle is unset or its target is gone.
  if (auto* stop = UIBannerStop.Get()) AdHub::Singleton().Load(&AdPrivacy::Singleton(), stop);
}

}  // namespace morvik::business::ads
