// The plug-ins' overlays: which controls each shows, which pointers they keep from the game, and
// that controls stay on screen and apart on any screen shape.
#include <gtest/gtest.h>

#include "engine/render/overlay.h"

using namespace engine;
using overlay::Control;

namespace {

// Checks overlay::LayOut, which turns a State and a screen size into boxes, labels and controls,
// and the hit tests on that result. ControlAt says which control a point presses, while Covers
// says whether the overlay keeps the pointer from the game. Centre gives the tests a point inside
// a control, so they need no fixed button positions; a missing control is reported as a failure
// and yields an off-screen point.
Vector2 Centre(const overlay::Layout& l, Control c) {
  for (const auto& a : l.controls)
    if (a.control == c) return {a.rect.x + a.rect.width * 0.5f, a.rect.y + a.rect.height * 0.5f};
  ADD_FAILURE() << "no control " << overlay::ControlName(c);
  return {-1, -1};
}

bool Overlap(const Rect& a, const Rect& b) {
  // Strict comparisons let rectangles that only share an edge count as apart.
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

TEST(Overlay, NothingShownKeepsNoPointer) {
  auto l = overlay::LayOut({}, 1080, 1920);
  EXPECT_TRUE(l.empty());
  EXPECT_FALSE(overlay::Covers(l, {540, 960}));
  EXPECT_EQ(overlay::ControlAt(l, {540, 960}), Control::None);
}

TEST(Overlay, ConsentDialogIsModalWithItsTwoAnswers) {
  overlay::State s;
  s.consent_dialog = true;
  auto l = overlay::LayOut(s, 1080, 1920);
  EXPECT_TRUE(l.modal);
  EXPECT_EQ(overlay::ControlAt(l, Centre(l, Control::Accept)), Control::Accept);
  EXPECT_EQ(overlay::ControlAt(l, Centre(l, Control::Refuse)), Control::Refuse);
  // The dimmed game around the dialog answers nothing but still takes the pointer.
  EXPECT_EQ(overlay::ControlAt(l, {10, 10}), Control::None);
  EXPECT_TRUE(overlay::Covers(l, {10, 10}));
}

TEST(Overlay, BannerCoversOnlyItsStrip) {
  overlay::State s;
  s.banner = true;
  s.banner_top = true;
  auto top = overlay::LayOut(s, 1080, 1920);
  EXPECT_FALSE(top.modal);
  // y grows upwards, so a top banner takes 1900 and leaves 20 to the game.
  EXPECT_TRUE(overlay::Covers(top, {540, 1900}));
  EXPECT_FALSE(overlay::Covers(top, {540, 20}));
  EXPECT_FALSE(overlay::Covers(top, {540, 960}));
  s.banner_top = false;
  auto bottom = overlay::LayOut(s, 1080, 1920);
  EXPECT_TRUE(overlay::Covers(bottom, {540, 20}));
  EXPECT_FALSE(overlay::Covers(bottom, {540, 1900}));
}

TEST(Overlay, FullScreenAdHidesTheBannerAndOffersOnlyItsClose) {
  overlay::State s;
  s.banner = true;
  s.full_screen_ad = "interstitial";
  auto l = overlay::LayOut(s, 1080, 1920);
  EXPECT_TRUE(l.modal);
  // The banner is still switched on in the state; the ad suppresses its strip in the layout.
  EXPECT_FALSE(l.strip.has_value());
  ASSERT_EQ(l.controls.size(), 1u);
  EXPECT_EQ(l.controls[0].control, Control::CloseAd);
  Vector2 c = Centre(l, Control::CloseAd);
  EXPECT_GT(c.x, 540);   // right half
  EXPECT_GT(c.y, 960);   // top half
}

TEST(Overlay, ExitDialogOverAnAdLeavesTheAdUnreachable) {
  overlay::State s;
  s.full_screen_ad = "reward";
  s.exit_dialog = true;
  auto l = overlay::LayOut(s, 1080, 1920);
  // The ad is still set, but its close control must be absent from the list, not merely covered by
  // the dialog.
  for (const auto& a : l.controls) EXPECT_NE(a.control, Control::CloseAd);
  EXPECT_EQ(overlay::ControlAt(l, Centre(l, Control::ExitConfirm)), Control::ExitConfirm);
  EXPECT_EQ(overlay::ControlAt(l, Centre(l, Control::ExitCancel)), Control::ExitCancel);
}

TEST(Overlay, ControlsStayOnScreenAndApartOnAnyShape) {
  for (auto [w, h] : {std::pair{1080, 1920}, {360, 640}, {1920, 1080}, {1536, 2048}, {200, 200}}) {
    for (int which = 0; which < 3; ++which) {
      overlay::State s;
      s.consent_dialog = which == 0;
      s.full_screen_ad = which == 1 ? "app_open" : "";
      s.exit_dialog = which == 2;
      auto l = overlay::LayOut(s, w, h);
      // An empty list has to stop the test here, since the loops below would pass without checking
      // anything.
      ASSERT_FALSE(l.controls.empty());
      for (std::size_t i = 0; i < l.controls.size(); ++i) {
        const Rect& r = l.controls[i].rect;
        EXPECT_GE(r.x, 0) << w << "x" << h;
        EXPECT_GE(r.y, 0) << w << "x" << h;
        EXPECT_LE(r.xMax(), w) << w << "x" << h;
        EXPECT_LE(r.yMax(), h) << w << "x" << h;
        EXPECT_GT(r.width, 0);
        // Starting at i + 1 compares each pair once and never a control with itself, which would
        // report an overlap.
        for (std::size_t j = i + 1; j < l.controls.size(); ++j)
          EXPECT_FALSE(Overlap(r, l.controls[j].rect)) << w << "x" << h;
      }
    }
  }
}

TEST(Overlay, TextOfALowerLayerIsDrawnUnderTheLayersAboveIt) {
  overlay::State s;
  s.banner = true;
  s.full_screen_ad = "interstitial";
  auto l = overlay::LayOut(s, 1080, 1920);
  // The size stands for not found; the loop lowers it to the first box that covers the whole
  // screen, which is the ad's backdrop.
  std::size_t backdrop = l.boxes.size();
  for (std::size_t i = 0; i < l.boxes.size(); ++i)
    if (l.boxes[i].rect.width >= 1080 && l.boxes[i].rect.height >= 1920) backdrop = std::min(backdrop, i);
  ASSERT_LT(backdrop, l.boxes.size());
  bool sawBanner = false;
  for (const auto& label : l.labels)
    if (label.text.find("Banner") != std::string::npos) {
      sawBanner = true;
      // after acts as the number of boxes drawn before the label. With the backdrop at index 1, a
      // value of 0 or 1 puts the text beneath it and 2 or more puts it on top.
      EXPECT_LE(label.after, backdrop);
    }
  EXPECT_TRUE(sawBanner);
  ASSERT_FALSE(l.labels.empty());
  EXPECT_GT(l.labels.back().after, backdrop);
}
