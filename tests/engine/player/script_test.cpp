// The scripted-input format of headless runs.
#include <gtest/gtest.h>

#include "engine/player/script.h"

using engine::player::ParseScript;
using engine::player::ScriptAction;
using engine::player::ScriptError;

// ParseScript turns lines of time, action and arguments into actions ordered by time, or throws a
// ScriptError whose text gives the source name and line, as in "taps:2:". Unless the caller passes
// others, the source is called "taps" and positions are held to a 1080x1920 screen. The tests
// cover the accepted forms, the wording of refusals, the edges of the screen and the length of a
// message.
TEST(Script, ParsesEveryActionAndSortsByTime) {
  auto a = ParseScript("# comment\n1.5 up\n0.5 down 100 200\n\n2 move 3 4\n3 restart\n4 back\n5 click SoundToggle\n");
  // Stops the test here on a wrong count, since the indexing below would run past a shorter list.
  // The comment and the blank line give no action.
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].kind, ScriptAction::Kind::Down);
  EXPECT_DOUBLE_EQ(a[0].time, 0.5);
  EXPECT_EQ(a[0].position->x, 100);
  EXPECT_EQ(a[1].kind, ScriptAction::Kind::Up);
  // A position left out stays empty instead of becoming 0,0, which is a valid point.
  EXPECT_FALSE(a[1].position.has_value());
  EXPECT_EQ(a[2].kind, ScriptAction::Kind::Move);
  EXPECT_EQ(a[3].kind, ScriptAction::Kind::Restart);
  EXPECT_EQ(a[4].kind, ScriptAction::Kind::Back);
  EXPECT_EQ(a[5].kind, ScriptAction::Kind::Click);
  EXPECT_EQ(a[5].button, "SoundToggle");
}

TEST(Script, MalformedLinesNameTheirLine) {
  struct Case {
    std::string text;
    // Needs to occur only somewhere in the message, so a row can check the line prefix, the reason
    // or both.
    const char* says;
  } cases[] = {
      {"0x1 down\n", "taps:1: the time must be a decimal number"},
      {"1e400 down\n", "taps:1: the time"},
      {"inf down\n", "taps:1: the time"},
      {"1 down 0x20 5\n", "the position must be two decimal numbers on the 1080x1920 screen"},
      {"1 down 1e39 5\n", "on the 1080x1920 screen"},
      {"1 down 1080.5 5\n", "on the 1080x1920 screen"},
      {"1 move -1 5\n", "on the 1080x1920 screen"},
      {"1 up 5 1921\n", "on the 1080x1920 screen"},
      {"1 down 5 nan\n", "on the 1080x1920 screen"},
      {"0.5 down\nsoon down\n", "taps:2:"},  {"-1 down\n", "taps:1:"},       {"1 move\n", "move needs a position"},
      {"1 down 5\n", "taps:1:"},             {"1 restart now\n", "no arguments"}, {"1 hop\n", "unknown action 'hop'"},
      {"1\n", "missing action"},             {"nan down\n", "taps:1:"},
      {"1 click\n", "needs the button's node name"},
  };
  for (auto c : cases) {
    try {
      ParseScript(c.text);
      // Reached only if nothing was thrown; an exception of another type escapes the loop and
      // fails the test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(Script, CommentsMayFollowAnActionAndPositionsSpanTheWholeScreen) {
  // The README's own example.
  auto a = ParseScript(
      "0.5 down            # primary pointer goes down\n0.6 up\n1.0 down 540 900\n1.1 move 560 960\n"
      "1.2 up 560 960\n8.0 restart         # the restart button is clicked (when it is shown)\n"
      "9.0 back            # the back key is pressed\n   # an indented comment\n1e1 down 0 0\n10 up 1080 1920\n");
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[5].kind, ScriptAction::Kind::Restart);
  EXPECT_EQ(a[6].kind, ScriptAction::Kind::Back);
  // 1e1 and 10 are the same time, and the two actions keep their order in the text: "up" comes
  // last. Its 1080 1920 shows that the far edges are allowed.
  EXPECT_EQ(a[8].position->y, 1920);
  EXPECT_EQ(ParseScript("1 down 300 200\n", "t", {320, 240})[0].position->x, 300);
  // 330 would fit the default width of 1080 but is past the 320 given here.
  EXPECT_THROW(ParseScript("1 down 330 200\n", "t", {320, 240}), ScriptError);
}

TEST(Script, AHugeBadLineIsQuotedShortly) {
  // 10 << 20 is 10,485,760 digits, yet the message must stay under 300 characters and still name
  // the source and line.
  std::string line = "1 down " + std::string(10 << 20, '7') + " 5\n";
  try {
    ParseScript(line, "big.txt");
    ADD_FAILURE();
  } catch (const ScriptError& e) {
    EXPECT_LT(std::string(e.what()).size(), 300u);
    EXPECT_NE(std::string(e.what()).find("big.txt:1:"), std::string::npos);
  }
}
