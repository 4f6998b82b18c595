/*
 * Carries the plug-in's Java callbacks into C++ events. The bridge forwards each callback to a
 * method that raises its signal, and the dialog's constructor connects those signals to its own,
 * so listeners need only the dialog. The consent record is separate: no answer arriving here
 * changes it.
 */
#include "engine/core/pool.h"
#include "business/ads/ad_privacy.h"

#include "engine/core/statics.h"

namespace morvik::business::ads {

AdPrivacy& AdPrivacy::Singleton() { return engine::ProcessSingleton<AdPrivacy>(); }

PrivacyCallbackBridge::PrivacyCallbackBridge() : JavaProxy(c_Interface) {
  Forward("OnUserConsent", [this] { OnUserConsent(); });
  Forward("OnUserNotConsent", [this] { OnUserNotConsent(); });
}

AndroidPrivacyDialog& AndroidPrivacyDialog::Singleton() { return engine::ProcessSingleton<AndroidPrivacyDialog>(); }

AndroidPrivacyDialog::AndroidPrivacyDialog()
    : mCallbackBridge(engine::pool::MakeShared<PrivacyCallbackBridge>()),
      mJavaClass(engine::sdk::JavaClass::Find(c_JavaClass)) {
  mBridgeConnections.Add(mCallbackBridge->UserConsent.Connect(this, &AndroidPrivacyDialog::OnUserConsent));
  mBridgeConnections.Add(mCallbackBridge->UserNotConsent.Connect(this, &AndroidPrivacyDialog::OnUserNotConsent));
}

// An unreachable class reads as no consent, so AdsCanvas goes to the dialog instead of loading
// ads.
bool AndroidPrivacyDialog::IsUserConsent() {
  if (!mJavaClass) return false;
  return mJavaClass->CallStaticBool("IsUserConsent");
}

void AndroidPrivacyDialog::Show() {
  if (mJavaClass) mJavaClass->CallStatic("ShowDialog", {mCallbackBridge});
}

}  // namespace morvik::business::ads
