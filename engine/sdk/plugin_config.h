// The scripted answers of the outside-world stand-ins (ad and privacy plug-in, game-center SDK,
// network), read from the JSON file given with --plugin-config. Owner: a plain value; the
// stand-ins keep their own copy once installed.
//
// Shape (every key optional; the defaults are the values shown):
//   {"privacy": {"consent_recorded": true, "dialog_answer": "accept"},
//    "login": {"code": 0}, "exit": {"code": 10001}, "network": {"reachable_from": 0},
//    "ads": {"show_seconds": 5, "banner": {"latency": 1, "results": ["success"]},
//            "interstitial": {...}, "app_open": {...}, "reward": {...}}}
// dialog_answer: accept, refuse or none (the dialog stays open). reachable_from: game time, in
// seconds, from which the network is reachable. latency: seconds of unscaled time between a load
// call and its answer. results: cycled through, one entry per load (success or fail).
// show_seconds: unscaled seconds after which a shown full-screen ad closes in headless runs.
#pragma once
#include <string>
#include <vector>

namespace engine::sdk {

enum class DialogAnswer { Accept, Refuse, None };

struct AdLoadScript {
  double latency = 1;                 // seconds of unscaled time
  std::vector<bool> results{true};    // true = success; never empty
};

struct PluginConfig {
  bool consent_recorded = true;
  DialogAnswer dialog_answer = DialogAnswer::Accept;
  int login_code = 0;
  int exit_code = 10001;
  double reachable_from = 0;  // seconds of game time
  double show_seconds = 5;    // seconds of unscaled time
  AdLoadScript banner, interstitial, app_open, reward;

  // Fills `out` from JSON text; answers "" on success, else a message naming the fault (and
  // leaves `out` unchanged). Unknown keys, wrong types and out-of-range values are faults.
  static std::string Parse(const std::string& text, PluginConfig& out);
  // Same for a file; a missing or unreadable file is a fault. An empty path keeps the defaults.
  static std::string LoadFile(const std::string& path, PluginConfig& out);
};

}  // namespace engine::sdk
