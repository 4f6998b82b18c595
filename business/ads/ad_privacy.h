// Privacy consent: the in-memory consent record handed to the ad layer, and the terms dialog of
// the application's plug-in (Java class cn.morvik.xiaomi.mimo.Privacy) with its answer events.
// Owner: AdPrivacy and AndroidPrivacyDialog are process-wide, created on first access; the dialog
// owns its callback bridge (shared with the plug-in once shown) and its class handle. The game
// stores nothing about consent: the plug-in keeps the answer.
#pragma once
#include <memory>

#include "engine/event/signal.h"
#include "engine/sdk/java_bridge.h"

namespace morvik::business::ads {

class AdPrivacy {
 public:
  static AdPrivacy& Singleton();
  bool IsUserConsent() const { return m_IsUserConsent; }
  void SetIsUserConsent(bool value) { m_IsUserConsent = value; }

 private:
  bool m_IsUserConsent = true;
};

// Implements cn.morvik.xiaomi.mimo.IPrivacyCallback: OnUserConsent(), OnUserNotConsent().
class PrivacyCallbackBridge : public engine::sdk::JavaProxy {
 public:
  static constexpr const char* c_Interface = "cn.morvik.xiaomi.mimo.IPrivacyCallback";
  PrivacyCallbackBridge();
  engine::Signal<PrivacyCallbackBridge> UserConsent;
  engine::Signal<PrivacyCallbackBridge> UserNotConsent;
  void OnUserConsent() { UserConsent.Raise(); }
  void OnUserNotConsent() { UserNotConsent.Raise(); }
};

class AndroidPrivacyDialog {
 public:
  static constexpr const char* c_JavaClass = "cn.morvik.xiaomi.mimo.Privacy";
  static AndroidPrivacyDialog& Singleton();
  AndroidPrivacyDialog();
  AndroidPrivacyDialog(const AndroidPrivacyDialog&) = delete;
  AndroidPrivacyDialog& operator=(const AndroidPrivacyDialog&) = delete;

  engine::Signal<AndroidPrivacyDialog> UserNotConsent;  // the user refused the terms
  engine::Signal<AndroidPrivacyDialog> UserConsent;     // the user accepted the terms
  engine::Signal<AndroidPrivacyDialog> SignIn;          // the account sign-in succeeded

  // False when the plug-in class is unreachable; else the plug-in's answer.
  bool IsUserConsent();
  // Shows the plug-in's terms dialog (nothing when the class is unreachable).
  void Show();
  void OnUserConsent() { UserConsent.Raise(); }
  void OnUserNotConsent() { UserNotConsent.Raise(); }
  void OnSignIn() { SignIn.Raise(); }

 private:
  std::shared_ptr<PrivacyCallbackBridge> mCallbackBridge;
  std::shared_ptr<engine::sdk::JavaClass> mJavaClass;
  engine::Connections mBridgeConnections;
};

}  // namespace morvik::business::ads
