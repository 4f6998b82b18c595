#include "engine/player/script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine::player {
bool ParseFiniteNumber(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

std::vector<ScriptAction> ParseScript(const std::string& text, const std::string& source) {
  std::vector<ScriptAction> actions;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& why) {
      throw ScriptError(source + ":" + std::to_string(number) + ": " + why + " in '" + line + "'");
    };
    ScriptAction a;
    a.line = number;
    if (!ParseFiniteNumber(w[0], a.time) || a.time < 0) fail("the time must be a number of seconds >= 0");
    if (w.size() < 2) fail("missing action (down, up, move, restart or back)");
    const std::string& kind = w[1];
    if (kind == "down" || kind == "up" || kind == "move") {
      a.kind = kind == "down" ? ScriptAction::Kind::Down : kind == "up" ? ScriptAction::Kind::Up : ScriptAction::Kind::Move;
      if (w.size() == 4) {
        double x = 0, y = 0;
        if (!ParseFiniteNumber(w[2], x) || !ParseFiniteNumber(w[3], y)) fail("the position must be two numbers");
        a.position = Vector2(static_cast<float>(x), static_cast<float>(y));
      } else if (w.size() != 2 || a.kind == ScriptAction::Kind::Move) {
        fail(kind == "move" ? "move needs a position x y" : "expected '" + kind + "' or '" + kind + " x y'");
      }
    } else if (kind == "restart" || kind == "back") {
      if (w.size() != 2) fail("'" + kind + "' takes no arguments");
      a.kind = kind == "restart" ? ScriptAction::Kind::Restart : ScriptAction::Kind::Back;
    } else {
      fail("unknown action '" + kind + "'");
    }
    actions.push_back(a);
  }
  std::stable_sort(actions.begin(), actions.end(), [](auto& a, auto& b) { return a.time < b.time; });
  return actions;
}

std::vector<ScriptAction> LoadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("cannot read taps file '" + path + "'");
  std::stringstream buf;
  buf << in.rdbuf();
  return ParseScript(buf.str(), path);
}

}  // namespace engine::player
