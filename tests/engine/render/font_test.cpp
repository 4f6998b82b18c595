// Label layout: lines, alignment, rich-text tags, and colour strings.
#include <gtest/gtest.h>

#include "engine/render/font.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

// The window bakes the default font on a thread of its own while the main thread may ask for it:
// every caller, whichever comes first, gets the one font, baked once.
TEST(FontDefault, OneFontForCallersOnSeveralThreads) {
  std::vector<Font*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = i % 2 ? Font::Default() : Font::DefaultQuietly(); });
  for (auto& t : threads) t.join();
  for (Font* f : seen) EXPECT_EQ(f, Font::Default());
  if (Font* f = Font::Default()) EXPECT_EQ(f->atlas().size(), static_cast<std::size_t>(f->atlasWidth()) * f->atlasHeight());
}

// RR_FONT may name anything: what is not a readable face is refused at once (a fifo with no
// writer used to block the start for good), and the DejaVu face still loads.
TEST(FontLoad, RefusesWhatIsNotAFace) {
  const std::string dir = ::testing::TempDir() + "font_load_" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  const std::string fifo = dir + "/fifo", empty = dir + "/empty.ttf", text = dir + "/text.ttf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(empty).flush();
  std::ofstream(text) << "not a TrueType face";
  for (const std::string& path : {dir, fifo, empty, text, dir + "/missing.ttf"}) {
    Font f;
    EXPECT_FALSE(f.Load(path)) << path;
    EXPECT_TRUE(f.atlas().empty()) << path;
  }
  for (const std::string& path : {fifo, empty, text}) std::remove(path.c_str());
  ::rmdir(dir.c_str());

  Font dejavu;
  if (!dejavu.Load(Font::SearchPaths().back())) {
    GTEST_SKIP() << "no font installed (fonts-dejavu-core)";
  }
  EXPECT_EQ(dejavu.atlas().size(), static_cast<std::size_t>(dejavu.atlasWidth()) * dejavu.atlasHeight());
  EXPECT_EQ(dejavu.LayOut("Aa", 48, Font::Align::Left, {1, 1, 1, 1}).quads.size(), 2u);
}

TEST(FontLayout, LinesAlignmentAndTags) {
  Font* font = Font::Default();
  if (!font) GTEST_SKIP() << "no font installed (fonts-dejavu-core)";
  const Color white{1, 1, 1, 1};
  auto one = font->LayOut("Score", 48, Font::Align::Left, white);
  auto two = font->LayOut("Score\nBest 10", 48, Font::Align::Left, white);
  ASSERT_EQ(one.quads.size(), 5u);
  EXPECT_NEAR(two.height, 2 * one.height, 1e-3f);
  EXPECT_NEAR(one.height, font->LineHeight(48), 1e-3f);
  EXPECT_GT(two.width, one.width);
  for (auto& q : one.quads) {
    EXPECT_LE(q.p1.y, 0.01f) << "glyphs hang below the block's top";
    EXPECT_GE(q.p0.y, -one.height - 0.01f);
  }
  // Centred: the short first line starts right of the longer second one's start.
  auto centred = font->LayOut("ab\nabcdef", 48, Font::Align::Center, white);
  auto left = font->LayOut("ab\nabcdef", 48, Font::Align::Left, white);
  EXPECT_GT(centred.quads[0].p0.x, left.quads[0].p0.x + 10);
  EXPECT_NEAR(centred.quads[2].p0.x, left.quads[2].p0.x, 1e-3f);
  // Known tags vanish and colour their span; unknown ones are shown as text.
  auto tagged = font->LayOut("a<color=#ff0000>b</color>c<size=96>d</size>", 48, Font::Align::Left, white);
  ASSERT_EQ(tagged.quads.size(), 4u);
  EXPECT_EQ(tagged.quads[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(tagged.quads[2].color, white);
  EXPECT_GT(tagged.quads[3].p1.y - tagged.quads[3].p0.y, 1.5f * (tagged.quads[0].p1.y - tagged.quads[0].p0.y));
  EXPECT_EQ(font->LayOut("<x>", 48, Font::Align::Left, white).quads.size(), 3u);
  // The multiplication sign of the cube labels is in the atlas.
  EXPECT_EQ(font->LayOut("\xC3\x97" "5", 48, Font::Align::Left, white).quads.size(), 2u);
}

TEST(FontLayout, HexColours) {
  struct Case {
    const char* text;
    bool ok;
    Color color;
  } cases[] = {
      {"#c159db", true, {0xc1 / 255.f, 0x59 / 255.f, 0xdb / 255.f, 1}},
      {"c159db", true, {0xc1 / 255.f, 0x59 / 255.f, 0xdb / 255.f, 1}},
      {"#f00", true, {1, 0, 0, 1}},
      {"#00ff0080", true, {0, 1, 0, 128 / 255.f}},
      {"zz", false, {}},
      {"#12345", false, {}},
  };
  for (const auto& c : cases) {
    Color out;
    EXPECT_EQ(ParseHexColor(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.color) << c.text;
    }
  }
}
