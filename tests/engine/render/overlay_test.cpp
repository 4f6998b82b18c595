// Overlay layouts: which controls a stack of layers offers, which pointers it keeps from the
// game, what the back key presses, and that the standard dialog's controls stay on screen and
// apart on any screen shape.
#include <gtest/gtest.h>

#include "engine/render/overlay.h"

using namespace engine;
using overlay::Builder;
using overlay::ControlId;

namespace {

// Matches on the name alone, whatever the source, and returns the first hit. A missing name fails
// the test without stopping it, and the point returned then lies off the screen.
Vector2 Centre(const overlay::Layout& l, const std::string& name) {
  for (const auto& a : l.controls)
    if (a.control.name == name) return {a.rect.x + a.rect.width * 0.5f, a.rect.y + a.rect.height * 0.5f};
  ADD_FAILURE() << "no control " << name;
  return {-1, -1};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// The first answer goes on the left and the second, the primary one, on the right. The back key is
// left unset for the caller to decide.
void TwoButtonDialog(Builder& b) { b.Dialog("Title", "Body", 820, {"no", "No"}, {"yes", "Yes"}); }

}  // namespace

TEST(Overlay, NothingShownKeepsNoPointer) {
  auto l = Builder(1080, 1920).Finish();
  EXPECT_TRUE(l.empty());
  EXPECT_FALSE(overlay::Covers(l, {540, 960}));
  EXPECT_TRUE(overlay::ControlAt(l, {540, 960}).empty());
}

TEST(Overlay, ADialogIsModalWithItsTwoAnswersAndTheSourceThatPlacedThem) {
  Builder b(1080, 1920);
  // The source is stamped on controls as they are placed, so it has to be set before the dialog is
  // built.
  b.SetSource(3);
  TwoButtonDialog(b);
  auto l = b.Finish();
  EXPECT_TRUE(l.modal);
  EXPECT_EQ(overlay::ControlAt(l, Centre(l, "yes")), (ControlId{3, "yes"}));
  EXPECT_EQ(overlay::ControlAt(l, Centre(l, "no")), (ControlId{3, "no"}));
  EXPECT_LT(Centre(l, "no").x, Centre(l, "yes").x) << "the primary answer on the right";
  // The dimmed game around the dialog answers nothing but still takes the pointer.
  EXPECT_TRUE(overlay::ControlAt(l, {10, 10}).empty());
  // (10, 10) lies outside the panel. A modal layout covers the whole screen, so the pointer is
  // taken even where no control answers.
  EXPECT_TRUE(overlay::Covers(l, {10, 10}));
  EXPECT_TRUE(l.back.empty()) << "the back key presses nothing unless a layer says so";
}

TEST(Overlay, AStripCoversOnlyItself) {
  Builder b(1080, 1920);
  // The strip spans y 1760 to 1920.
  b.AddStrip({0, 1760, 1080, 160});
  auto l = b.Finish();
  EXPECT_FALSE(l.modal);
  EXPECT_TRUE(overlay::Covers(l, {540, 1900}));
  // 20 is 1900 mirrored on a 1920 screen, so this also catches a strip tested with y upside down.
  EXPECT_FALSE(overlay::Covers(l, {540, 20}));
  EXPECT_FALSE(overlay::Covers(l, {540, 960}));
}

TEST(Overlay, AFullScreenLayerHidesTheStripTheBackAndTheControlsBelowIt) {
  Builder b(1080, 1920);
  b.SetSource(0);
  b.AddStrip({0, 0, 1080, 160});
  b.AddControl({0, 0, 100, 100}, "below");
  b.SetBack("below");
  b.SetSource(1);
  // From here on the layout forgets the strip, the back control and the controls placed so far;
  // only what is added afterwards can be pressed.
  b.FullScreen({0, 0, 0, 1});
  b.AddControl({900, 1700, 120, 120}, "close");
  auto l = b.Finish();
  EXPECT_TRUE(l.modal);
  EXPECT_FALSE(l.strip.has_value());
  EXPECT_TRUE(l.back.empty());
  ASSERT_EQ(l.controls.size(), 1u);
  EXPECT_EQ(l.controls[0].control, (ControlId{1, "close"}));
  EXPECT_TRUE(overlay::Offers(l, {1, "close"}));
  EXPECT_FALSE(overlay::Offers(l, {0, "below"}));
  // The name exists, but under source 1. An id matches only when both source and name agree.
  EXPECT_FALSE(overlay::Offers(l, {0, "close"})) << "a control is its source's";
}

TEST(Overlay, TheBackKeyPressesWhatTheTopLayerNames) {
  Builder b(1080, 1920);
  b.SetSource(2);
  TwoButtonDialog(b);
  // Only the name is given; the builder adds the current source, which makes the result {2, "no"}.
  b.SetBack("no");
  EXPECT_EQ(b.Finish().back, (ControlId{2, "no"}));
}

TEST(Overlay, OnlyTheHeldControlOfItsOwnSourceIsDrawnDarker) {
  Color c{1, 1, 1, 1};
  // The third argument is the control being held. HeldColor compares it with the current source
  // and the name passed in, so "yes" under source 0 keeps its colour. Darkening leaves alpha
  // alone.
  Builder b(1080, 1920, {1, "yes"});
  b.SetSource(0);
  EXPECT_EQ(b.HeldColor(c, "yes").r, 1.f);
  b.SetSource(1);
  EXPECT_LT(b.HeldColor(c, "yes").r, 1.f);
  EXPECT_EQ(b.HeldColor(c, "no").r, 1.f);
  EXPECT_EQ(b.HeldColor(c, "yes").a, 1.f);
}

// Runs five screen shapes with two panel widths. Both panels are wider than the 200 and 360 pixel
// screens, so an unscaled dialog would push its buttons off the edge.
TEST(Overlay, DialogControlsStayOnScreenAndApartOnAnyShape) {
  for (auto [w, h] : {std::pair{1080, 1920}, {360, 640}, {1920, 1080}, {1536, 2048}, {200, 200}}) {
    for (float panel : {560.f, 820.f}) {
      Builder b(w, h);
      b.Dialog("Title", "Body", panel, {"no", "No"}, {"yes", "Yes"});
      auto l = b.Finish();
      ASSERT_EQ(l.controls.size(), 2u);
      for (std::size_t i = 0; i < l.controls.size(); ++i) {
        const Rect& r = l.controls[i].rect;
        EXPECT_GE(r.x, 0) << w << "x" << h;
        EXPECT_GE(r.y, 0) << w << "x" << h;
        EXPECT_LE(r.xMax(), w) << w << "x" << h;
        EXPECT_LE(r.yMax(), h) << w << "x" << h;
        EXPECT_GT(r.width, 0);
        // Starting at i + 1 compares each pair once and never a control with itself.
        for (std::size_t j = i + 1; j < l.controls.size(); ++j)
          EXPECT_FALSE(Overlap(r, l.controls[j].rect)) << w << "x" << h;
      }
    }
  }
}

TEST(Overlay, TextOfALowerLayerIsDrawnUnderTheLayersAboveIt) {
  Builder b(1080, 1920);
  b.AddBox({0, 0, 1080, 160}, {1, 1, 0, 1});
  b.AddText("Lower", {0, 0, 1080, 160}, 40, {0, 0, 0, 1});
  b.FullScreen({0, 0, 0, 1});
  b.AddText("Upper", {0, 0, 1080, 160}, 40, {1, 1, 1, 1});
  auto l = b.Finish();
  ASSERT_EQ(l.labels.size(), 2u);
  // The value counts the boxes placed before the text. The strip's box makes it 1, and the
  // full-screen layer adds another, so "Upper" gets 2. Unlike controls, the lower label stays in
  // the layout.
  EXPECT_EQ(l.labels[0].after, 1u) << "after the strip's box, before the full-screen layer";
  EXPECT_EQ(l.labels[1].after, 2u);
  EXPECT_FLOAT_EQ(l.labels[0].pixels, 40.f) << "reference pixels on the reference screen";
  // 540 / 1080 and 960 / 1920 are both 0.5.
  EXPECT_FLOAT_EQ(Builder(540, 960).scale(), 0.5f);
}
