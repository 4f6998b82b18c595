/*
 * Translates game and application events into requests to the ad hub. Start places the app-open
 * and banner requests and subscribes to events before it handles consent, because consent given
 * earlier leads straight to loading the ads. Otherwise the privacy dialog opens, and loading waits
 * for its SignIn event. Opening and closing events of the full-screen formats share one flag,
 * which the pause handler reads to recognise that the user left through an ad.
 */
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
}

void AdsCanvas::Start() {
  Guarded([this] {
    // Cold-start app-open: shown as soon as one loads, unless the player starts playing first.
    GameStateObservable::Singleton().Playing += engine::Bind(this, &AdsCanvas::OnPlayingCancelAppOpen);
    // The Playing handler is subscribed before this request, so play that starts at any later
    // point can cancel it.
    AdHub::Singleton().ShowAppOpen();
    // A standing request: the first banner that loads is shown and stays shown.
    AdHub::Singleton().ShowBanner();
    AddEventHandlers();
    RequestAndroidAuthorization();
  });
}

// Each ad handler is keyed by this object and a name. RemoveEventHandlers rebuilds the same pairs,
// so a name changed here must change there too, or the handler stays subscribed.
void AdsCanvas::AddEventHandlers() {
  auto& states = GameStateObservable::Singleton();
  states.Restart += engine::Bind(this, &AdsCanvas::OnRestart);
  states.Restore += engine::Bind(this, &AdsCanvas::OnRestore);
  AdHub::AppOpenOpening() += engine::BindFn<>(this, "AppOpenOpening", [this] { OnAdOpening(); });
  AdHub::AppOpenClosed() += engine::BindFn<>(this, "AppOpenClosed", [this] { OnAdClosed(); });
  AdHub::InterstitilaOpening() += engine::BindFn<>(this, "InterstitilaOpening", [this] { OnAdOpening(); });
  AdHub::InterstitilaClosed() += engine::BindFn<>(this, "InterstitilaClosed", [this] { OnAdClosed(); });
  AdHub::RewardOpening() += engine::BindFn<>(this, "RewardOpening", [this] { OnAdOpening(); });
  AdHub::RewardClosed() += engine::BindFn<>(this, "RewardClosed", [this] { OnAdClosed(); });
}

void AdsCanvas::RemoveEventHandlers() {
  auto& states = GameStateObservable::Singleton();
  states.Restart -= engine::Bind(this, &AdsCanvas::OnRestart);
  states.Restore -= engine::Bind(this, &AdsCanvas::OnRestore);
  AdHub::AppOpenOpening().Unsubscribe(engine::HandlerKey{this, "AppOpenOpening"});
  AdHub::AppOpenClosed().Unsubscribe(engine::HandlerKey{this, "AppOpenClosed"});
  AdHub::InterstitilaOpening().Unsubscribe(engine::HandlerKey{this, "InterstitilaOpening"});
  AdHub::InterstitilaClosed().Unsubscribe(engine::HandlerKey{this, "InterstitilaClosed"});
  AdHub::RewardOpening().Unsubscribe(engine::HandlerKey{this, "RewardOpening"});
  AdHub::RewardClosed().Unsubscribe(engine::HandlerKey{this, "RewardClosed"});
}

void AdsCanvas::OnDestroy() {
  Guarded([this] { RemoveEventHandlers(); });
}

void AdsCanvas::OnPlayingCancelAppOpen() {
  Guarded([this] {
    // Makes the handler one-shot: only the first start of play cancels the cold-start request, and
    // app-open requests made on later returns to the foreground are left alone.
    GameStateObservable::Singleton().Playing -= engine::Bind(this, &AdsCanvas::OnPlayingCancelAppOpen);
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

// Ads wait for SignIn, not for the acceptance itself: accepting first starts the game-center
// login, and only a login with code 0 reports the sign-in. Both handlers are attached before Show
// so that no answer can come too early for them.
void AdsCanvas::ShowAndroidPrivacyDialog() {
  auto& dialog = AndroidPrivacyDialog::Singleton();
  dialog.SignIn += engine::Bind(this, &AdsCanvas::OnAndroidUserConsent);
  dialog.UserNotConsent += engine::Bind(this, &AdsCanvas::OnAndroidUserNotConsent);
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
