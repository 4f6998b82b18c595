/*
 * Runs the sign-in that stands between accepted terms and the loading of ads, and the exit dialog
 * behind a double press of Back. The privacy dialog's UserConsent starts the login; a login ending
 * with code 0 raises that dialog's SignIn, on which AdsCanvas loads ads. The exit dialog's answer
 * comes back through OnExit, which undoes the pause.
 */
#include "business/ads/xiaomi/mi_oauth_initializer.h"

#include "business/ads/ad_privacy.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "essential/analytics.h"
#include "essential/system_utility.h"

namespace morvik::business::ads::xiaomi {
using engine::sdk::SDKAndroid;
using essential::Guarded;

MiOauthInitializer* MiOauthInitializer::Lay() {
  engine::Node* node = engine::World::Current().CreateNode(c_ObjName);
  auto* initializer = node->AddComponent<MiOauthInitializer>();
  Init(initializer);
  return initializer;
}

void MiOauthInitializer::Init(MiOauthInitializer* initializer) {
  SDKAndroid::Instance().Init();
  if (initializer)
    initializer->Listen(AndroidPrivacyDialog::Singleton().UserConsent, &MiOauthInitializer::OnUserConsent);
}

void MiOauthInitializer::Awake() {
  if (nodePtr()) node().MarkPersistent();
}

void MiOauthInitializer::Start() { mTapCount = 0; }

void MiOauthInitializer::Update() {
  Guarded([this] {
    if (!IsDoubleTap()) return;
    // Another double press before OnExit asks for the dialog again but does not pause twice, so
    // the one ResumeGame there matches the one PauseGame here.
    if (!mExitDialogPaused) {
      mExitDialogPaused = true;
      essential::SystemUtility::PauseGame(false);
      engine::Trace::Emit("pause", {{"by", "exit_dialog"}});
    }
    SDKAndroid::Instance().OnAppExit(this);
  });
}

void MiOauthInitializer::OnUserConsent() {
  Guarded([this] {
    SDKAndroid::Instance().OnUserAgreed();
    SDKAndroid::Instance().OnStartLogin(this);
  });
}

void MiOauthInitializer::FinishLoginProcess(int code, const std::optional<engine::sdk::MiAccountInfo>&) {
  Guarded([code] {
    if (code == 0) {
      AndroidPrivacyDialog::Singleton().OnSignIn();
    } else {
      engine::Log::Warning("Game-center login finished with code " + std::to_string(code) +
                           "; ads stay off for this launch.");
    }
  });
}

void MiOauthInitializer::OnExit(int code) {
  Guarded([this, code] {
    if (mExitDialogPaused) {
      mExitDialogPaused = false;
      essential::SystemUtility::ResumeGame();
      engine::Trace::Emit("resume", {{"by", "exit_dialog"}});
    }
    // The game has already resumed by now, whatever the code.
    if (code != c_ExitConfirmed) return;
    engine::Log::Info("Leaving was confirmed in the exit dialog; the application quits.");
    engine::Application::Quit();
  });
}

bool MiOauthInitializer::IsDoubleTap() {
  float t = static_cast<float>(engine::Time::time());
  bool answer = false;
  if (engine::input::InputSystem::GetKeyDown(engine::input::Key::Back)) {
    int32_t n = mTapCount;
    mTapCount = n + 1;
    // Here n counts the presses before this one: the first (n = 0) stores its time, the second (n
    // = 1) is measured against it and clears the count, so a third starts a new pair.
    if (n == 1) {
      answer = t - mFirstTapTime <= cDoubleTapDuration;
      mTapCount = 0;
    } else if (n > 1) {
      mTapCount = 0;
    } else {
      mFirstTapTime = t;
    }
  }
  // Checked on frames without a press too, so a lone press expires and a later one counts as a
  // first.
  if (t - mFirstTapTime > cDoubleTapDuration) mTapCount = 0;
  return answer;
}

}  // namespace morvik::business::ads::xiaomi
