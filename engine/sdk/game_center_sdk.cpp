/*
 * Forwards game calls to static methods of the SDK's Java class and brings its answers back. Login
 * and exit wrap the game's callback in a listener proxy passed as the call's argument; when the
 * Java side invokes that proxy, it decodes the arguments and calls the game if the target is still
 * alive.
 */
#include "engine/sdk/game_center_sdk.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/statics.h"
#include "engine/sdk/stand_ins.h"

namespace engine::sdk {
namespace {
// A game-side callback held by address, plus the handle slot when it is an engine object.
template <class I>
struct Target {
  I* callback = nullptr;
  std::shared_ptr<ObjectSlot> slot;
  // The callback interfaces do not derive from Object, so the run-time cast finds out whether the
  // concrete class does. Other callbacks get no slot, and their owner must keep them alive while
  // the listener can fire.
  explicit Target(I* c) : callback(c) {
    if (auto* o = dynamic_cast<Object*>(c)) slot = o->Slot();
  }
  I* Get() const {
    if (!callback) return nullptr;
    // The shared slot can still be read after the object is gone, so it is checked before the raw
    // pointer is handed out.
    if (slot && (!slot->object || !slot->object->Alive())) return nullptr;
    return callback;
  }
};

class LoginListener : public JavaProxy {
 public:
  explicit LoginListener(IMiSDKLoginCallback* cb)
      : JavaProxy("com.xiaomi.gamecenter.sdk.ILoginListener"), target_(cb) {
    Forward("FinishLoginProcess", [this](const JavaArgs& a) {
      int code = Arg(a, 0, "FinishLoginProcess").AsInt();
      // A missing second argument or a Java null gives no account; a value of another type throws,
      // even when the callback is already gone.
      auto account = a.size() > 1 ? MiAccountInfo::parse(a[1].AsObject()) : std::nullopt;
      if (auto* cb = target_.Get()) cb->FinishLoginProcess(code, account);
      return JavaValue();
    });
  }

 private:
  Target<IMiSDKLoginCallback> target_;
};

class ExitListener : public JavaProxy {
 public:
  explicit ExitListener(IMiSDKExitCallback* cb) : JavaProxy("com.xiaomi.gamecenter.sdk.IExitListener"), target_(cb) {
    Forward("OnExit", [this](const JavaArgs& a) {
      int code = Arg(a, 0, "OnExit").AsInt();
      if (auto* cb = target_.Get()) cb->OnExit(code);
      return JavaValue();
    });
  }

 private:
  Target<IMiSDKExitCallback> target_;
};
}  // namespace

std::optional<MiAccountInfo> MiAccountInfo::parse(const std::shared_ptr<JavaObject>& parms) {
  if (!parms) return std::nullopt;
  MiAccountInfo info;
  info.uid = parms->Get("uid").AsLong();
  info.sessionId = parms->Get("sessionId").AsString();
  info.nikename = parms->Get("nikename").AsString();
  return info;
}

SDKAndroid& SDKAndroid::Instance() { return ProcessSingleton<SDKAndroid>(); }

bool SDKAndroid::Call(const std::string& method, const JavaArgs& args) {
  auto cls = JavaClass::Find(kGameCenterClass);
  if (!cls) {
    Log::Warning(std::string("Game-center SDK unreachable (") + kGameCenterClass + "); " + method + " skipped.");
    return false;
  }
  cls->CallStatic(method, args);
  return true;
}

void SDKAndroid::Init() { Call("Init"); }
void SDKAndroid::OnUserAgreed() { Call("UserAgreed"); }
void SDKAndroid::OnStartLogin(IMiSDKLoginCallback* callback) {
  // This class keeps no reference to the proxy, so it outlives the call only if the receiver
  // copies the argument.
  Call("StartLogin", {std::make_shared<LoginListener>(callback)});
}
void SDKAndroid::OnAppExit(IMiSDKExitCallback* callback) {
  Call("AppExit", {std::make_shared<ExitListener>(callback)});
}

}  // namespace engine::sdk
