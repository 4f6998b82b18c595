#include "engine/sdk/stand_ins.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/sdk/plugin_thread.h"

namespace engine::sdk {
namespace {
// The consent key as the settings look it up, made with the program: the first look-up is in the
// first frame.
const std::string g_consent_key = kConsentPrefsKey;
const std::string& ConsentKey() { return g_consent_key; }
// Slack for frame times that add up to just under the target: with reachable_from at 5, a time of
// 4.99999995 already counts.
constexpr double kEpsilon = 1e-7;
constexpr int kAdsOverlayLayer = 10, kConsentOverlayLayer = 20, kExitOverlayLayer = 30;

struct StandInState {
  std::shared_ptr<PluginConfig> config;
  std::shared_ptr<MiMoStandIn> mimo;
  std::shared_ptr<PrivacyStandIn> privacy;
  std::shared_ptr<GameCenterStandIn> game_center;
};
// Holds the handles behind the StandIns getters. Those return plain pointers that keep nothing
// alive, so fetch them again after another Install().
StandInState& S() { return ProcessSingleton<StandInState>(); }

void TraceAd(AdKind kind, const char* action, const char* stage = nullptr) {
  // Leaves before building the fields, so a run without tracing does not pay for them.
  if (!Trace::Enabled()) return;
  TraceFields f = TraceFields::object();
  f["format"] = AdKindName(kind);
  f["action"] = action;
  if (stage) f["stage"] = stage;
  Trace::Emit("ad", f);
}

// Marked noreturn because PrivacyStandIn::CallStatic() ends with this call and has no return value
// after it.
[[noreturn]] void NoSuchMethod(const std::string& cls, const std::string& method) {
  throw JavaException("No static method " + method + " in " + cls + ".");
}
}  // namespace

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::AppOpen: return "app_open";
    case AdKind::Reward: return "reward";
  }
  return "unknown";
}

// ---- MiMo ------------------------------------------------------------------------------------

JavaValue MiMoStandIn::CallStatic(const std::string& m, const JavaArgs& a) {
  if (m == "InitAdSDK") {
    app_id_ = Arg(a, 0, m).AsString();
    sdk_callback_ = Arg(a, 1, m).AsProxy();
    Arg(a, 2, m).AsBool();
    // Takes effect now although the game hears of it in a later frame, so a load made in between
    // already sees the result.
    sdk_initialised_ = !init_fails_;
    auto cb = sdk_callback_;
    bool ok = sdk_initialised_;
    PluginThread::Post(0, [cb, ok] {
      if (cb) cb->Invoke(ok ? "OnInitSuccess" : "OnInitFailed");
    });
  } else if (m == "InitBanner") {
    Init(AdKind::Banner, a, m, true);
  } else if (m == "InitInterstitial") {
    Init(AdKind::Interstitial, a, m, false);
  } else if (m == "InitReward") {
    Init(AdKind::Reward, a, m, false);
  } else if (m == "InitAppOpen") {
    Init(AdKind::AppOpen, a, m, false);
  } else if (m == "LoadBanner") {
    Load(AdKind::Banner);
  } else if (m == "LoadInterstitial") {
    Load(AdKind::Interstitial);
  } else if (m == "LoadReward") {
    Load(AdKind::Reward);
  } else if (m == "LoadAppOpen") {
    Load(AdKind::AppOpen);
  } else if (m == "ShowBanner") {
    // Only records the wish. If no banner is loaded yet, the load's answer calls UpdateBanner()
    // again and the banner appears then.
    U(AdKind::Banner).wanted = true;
    UpdateBanner();
  } else if (m == "HideBanner") {
    U(AdKind::Banner).wanted = false;
    UpdateBanner();
  } else if (m == "ShowInterstitial") {
    Show(AdKind::Interstitial);
  } else if (m == "ShowReward") {
    Show(AdKind::Reward);
  } else if (m == "ShowAppOpen") {
    Show(AdKind::AppOpen);
  } else if (m == "DestroyBanner") {
    Destroy(AdKind::Banner);
  } else if (m == "DestroyInterstitial") {
    Destroy(AdKind::Interstitial);
  } else if (m == "DestroyReward") {
    Destroy(AdKind::Reward);
  } else if (m == "DestroyAppOpen") {
    Destroy(AdKind::AppOpen);
  } else {
    NoSuchMethod(kMiMoClass, m);
  }
  return {};
}

// Returns a reference into the shared script, so an edit through StandIns::Config() applies from
// the next load.
const AdLoadScript& MiMoStandIn::Script(AdKind kind) const {
  switch (kind) {
    case AdKind::Banner: return config_->banner;
    case AdKind::Interstitial: return config_->interstitial;
    case AdKind::AppOpen: return config_->app_open;
    case AdKind::Reward: break;
  }
  return config_->reward;
}

// The banner's arguments are unit id, top flag, callback; the other formats have no flag, so their
// callback is argument 1. A repeated init leaves the load state alone, and answers still pending
// go to the new callback.
void MiMoStandIn::Init(AdKind kind, const JavaArgs& a, const std::string& m, bool withTop) {
  Unit& u = U(kind);
  u.unit_id = Arg(a, 0, m).AsString();
  if (withTop) {
    u.top = Arg(a, 1, m).AsBool();
    u.callback = Arg(a, 2, m).AsProxy();
  } else {
    u.callback = Arg(a, 1, m).AsProxy();
  }
}

void MiMoStandIn::Load(AdKind kind) {
  Unit& u = U(kind);
  if (!u.callback) {
    // Without an init there is nobody to answer to.
    Log::Warning(std::string("MiMo stand-in: load of ") + AdKindName(kind) + " before its init; ignored.");
    return;
  }
  if (u.loading) return;  // one ad per format: the pending answer covers this call
  const AdLoadScript& script = Script(kind);
  // The outcome is fixed here, not when the answer arrives. With results {success, fail}, loads 1,
  // 2 and 3 give success, fail, success. The modulo relies on the list never being empty.
  bool ok = sdk_initialised_ && script.results[u.next_result % script.results.size()];
  ++u.next_result;
  ++u.loads;
  u.loading = true;
  uint64_t gen = u.generation;
  PluginThread::Post(script.latency, [self = weak_from_this(), kind, ok, gen] {
    auto me = self.lock();
    if (!me) return;
    Unit& v = me->U(kind);
    if (v.generation != gen) return;
    v.loading = false;
    if (ok) {
      // Set before the callback, so the game can show the ad from inside OnAdLoadSuccess.
      v.loaded = true;
      if (kind == AdKind::Banner) me->UpdateBanner();
      me->Callback(kind, "OnAdLoadSuccess");
    } else {
      // loaded is not touched, so an ad from an earlier successful load can still be shown after
      // this failure.
      TraceAd(kind, "failed", "load");
      me->Callback(kind, "OnAdLoadFailed");
    }
  });
}

std::optional<AdKind> MiMoStandIn::OpenFullScreenAd() const {
  // Show() refuses while one of these is open, so at most one matches and the order does not
  // matter.
  for (AdKind k : {AdKind::Interstitial, AdKind::AppOpen, AdKind::Reward})
    if (unit(k).open) return k;
  return std::nullopt;
}

void MiMoStandIn::Show(AdKind kind) {
  Unit& u = U(kind);
  uint64_t gen = u.generation;
  // Refusing because another ad is open leaves loaded as it is, so this ad can be shown later
  // without a new load.
  if (!u.loaded || OpenFullScreenAd()) {
    PluginThread::Post(0, [self = weak_from_this(), kind, gen] {
      auto me = self.lock();
      if (!me || me->U(kind).generation != gen) return;
      TraceAd(kind, "failed", "show");
      me->Callback(kind, "OnAdFailedToShow");
    });
    return;
  }
  u.loaded = false;  // the ad is used up by showing it
  // Set in the call itself, so a second show in the same frame is already refused, though
  // OnAdOpening comes a frame later.
  u.open = true;
  PluginThread::Post(0, [self = weak_from_this(), kind, gen] {
    auto me = self.lock();
    if (!me || me->U(kind).generation != gen || !me->U(kind).open) return;
    TraceAd(kind, "shown");
    me->Callback(kind, "OnAdOpening");
    // The mode is read when the ad opens, and show_seconds counts from this frame rather than from
    // the show call.
    if (!StandIns::Interactive())
      PluginThread::Post(me->config_->show_seconds, [self, kind, gen] {
        if (auto again = self.lock()) again->Close(kind, gen);
      });
  });
}

void MiMoStandIn::Close(AdKind kind, uint64_t gen) {
  Unit& u = U(kind);
  // Both the timer and the player's control lead here. Whichever finds the ad already closed
  // stops, so the reward and the closing are not reported twice.
  if (u.generation != gen || !u.open) return;
  // Cleared before the callbacks, so the game can show its next ad from inside OnAdClosed.
  u.open = false;
  if (kind == AdKind::Reward) Callback(kind, "OnRewarded");
  TraceAd(kind, "closed");
  Callback(kind, "OnAdClosed");
}

void MiMoStandIn::CloseFullScreenAd() {
  if (auto k = OpenFullScreenAd()) Close(*k, unit(*k).generation);
}

// Voids pending load and show answers. The callback and the position in the results stay, so the
// format can be loaded again without a new init. An open ad goes away without OnRewarded or
// OnAdClosed.
void MiMoStandIn::Destroy(AdKind kind) {
  Unit& u = U(kind);
  ++u.generation;  // answers still on their way are dropped
  u.loading = false;
  u.loaded = false;
  if (u.open) {
    u.open = false;
    TraceAd(kind, "closed");
  }
  if (kind == AdKind::Banner) {
    u.wanted = false;
    UpdateBanner();
  }
}

void MiMoStandIn::UpdateBanner() {
  Unit& u = U(AdKind::Banner);
  // Showing a banner does not use it up, so hiding and showing it again needs no new load.
  bool visible = u.wanted && u.loaded;
  if (visible == u.visible) return;
  u.visible = visible;
  TraceAd(AdKind::Banner, visible ? "shown" : "closed");
}

void MiMoStandIn::Callback(AdKind kind, const std::string& method) {
  auto cb = U(kind).callback;  // kept alive for the call even if the game re-inits
  if (cb) cb->Invoke(method);
}

// ---- Privacy ---------------------------------------------------------------------------------

JavaValue PrivacyStandIn::CallStatic(const std::string& m, const JavaArgs& a) {
  // Either source is enough, so with consent_recorded set this stays true even after a refusal.
  if (m == "IsUserConsent") return Prefs::GetInt(ConsentKey(), 0) == 1 || config_->consent_recorded;
  if (m == "ShowDialog") {
    // Holding the callback is what opens the dialog. When no scripted answer is posted, it stays
    // open until AnswerDialog() is called.
    dialog_callback_ = Arg(a, 0, m).AsProxy();
    if (!StandIns::Interactive() && config_->dialog_answer != DialogAnswer::None) {
      bool accept = config_->dialog_answer == DialogAnswer::Accept;
      PluginThread::Post(0, [self = weak_from_this(), accept] {
        if (auto me = self.lock()) me->AnswerDialog(accept);
      });
    }
    return {};
  }
  NoSuchMethod(kPrivacyClass, m);
}

void PrivacyStandIn::AnswerDialog(bool accept) {
  // Taken out first, so the dialog is closed before the callback runs; the callback may open a new
  // one, and a second answer finds nothing to do.
  auto cb = std::move(dialog_callback_);
  dialog_callback_.reset();
  if (!cb) return;
  if (accept) {
    // Stored before the callback, so IsUserConsent is already true inside it. A refusal writes
    // nothing.
    Prefs::SetInt(ConsentKey(), 1);
    cb->Invoke("OnUserConsent");
  } else {
    cb->Invoke("OnUserNotConsent");
  }
}

// ---- Game center -----------------------------------------------------------------------------

JavaValue GameCenterStandIn::CallStatic(const std::string& m, const JavaArgs& a) {
  if (m == "Init") {
    initialised_ = true;
  } else if (m == "UserAgreed") {
    user_agreed_ = true;
  } else if (m == "StartLogin") {
    auto listener = Arg(a, 0, m).AsProxy();
    ++logins_;
    int code = config_->login_code;
    // Listener and code travel with the posted call, so two logins in one frame get an answer
    // each.
    PluginThread::Post(0, [listener, code] {
      if (!listener) return;
      std::shared_ptr<JavaObject> account;
      // Only code 0 comes with an account; with other codes the listener gets a null one.
      if (code == 0) {
        account = std::make_shared<JavaObject>("com.xiaomi.gamecenter.sdk.entry.MiAccountInfo");
        account->Set("uid", int64_t{1000001});
        account->Set("sessionId", "desktop-session");
        account->Set("nikename", "Player");
      }
      listener->Invoke("FinishLoginProcess", {code, account});
    });
  } else if (m == "AppExit") {
    exit_listener_ = Arg(a, 0, m).AsProxy();
    if (!StandIns::Interactive()) {
      int code = config_->exit_code;
      PluginThread::Post(0, [self = weak_from_this(), code] {
        auto me = self.lock();
        if (!me) return;
        // The listener is read when the answer runs, so two AppExit calls in one frame give a
        // single OnExit, to the later listener.
        auto l = std::move(me->exit_listener_);
        me->exit_listener_.reset();
        if (l) l->Invoke("OnExit", {code});
      });
    }
  } else {
    NoSuchMethod(kGameCenterClass, m);
  }
  return {};
}

void GameCenterStandIn::AnswerExitDialog(bool confirm) {
  auto l = std::move(exit_listener_);
  exit_listener_.reset();
  if (l) l->Invoke("OnExit", {confirm ? 10001 : 10000});
}

// ---- Installation ----------------------------------------------------------------------------

void StandIns::Install(const PluginConfig& config) {
  Network::SetReachabilitySource(&InternetReachability);
  auto& s = S();
  s.config = std::make_shared<PluginConfig>(config);
  s.mimo = std::make_shared<MiMoStandIn>(s.config);
  s.privacy = std::make_shared<PrivacyStandIn>(s.config);
  s.game_center = std::make_shared<GameCenterStandIn>(s.config);
  JavaClass::Register(kMiMoClass, s.mimo);
  JavaClass::Register(kPrivacyClass, s.privacy);
  JavaClass::Register(kGameCenterClass, s.game_center);
  // Drawn bottom to top: the ads, the consent dialog over them, the exit dialog over everything.
  OverlaySources::Register(kAdsOverlayLayer, s.mimo);
  OverlaySources::Register(kConsentOverlayLayer, s.privacy);
  OverlaySources::Register(kExitOverlayLayer, s.game_center);
}

bool StandIns::Installed() { return static_cast<bool>(S().config); }
PluginConfig* StandIns::Config() { return S().config.get(); }
MiMoStandIn* StandIns::MiMo() { return S().mimo.get(); }
PrivacyStandIn* StandIns::Privacy() { return S().privacy.get(); }
GameCenterStandIn* StandIns::GameCenter() { return S().game_center.get(); }
void StandIns::SetInteractive(bool interactive) { OverlaySources::SetInteractive(interactive); }
bool StandIns::Interactive() { return OverlaySources::Interactive(); }

NetworkReachability InternetReachability() {
  const PluginConfig* c = StandIns::Config();
  // With reachable_from at 0 the network is there from the start; at 30 it is missing until 30
  // seconds of game time.
  if (!c || Time::time() + kEpsilon >= c->reachable_from) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

}  // namespace engine::sdk
