// The scripted-input format of headless runs.
#include <gtest/gtest.h>

#include "engine/player/script.h"

using engine::player::ParseScript;
using engine::player::ScriptAction;
using engine::player::ScriptError;

TEST(Script, ParsesEveryActionAndSortsByTime) {
  auto a = ParseScript("# comment\n1.5 up\n0.5 down 100 200\n\n2 move 3 4\n3 restart\n4 back\n5 click SoundToggle\n");
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].kind, ScriptAction::Kind::Down);
  EXPECT_DOUBLE_EQ(a[0].time, 0.5);
  EXPECT_EQ(a[0].position->x, 100);
  EXPECT_EQ(a[1].kind, ScriptAction::Kind::Up);
  EXPECT_FALSE(a[1].position.has_value());
  EXPECT_EQ(a[2].kind, ScriptAction::Kind::Move);
  EXPECT_EQ(a[3].kind, ScriptAction::Kind::Restart);
  EXPECT_EQ(a[4].kind, ScriptAction::Kind::Back);
  EXPECT_EQ(a[5].kind, ScriptAction::Kind::Click);
  EXPECT_EQ(a[5].button, "SoundToggle");
}

TEST(Script, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"0.5 down\nsoon down\n", "taps:2:"},  {"-1 down\n", "taps:1:"},       {"1 move\n", "move needs a position"},
      {"1 down 5\n", "taps:1:"},             {"1 restart now\n", "no arguments"}, {"1 hop\n", "unknown action 'hop'"},
      {"1\n", "missing action"},             {"nan down\n", "taps:1:"},
      {"1 click\n", "needs the button's node name"},
  };
  for (auto c : cases) {
    try {
      ParseScript(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}
