// The engine-side wrapper of the Xiaomi game-center SDK (init, user agreed, login, exit dialog),
// reached through the SDK's Java class com.xiaomi.gamecenter.sdk.MiCommplatform.
// Owner: SDKAndroid::Instance() is process-wide; it keeps the listener proxies it hands to the
// Java side, and refers to the game's callbacks by address, guarded by handle when the callback
// is an engine object (a destroyed component is not called).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/java_bridge.h"

namespace engine::sdk {

// The account the SDK reports after a login (the game reads none of it).
struct MiAccountInfo {
  int64_t uid = 0;
  std::string sessionId;
  std::string nikename;  // spelled as the SDK's Java field
  // Reads the Java result object's fields "uid" (long), "sessionId" and "nikename" (String);
  // none for a missing object.
  static std::optional<MiAccountInfo> parse(const std::shared_ptr<JavaObject>& parms);
};

class IMiSDKLoginCallback {
 public:
  virtual ~IMiSDKLoginCallback() = default;
  // code 0 means success.
  virtual void FinishLoginProcess(int code, const std::optional<MiAccountInfo>& var2) = 0;
};

class IMiSDKExitCallback {
 public:
  virtual ~IMiSDKExitCallback() = default;
  // code 10001 means the user confirmed leaving.
  virtual void OnExit(int code) = 0;
};

class SDKAndroid {
 public:
  static SDKAndroid& Instance();

  // Each call is skipped with a warning when the SDK's Java class is unreachable; then no
  // callback ever comes.
  void Init();
  void OnUserAgreed();
  void OnStartLogin(IMiSDKLoginCallback* callback);
  void OnAppExit(IMiSDKExitCallback* callback);

 private:
  bool Call(const std::string& method, const JavaArgs& args = {});
};

}  // namespace engine::sdk
