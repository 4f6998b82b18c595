// The Xiaomi game-center sign-in: installs itself at start-up, signs the user in once the privacy
// terms are accepted (a successful login is what lets ads start on a first launch), and runs the
// SDK's exit confirmation on a double press of the back key.
// Owner: a component on its own persistent node "MorvikMiOauth", for the whole run; the SDK
// wrapper refers back to it by handle, so a destroyed initializer is never called.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/sdk/game_center_sdk.h"

namespace morvik::business::ads::xiaomi {

class MiOauthInitializer : public engine::Component,
                           public engine::sdk::IMiSDKLoginCallback,
                           public engine::sdk::IMiSDKExitCallback {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  static constexpr const char* c_ObjName = "MorvikMiOauth";
  static constexpr float cDoubleTapDuration = 1.0f;  // s of game time
  static constexpr int c_ExitConfirmed = 10001;

  // Start-up: creates the node with its initializer and runs Init on it.
  static MiOauthInitializer* Lay();
  // Initialises the SDK and subscribes `initializer` to the user's consent.
  static void Init(MiOauthInitializer* initializer);

  void Awake() override;
  void Start() override;
  void Update() override;

  void OnUserConsent();
  void FinishLoginProcess(int code, const std::optional<engine::sdk::MiAccountInfo>& var2) override;
  void OnExit(int code) override;
  // Whether this frame's back-key press is the second of two within cDoubleTapDuration.
  bool IsDoubleTap();

 private:
  // The game stands still while the exit dialog is open (from its opening to its answer).
  bool mExitDialogPaused = false;
  int32_t mTapCount = 0;
  float mFirstTapTime = 0;
};

}  // namespace morvik::business::ads::xiaomi
