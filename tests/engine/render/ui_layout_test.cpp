// Interface placement: reference-layout rectangles scaled to the screen, anchors, nested
// scales, which button a pointer is over, and fitting the screen into a window.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/rect_transform.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "engine/render/ui_canvas.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_layout.h"
#include "engine/render/ui_layout_group.h"
#include "engine/render/viewport.h"

using namespace engine;

namespace {

// Compares with a tolerance, since the scaled rectangles come from float arithmetic and seldom
// match to the last bit.
void ExpectRect(Rect r, Rect e) {
  EXPECT_NEAR(r.x, e.x, 1e-3f);
  EXPECT_NEAR(r.y, e.y, 1e-3f);
  EXPECT_NEAR(r.width, e.width, 1e-3f);
  EXPECT_NEAR(r.height, e.height, 1e-3f);
}

}  // namespace

// With the default centred pivot, the offset places the middle of the panel: 540 - 200 = 340 and
// 300 - 70 = 230 at the reference size.
TEST(RectTransformPlacement, ReferencePixelsScaleWithTheScreen) {
  World world;
  auto* rt = world.CreateNode("panel")->AddComponent<RectTransform>();
  rt->Place({0.5f, 0}, {0, 300}, {400, 140});  // centred, 300 reference pixels above the bottom
  // The third screen has another aspect than the 1080 by 1920 reference. Width asks for scale 1
  // and height for 2340 / 1920 = 1.21875. The expected scale is their geometric mean, the square
  // root of 1.21875, about 1.10397.
  struct Case {
    int w, h;
    Rect expected;
  } cases[] = {
      {1080, 1920, {340, 230, 400, 140}},
      {540, 960, {170, 115, 200, 70}},
      {1080, 2340, {540 - 200 * 1.10397f, 300 * 1.10397f - 70 * 1.10397f, 400 * 1.10397f, 140 * 1.10397f}},
  };
  for (const auto& c : cases) {
    // The panel was placed once, before this loop. Its rectangle has to follow the current screen
    // size each time it is asked for.
    Screen::SetSize(c.w, c.h);
    SCOPED_TRACE(c.h);
    ExpectRect(rt->ScreenRect(), c.expected);
  }
}

TEST(RectTransformPlacement, AnchorsStretchAndParentScalesApplyAboutPivots) {
  World world;
  Screen::SetSize(1080, 1920);
  Node* parent = world.CreateNode("bar");
  auto* prt = parent->AddComponent<RectTransform>();
  // With the pivot on the top edge, the offset sets the top: 1920 - 100 = 1820, and a height of
  // 200 puts the lower edge at 1620.
  prt->Place({0.5f, 1}, {0, -100}, {600, 200}, {0.5f, 1});  // hangs from the top edge
  ExpectRect(prt->ScreenRect(), {240, 1620, 600, 200});
  Node* child = parent->CreateChild("fill");
  auto* crt = child->AddComponent<RectTransform>();
  // The insets are left, bottom, right, top: x 240 + 10, y 1620 + 20, width 600 - 10 - 30, height
  // 200 - 20 - 40.
  crt->Stretch(10, 20, 30, 40);
  ExpectRect(crt->ScreenRect(), {250, 1640, 560, 140});
  // Scaling the parent about its pivot (top centre) shrinks the child with it.
  parent->SetLocalScale({0.5f, 0.5f, 1});
  // The pivot point at 540, 1820 stays put while the size halves, so x becomes 540 - 150 and y
  // becomes 1820 - 100.
  ExpectRect(prt->ScreenRect(), {390, 1720, 300, 100});
  // The insets shrink along with the parent: 10 and 20 become 5 and 10, which gives 390 + 5 and
  // 1720 + 10.
  ExpectRect(crt->ScreenRect(), {395, 1730, 280, 70});
  EXPECT_NEAR(crt->ScreenScale(), 0.5f, 1e-6f);
  // A canvas scaler decides the scale when there is one.
  auto* canvas = world.CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  // A constant pixel size ignores the reference layout: offset 10 and size 50 are simply doubled
  // by the scale factor.
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  auto* onCanvas = canvas->CreateChild("x")->AddComponent<RectTransform>();
  onCanvas->Place({0, 0}, {10, 10}, {50, 50}, {0, 0});
  ExpectRect(onCanvas->ScreenRect(), {20, 20, 100, 100});
}

TEST(RectTransformPlacement, AScreenSizedScalerFollowsEachChangeOfTheScreenAndItsSettings) {
  World world;
  auto* scaler = world.CreateNode("Canvas")->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  // One scaler read after each change in turn: a factor kept from an earlier read shows up here.
  struct Case {
    int w, h;
    Vector2 reference;
    float match;
    float expected;
  } cases[] = {
      {1080, 1920, {1080, 1920}, 0, 1},          {2160, 1920, {1080, 1920}, 0, 2},
      {2160, 960, {1080, 1920}, 1, 0.5f},        {2160, 960, {1080, 1920}, 0, 2},
      {2160, 3840, {1080, 1920}, 1, 2},          {2160, 960, {1080, 1920}, 0.5f, 1},
      {2160, 960, {1080, 960}, 0.5f, 1.414214f}, {2160, 960, {540, 960}, 0.5f, 2},
      {2160, 960, {540, 480}, 0.5f, 2.828427f},  {2160, 960, {540, 480}, 0.5f, 2.828427f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " ref " << c.reference.x << "x" << c.reference.y
                                    << " match " << c.match);
    Screen::SetSize(c.w, c.h);
    scaler->referenceResolution = c.reference;
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler->ScaleFactor(), c.expected, 1e-5f);
  }
  Screen::SetSize(1080, 1920);
}

// The two buttons overlap at 500, 350, and the one created later lies on top. The steps then take
// the candidates away one after the other.
TEST(UiLayout, TheTopmostShownInteractableButtonTakesThePointer) {
  World world;
  Screen::SetSize(1080, 1920);
  auto* back = world.CreateNode("back")->AddComponent<Button>();
  back->rect = {0, 0, 1080, 1000};
  auto* front = world.CreateNode("front")->AddComponent<Button>();
  front->rect = {340, 300, 400, 140};
  EXPECT_EQ(ui::ButtonAt({500, 350}), front);
  EXPECT_EQ(ui::ButtonAt({100, 350}), back);
  EXPECT_EQ(ui::ButtonAt({100, 1500}), nullptr);
  // A button that is not interactable does not block the pointer, which falls through to the one
  // below.
  front->interactable = false;
  EXPECT_EQ(ui::ButtonAt({500, 350}), back);
  back->node().SetActive(false);
  EXPECT_EQ(ui::ButtonAt({500, 350}), nullptr);
  // An unsized button without a placement covers the whole screen.
  auto* anywhere = world.CreateNode("anywhere")->AddComponent<Button>();
  // The other two are out by now, one inactive and the other not interactable, so the point near
  // the upper left corner can be answered by this button alone.
  EXPECT_EQ(ui::ButtonAt({5, 1900}), anywhere);
}

TEST(UiLayout, ElementsKeepHierarchyOrderAndWorldLabelsFollowTheCamera) {
  World world;
  Screen::SetSize(1080, 1920);
  Node* cam = world.CreateNode("cam");
  cam->AddComponent<Camera>();
  Node* label = world.CreateNode("popup");
  // Straight ahead of a camera left at its default pose, so the label must land in the middle of
  // the screen, at 540, 960.
  label->SetPosition({0, 0, 10});
  // Text without a RectTransform is placed as a world label. The panel's text has one and belongs
  // to the overlay.
  label->AddComponent<Text>()->SetText("+5");
  Node* panel = world.CreateNode("panel");
  panel->AddComponent<RectTransform>();
  panel->AddComponent<Image>();
  panel->AddComponent<Text>();
  auto elements = ui::CollectElements();
  // One element per component and not per node: the label gives one, the panel an image and a
  // text, in the order they were added.
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_TRUE(elements[0].placement.world) << "world labels first, under the overlay";
  EXPECT_NEAR(elements[0].placement.rect.x, 540, 1e-3f);
  EXPECT_NEAR(elements[0].placement.rect.y, 960, 1e-3f);
  EXPECT_EQ(elements[1].kind, ui::Element::Image);
  EXPECT_EQ(elements[2].kind, ui::Element::Text);
  label->SetPosition({0, 0, -10});
  EXPECT_EQ(ui::CollectElements().size(), 2u) << "behind the camera: not shown";
}

TEST(Viewport, FittingTheScreenIntoWindowsAndPointersBack) {
  ExpectRect(FitViewport(540, 960, 1080, 1920), {0, 0, 540, 960});
  ExpectRect(FitViewport(800, 960, 1080, 1920), {130, 0, 540, 960});   // bars left and right
  ExpectRect(FitViewport(540, 1200, 1080, 1920), {0, 120, 540, 960});  // bars above and below
  EXPECT_EQ(FitWindow(1080, 1920, 1920, 1080, 960), (std::pair{540, 960}));
  EXPECT_EQ(FitWindow(1080, 1920, 1366, 768, 960), (std::pair{397, 707})) << "a small desktop shrinks it further";
  EXPECT_EQ(FitWindow(1080, 1920, 3840, 2160, 960), (std::pair{540, 960}));
  EXPECT_EQ(FitWindow(1080, 1920, 1920, 1080, 0), (std::pair{559, 994}));
  EXPECT_EQ(FitWindow(720, 1280, 0, 0, 2000), (std::pair{720, 1280}));
  EXPECT_EQ(FitWindow(1080, 1920, 1080, 1920, 0), (std::pair{1080, 1920})) << "a screen that fits keeps its size";
  EXPECT_EQ(FitWindow(540, 960, 1080, 1920, 0), (std::pair{540, 960}));

  Rect vp = FitViewport(800, 960, 1080, 1920);
  auto p = DrawableToScreen({130, 0}, 960, vp, 1080, 1920, false);  // top-left of the picture
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 0, 1e-3f);
  EXPECT_NEAR(p->y, 1920, 1e-3f);
  p = DrawableToScreen({400, 720}, 960, vp, 1080, 1920, false);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 540, 1e-3f);
  EXPECT_NEAR(p->y, 480, 1e-3f);
  EXPECT_FALSE(DrawableToScreen({20, 500}, 960, vp, 1080, 1920, false)) << "in the bars";
  p = DrawableToScreen({20, 500}, 960, vp, 1080, 1920, true);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 0);
}

// A layout group lines up its shown children: a row centred with its own sizes and spacing, a
// column that shares its height out when it controls its children's size, padding included.
TEST(UiLayout, LayoutGroupsLineUpTheirShownChildren) {
  World world;
  Screen::SetSize(1080, 1920);
  Node* row = world.CreateNode("row");
  row->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {600, 100});  // x 240..840, y 910..1010
  auto* group = row->AddComponent<LayoutGroup>();
  group->spacing = 20;
  std::vector<RectTransform*> items;
  for (float w : {100.f, 200.f, 50.f}) {
    Node* n = row->CreateChild("item");
    auto* rt = n->AddComponent<RectTransform>();
    rt->Place({0, 0}, {0, 0}, {w, 40});
    items.push_back(rt);
  }
  items[2]->node().SetActive(false);  // left out of the line
  group->Apply();
  // 100 + 20 + 200 = 320 wide, centred in 600: from x 240 + 140.
  ExpectRect(items[0]->ScreenRect(), {380, 940, 100, 40});
  ExpectRect(items[1]->ScreenRect(), {500, 940, 200, 40});

  group->axis = LayoutGroup::Axis::Vertical;
  group->childControlWidth = group->childControlHeight = true;
  group->paddingTop = 10;
  group->paddingBottom = 30;
  group->spacing = 0;
  items[2]->node().SetActive(true);
  group->Apply();
  // 60 pixels of height shared by three: 20 each, from the top down, as wide as the row.
  ExpectRect(items[0]->ScreenRect(), {240, 980, 600, 20});
  ExpectRect(items[1]->ScreenRect(), {240, 960, 600, 20});
  ExpectRect(items[2]->ScreenRect(), {240, 940, 600, 20});
}
