/*
 * Turns script text into a list of actions sorted by time, checking each line's word count and
 * numbers before it is added. The first malformed line throws, so a caller gets the whole script
 * or nothing. ScriptRunner::RunDue depends on the sorting, because it stops at the first action
 * that is not yet due.
 */
#include "engine/player/script.h"

#include <algorithm>
#include <cfloat>
#include <sstream>

namespace engine::player {

std::vector<ScriptAction> ParseScript(const std::string& text, const std::string& source, ScreenSize screen) {
  std::vector<ScriptAction> actions;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Splitting into words would skip the '\r' of a CRLF file anyway; removing it keeps it out of
    // the line quoted in errors.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view content(line);
    // The cut also falls inside a word: "2 click A#1" clicks A. Without a '#', find gives npos and
    // the whole line stays.
    content = content.substr(0, content.find('#'));  // a comment runs to the end of the line
    std::istringstream words{std::string(content)};
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      throw ScriptError(source + ":" + std::to_string(number) + ": " + why + " in " + checked::Excerpt(line));
    };
    ScriptAction a;
    a.line = number;
    if (!checked::ParseDecimal(w[0], 0, DBL_MAX, a.time)) fail("the time must be a decimal number of seconds >= 0");
    if (w.size() < 2) fail("missing action (down, up, move, restart, back, pause or click)");
    const std::string& kind = w[1];
    if (kind == "down" || kind == "up" || kind == "move") {
      a.kind = kind == "down" ? ScriptAction::Kind::Down : kind == "up" ? ScriptAction::Kind::Up : ScriptAction::Kind::Move;
      // "1.5 down" has two words and leaves position empty, so the runner reuses its last pointer
      // position; "1.5 down 540" has three and fails, as does "1.5 move".
      if (w.size() == 4) {
        double x = 0, y = 0;
        if (!checked::ParseDecimal(w[2], 0, screen.width, x) || !checked::ParseDecimal(w[3], 0, screen.height, y))
          fail("the position must be two decimal numbers on the " + std::to_string(screen.width) + "x" +
               std::to_string(screen.height) + " screen (0 to " + std::to_string(screen.width) + ", 0 to " +
               std::to_string(screen.height) + ")");
        a.position = Vector2(static_cast<float>(x), static_cast<float>(y));
      } else if (w.size() != 2 || a.kind == ScriptAction::Kind::Move) {
        fail(kind == "move" ? "move needs a position x y" : "expected '" + kind + "' or '" + kind + " x y'");
      }
    } else if (kind == "restart" || kind == "back" || kind == "pause") {
      if (w.size() != 2) fail("'" + kind + "' takes no arguments");
      a.kind = kind == "restart" ? ScriptAction::Kind::Restart
               : kind == "back"  ? ScriptAction::Kind::Back
                                 : ScriptAction::Kind::Pause;
    } else if (kind == "click") {
      if (w.size() != 3) fail("'click' needs the button's node name");
      a.kind = ScriptAction::Kind::Click;
      a.button = w[2];
    } else {
      fail("unknown action " + checked::Excerpt(kind, 20));
    }
    actions.push_back(a);
  }
  // Lines may be written out of time order; the stable sort keeps actions with equal times in file
  // order, so a down and an up both at 1.0 do not swap.
  std::stable_sort(actions.begin(), actions.end(), [](auto& a, auto& b) { return a.time < b.time; });
  return actions;
}

std::vector<ScriptAction> LoadScript(const std::string& path, ScreenSize screen) {
  return ParseScript(checked::ReadFile(path, "the taps file"), path, screen);
}

}  // namespace engine::player
