// The desktop stand-ins for the outside world: the application's MiMo ad and privacy plug-in
// (Java classes cn.morvik.xiaomi.mimo.MiMo and .Privacy), the game-center SDK's Java class and
// the network's reachability. Their answers are scripted by a PluginConfig; tests may also
// script them directly, and a windowed player answers the dialogs and closes shown ads.
// Owner: StandIns::Install registers the stand-ins with the Java bridge; they live until the
// process-wide state is reset and keep shared handles on the proxies they were given.
//
// Every answer reaches the game through PluginThread, at the start of a later frame. A load
// answers after its format's latency; a shown full-screen ad opens the next frame and, unless a
// player closes it (interactive mode), closes after show_seconds of unscaled time. The consent
// answer is kept in the plug-in's own prefs key (kConsentPrefsKey).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/network.h"
#include "engine/sdk/java_bridge.h"
#include "engine/sdk/overlay_source.h"
#include "engine/sdk/plugin_config.h"

namespace engine::sdk {

inline constexpr const char* kMiMoClass = "cn.morvik.xiaomi.mimo.MiMo";
inline constexpr const char* kPrivacyClass = "cn.morvik.xiaomi.mimo.Privacy";
inline constexpr const char* kGameCenterClass = "com.xiaomi.gamecenter.sdk.MiCommplatform";
inline constexpr const char* kConsentPrefsKey = "cn.morvik.xiaomi.mimo.Privacy.UserConsent";

// The plug-in's ad formats, with the names the "ad" trace event uses.
enum class AdKind { Banner, Interstitial, AppOpen, Reward };
const char* AdKindName(AdKind kind);  // "banner", "interstitial", "app_open", "reward"

// The MiMo class: one ad per format, for the unit given at that format's init.
class MiMoStandIn : public JavaPlugin, public OverlaySource, public std::enable_shared_from_this<MiMoStandIn> {
 public:
  struct Unit {
    pool::String unit_id;
    std::shared_ptr<JavaProxy> callback;  // set by the format's init
    bool top = false;                     // banner: shown at the top of the screen
    bool loading = false;                 // a load answer is on its way
    bool loaded = false;                  // an ad is ready to show
    bool open = false;                    // full screen: covering the game
    bool wanted = false;                  // banner: ShowBanner called since the last hide
    bool visible = false;                 // banner: on screen
    std::size_t next_result = 0;          // index into the script's results
    int loads = 0;                        // load calls answered or pending
    uint64_t generation = 0;              // bumped by destroy: stale answers are dropped
  };

  explicit MiMoStandIn(std::shared_ptr<PluginConfig> config) : config_(std::move(config)) {}
  JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;

  // Script: when set, InitAdSDK answers OnInitFailed and no load succeeds.
  void SetInitFails(bool fails) { init_fails_ = fails; }
  bool sdkInitialised() const { return sdk_initialised_; }
  std::string_view appId() const { return app_id_; }
  const Unit& unit(AdKind kind) const { return units_[static_cast<int>(kind)]; }
  // The full-screen ad covering the game, if any (what a window draws with its close control).
  std::optional<AdKind> OpenFullScreenAd() const;
  // The player's close control (reward: the reward is earned first).
  void CloseFullScreenAd();

  // On a desktop screen: the banner strip and the open full-screen ad with its close control.
  void DrawOverlay(OverlayCanvas& canvas) const override;
  void AnswerOverlay(const std::string& control) override;

 private:
  Unit& U(AdKind kind) { return units_[static_cast<int>(kind)]; }
  const AdLoadScript& Script(AdKind kind) const;
  void Init(AdKind kind, const JavaArgs& args, const std::string& method, bool withTop);
  void Load(AdKind kind);
  void Show(AdKind kind);
  void Destroy(AdKind kind);
  void Close(AdKind kind, uint64_t generation);
  void UpdateBanner();
  void Callback(AdKind kind, const std::string& method);

  std::shared_ptr<PluginConfig> config_;
  std::array<Unit, 4> units_{};
  pool::String app_id_;  // from the pool, as the calls that set it are made in frames
  std::shared_ptr<JavaProxy> sdk_callback_;
  bool sdk_initialised_ = false;
  bool init_fails_ = false;
};

// The Privacy class: whether consent is recorded, and the terms dialog.
class PrivacyStandIn : public JavaPlugin, public OverlaySource, public std::enable_shared_from_this<PrivacyStandIn> {
 public:
  explicit PrivacyStandIn(std::shared_ptr<PluginConfig> config) : config_(std::move(config)) {}
  JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;

  bool DialogOpen() const { return static_cast<bool>(dialog_callback_); }
  // The player's (or a test's) answer to the open dialog; nothing when none is open.
  void AnswerDialog(bool accept);

  // On a desktop screen: the terms dialog with its two answers.
  void DrawOverlay(OverlayCanvas& canvas) const override;
  void AnswerOverlay(const std::string& control) override;

 private:
  std::shared_ptr<PluginConfig> config_;
  std::shared_ptr<JavaProxy> dialog_callback_;
};

// The game-center SDK's Java class: Init, UserAgreed, StartLogin(ILoginListener) answering
// FinishLoginProcess(code, account), AppExit(IExitListener) answering OnExit(code).
class GameCenterStandIn : public JavaPlugin,
                          public OverlaySource,
                          public std::enable_shared_from_this<GameCenterStandIn> {
 public:
  explicit GameCenterStandIn(std::shared_ptr<PluginConfig> config) : config_(std::move(config)) {}
  JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;

  bool initialised() const { return initialised_; }
  bool userAgreed() const { return user_agreed_; }
  int logins() const { return logins_; }
  bool ExitDialogOpen() const { return static_cast<bool>(exit_listener_); }
  // The player's answer to the exit dialog: confirm answers 10001, cancel 10000.
  void AnswerExitDialog(bool confirm);

  // On a desktop screen: the exit dialog; the back key stays.
  void DrawOverlay(OverlayCanvas& canvas) const override;
  void AnswerOverlay(const std::string& control) override;

 private:
  std::shared_ptr<PluginConfig> config_;
  std::shared_ptr<JavaProxy> exit_listener_;
  bool initialised_ = false;
  bool user_agreed_ = false;
  int logins_ = 0;
};

class StandIns {
 public:
  // Registers the three Java classes with `config`'s answers (replacing earlier ones).
  static void Install(const PluginConfig& config = {});
  static bool Installed();
  // The installed stand-ins' script, which tests may change while the game runs; null before
  // Install.
  static PluginConfig* Config();
  static MiMoStandIn* MiMo();
  static PrivacyStandIn* Privacy();
  static GameCenterStandIn* GameCenter();
  // Interactive: a window draws the dialogs and shown ads and the player answers them; otherwise
  // (the default, and every headless run) the script answers. The same switch as
  // OverlaySources::SetInteractive.
  static void SetInteractive(bool interactive);
  static bool Interactive();
};

// The platform's network reachability, as the stand-ins' script says (reachable from
// network.reachable_from seconds of game time; always reachable when nothing is installed).
// Install() makes it the platform's source (engine::Network).
using engine::NetworkReachability;
NetworkReachability InternetReachability();

}  // namespace engine::sdk
