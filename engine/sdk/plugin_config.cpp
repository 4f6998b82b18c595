/*
 * Reads plug-in settings from JSON and lays them over the settings the caller passes in. LoadFile
 * fetches the text and hands it to Parse, which walks the sections on a working copy while the
 * helpers check each value and throw a Fault naming its place, such as ads.banner.latency. Parse
 * turns a Fault into the returned message and writes the copy back only after everything was
 * accepted, so a failed read changes nothing for the caller. An empty return value means success.
 */
#include "engine/sdk/plugin_config.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/checked_read.h"

namespace engine::sdk {
namespace {
using json = nlohmann::json;

// Thrown inside Parse only; carries the message for the caller.
struct Fault {
  std::string message;
};

// A key or value of the file in double quotes, cut short when long.
std::string Quoted(const std::string& text) {
  // The excerpt's first and last characters are dropped and double quotes put in their place, so
  // it has to come back with one delimiter at each end.
  std::string e = engine::checked::Excerpt(text);
  return "\"" + e.substr(1, e.size() - 2) + "\"";
}

void OnlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
  // Callers index into the value right after this call, so anything but an object has to be
  // stopped here.
  if (!j.is_object()) throw Fault{where + " must be a JSON object"};
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) {
      std::string list;
      // The separator goes before each name but the first, giving "latency, results" for an ad
      // section.
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      throw Fault{"unknown key " + Quoted(key) + " in " + where + " (expected one of: " + list + ")"};
    }
  }
}

bool ReadBool(const json& j, const std::string& where) {
  if (!j.is_boolean()) throw Fault{where + " must be true or false"};
  return j.get<bool>();
}

int ReadInt(const json& j, const std::string& where) {
  try {
    // A CheckError is turned into a Fault here because the section walk in Parse catches nothing
    // else.
    return engine::checked::JsonInt32(j, where);
  } catch (const engine::checked::CheckError& e) {
    throw Fault{e.what()};
  }
}

double ReadSeconds(const json& j, const std::string& where) {
  if (!j.is_number()) throw Fault{where + " must be a number of seconds"};
  double v = j.get<double>();
  // Whole numbers and 0 pass, so 2 is read as 2.0, while -0.5 is refused.
  if (v < 0) throw Fault{where + " must be a number of seconds, 0 or more"};
  return v;
}

// The script comes in by value holding the current settings, so a key missing from the JSON leaves
// its setting as it was.
AdLoadScript ReadAd(const json& j, const std::string& where, AdLoadScript ad) {
  OnlyKeys(j, where, {"latency", "results"});
  if (j.contains("latency")) ad.latency = ReadSeconds(j["latency"], where + ".latency");
  if (j.contains("results")) {
    const json& r = j["results"];
    if (!r.is_array() || r.empty()) throw Fault{where + ".results must be a non-empty array"};
    // The list in the file replaces the old one instead of adding to it: ["fail", "success"]
    // leaves exactly false, true.
    ad.results.clear();
    for (std::size_t i = 0; i < r.size(); ++i) {
      // Entries are numbered from 0, so a bad second entry for the reward ad is reported as
      // ads.reward.results[1].
      std::string at = where + ".results[" + std::to_string(i) + "]";
      if (!r[i].is_string()) throw Fault{at + " must be \"success\" or \"fail\""};
      auto s = r[i].get<std::string>();
      if (s == "success")
        ad.results.push_back(true);
      else if (s == "fail")
        ad.results.push_back(false);
      else
        throw Fault{at + " must be \"success\" or \"fail\", not " + Quoted(s)};
    }
  }
  return ad;
}
}  // namespace

std::string PluginConfig::Parse(const std::string& text, PluginConfig& out) {
  json root;
  try {
    root = engine::checked::ParseJson(text, "");
  } catch (const engine::checked::CheckError& e) {
    return e.what();
  }
  // Starting from the caller's values makes every key optional: {"login": {"code": 3}} changes
  // login_code and nothing else.
  PluginConfig c = out;
  try {
    OnlyKeys(root, "the plug-in config", {"privacy", "login", "exit", "network", "ads"});
    if (root.contains("privacy")) {
      const json& p = root["privacy"];
      OnlyKeys(p, "privacy", {"consent_recorded", "dialog_answer"});
      if (p.contains("consent_recorded")) c.consent_recorded = ReadBool(p["consent_recorded"], "privacy.consent_recorded");
      if (p.contains("dialog_answer")) {
        const json& a = p["dialog_answer"];
        // A value that is not a string becomes an empty one and so falls through to the same
        // message as an unknown word.
        std::string s = a.is_string() ? a.get<std::string>() : std::string();
        if (s == "accept")
          c.dialog_answer = DialogAnswer::Accept;
        else if (s == "refuse")
          c.dialog_answer = DialogAnswer::Refuse;
        else if (s == "none")
          c.dialog_answer = DialogAnswer::None;
        else
          throw Fault{"privacy.dialog_answer must be \"accept\", \"refuse\" or \"none\""};
      }
    }
    if (root.contains("login")) {
      OnlyKeys(root["login"], "login", {"code"});
      if (root["login"].contains("code")) c.login_code = ReadInt(root["login"]["code"], "login.code");
    }
    if (root.contains("exit")) {
      OnlyKeys(root["exit"], "exit", {"code"});
      if (root["exit"].contains("code")) c.exit_code = ReadInt(root["exit"]["code"], "exit.code");
    }
    if (root.contains("network")) {
      OnlyKeys(root["network"], "network", {"reachable_from"});
      if (root["network"].contains("reachable_from"))
        c.reachable_from = ReadSeconds(root["network"]["reachable_from"], "network.reachable_from");
    }
    if (root.contains("ads")) {
      const json& a = root["ads"];
      OnlyKeys(a, "ads", {"show_seconds", "banner", "interstitial", "app_open", "reward"});
      if (a.contains("show_seconds")) c.show_seconds = ReadSeconds(a["show_seconds"], "ads.show_seconds");
      // Passing the present script back in lets {"latency": 2} change the latency and keep the
      // results.
      if (a.contains("banner")) c.banner = ReadAd(a["banner"], "ads.banner", c.banner);
      if (a.contains("interstitial")) c.interstitial = ReadAd(a["interstitial"], "ads.interstitial", c.interstitial);
      if (a.contains("app_open")) c.app_open = ReadAd(a["app_open"], "ads.app_open", c.app_open);
      if (a.contains("reward")) c.reward = ReadAd(a["reward"], "ads.reward", c.reward);
    }
  } catch (const Fault& f) {
    return f.message;
  }
  out = c;
  return "";
}

std::string PluginConfig::LoadFile(const std::string& path, PluginConfig& out) {
  // No path means no config file, which counts as success and leaves the settings alone.
  if (path.empty()) return "";
  std::string text;
  try {
    text = engine::checked::ReadFile(path, "the plug-in config");
  } catch (const engine::checked::CheckError& e) {
    return e.what();
  }
  std::string why = Parse(text, out);
  // The path is put before Parse's messages only; a failure to read the file has already returned
  // with its own text.
  return why.empty() ? why : "plug-in config '" + path + "': " + why;
}

}  // namespace engine::sdk
