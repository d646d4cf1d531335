/*
 * Lays out small widget trees and compares where they land with expected pixel positions, y
 * growing upward from the lower left corner. ScreenRect answers at once, even right after a field
 * has changed, while tests that read a Transform's world position step the world first, because
 * the frame does that layout. Screen size, density and insets are static state, so every UiScene
 * carries a ScreenSize that puts them back when it is destroyed. Tests with a table of cases build
 * a new scene for each one, so settings don't leak into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "hearth/ui_fixture.h"
#include "hearth/ui_screen_fill.h"

namespace {

using hearth::Rect;
using hearth::Vector2;
using hearth_test::UiScene;

// The tolerance absorbs float rounding from scales such as the square root of two. These checks
// don't stop the test, so a wrong rectangle reports all its wrong numbers at once.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

// Overwrites all five layout fields that the fixture has set. Anchors are fractions of the
// parent's rectangle, sizeDelta is added to the span between them, and position offsets the pivot
// from the anchors. The widget belongs to the scene's world, so the reference must not outlive the
// scene.
hearth::RectTransform& Placed(UiScene& scene, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                              Vector2 sizeDelta, hearth::GameObject* parent = nullptr) {
  hearth::RectTransform& rect = *scene.Widget("W", 0, 0, 0, 0, parent).GetComponent<hearth::RectTransform>();
  rect.SetAnchorMin(anchorMin);
  rect.SetAnchorMax(anchorMax);
  rect.SetPivot(pivot);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(sizeDelta);
  return rect;
}

// Stretched over 1280 x 720, a sizeDelta of -20 gives 1260 x 700, and the centred pivot splits the
// loss into a margin of 10 on each side. Equal anchors span nothing, so sizeDelta is the size
// itself: in the upper right corner x is 1280 - 10 - 200 = 1070 and y is 720 - 10 - 100 = 610.
TEST(UiLayout, AnchorsPivotAndSizePlaceTheRectangleOnTheScreen) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect screen;
  } cases[] = {
      {"a point anchor at the centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      {"stretched over the canvas less a margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
      {"the upper right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1070, 610, 200, 100}},
      {"a strip along the bottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 40}, {0, 5, 1280, 40}},
      {"the left edge, offset", {0, .5f}, {0, .5f}, {0, .5f}, {20, 0}, {100, 100}, {20, 310, 100, 100}},
  };
  for (const Case& c : cases) {
    UiScene scene;
    hearth::RectTransform& rect = Placed(scene, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
    ExpectRect(rect.ScreenRect(), c.screen, c.what);
  }
}

TEST(UiLayout, AChildIsPlacedInsideItsParentsRectangle) {
  UiScene scene;
  hearth::GameObject& panel = scene.Widget("Panel", 100, 100, 400, 200);
  // The anchors span x from 0.5 to 1 of the panel, so the child starts at 100 + 200 = 300.
  hearth::RectTransform& right = Placed(scene, {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, &panel);
  ExpectRect(right.ScreenRect(), {300, 100, 200, 200}, "the right half of the panel");

  // The panel's pivot is its lower left corner, so it grows to the right and its middle moves to
  // 100 + 300 = 400. No frame runs in between: ScreenRect itself has to take in the parent's new
  // size.
  panel.GetComponent<hearth::RectTransform>()->SetSizeDelta({600, 200});
  ExpectRect(right.ScreenRect(), {400, 100, 300, 200}, "after the panel grew");
}

TEST(UiLayout, TheCanvasScalesFromItsReferenceResolution) {
  // The blend between the two ratios to 1280 x 720 is geometric. At 2560 x 720 the ratios are 2
  // and 1: match 0 takes the width, match 1 the height, and 0.5 gives the square root of 2 * 1,
  // about 1.414, where a plain average would give 1.5.
  struct Case {
    int width, height;
    float match;
    float scale;
  } cases[] = {
      {2560, 1440, 0.5f, 2}, {2560, 720, 0, 2}, {2560, 720, 1, 1}, {2560, 720, 0.5f, std::sqrt(2.0f)},
      {640, 360, 0, 0.5f},
  };
  for (const Case& c : cases) {
    UiScene scene;
    // Set after the scene is built: the scene's ScreenSize member sets 1280 x 720 in its
    // constructor and would overwrite an earlier size.
    hearth::Screen::SetSize(c.width, c.height);
    scene.canvas->SetMatchWidthOrHeight(c.match);
    hearth::RectTransform& box = Placed(scene, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
    std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
    EXPECT_NEAR(scene.canvas->ScaleFactor(), c.scale, 1e-4) << what;
    EXPECT_NEAR(scene.canvas->CanvasSize().x * c.scale, c.width, 1e-2) << what;
    // The box keeps its middle at the screen's centre and only its side scales: at scale 2 on 2560
    // x 1440 it is 200 wide and starts at 1280 - 100 = 1180.
    const float side = 100 * c.scale;
    ExpectRect(box.ScreenRect(), {c.width / 2.0f - side / 2, c.height / 2.0f - side / 2, side, side}, what);
  }
}

// Expand keeps the whole reference layout on every screen: the canvas is never smaller than
// the reference in either axis; the display's density only ever lowers the scale.
TEST(UiLayout, TheMatchModesAndTheDisplayDensityChooseTheScale) {
  using hearth::ScreenMatchMode;
  // Expand takes the smaller of the width and height ratios, Shrink the larger: 800 x 600 gives
  // 0.625 and 0.833, so Expand yields 0.625. The cap is dpi / referenceDpi and needs both above
  // zero: 163 / 72, about 2.26, lowers the 3 of a 3840 x 2160 screen, while 460 / 72, about 6.39,
  // leaves the phone's 1.5 alone.
  struct Case {
    const char* what;
    int width, height;
    ScreenMatchMode mode;
    float dpi, referenceDpi;
    float scale;
  } cases[] = {
      {"4:3 expands by the width", 800, 600, ScreenMatchMode::Expand, 0, 72, 0.625f},
      {"21:9 expands by the height", 2560, 1080, ScreenMatchMode::Expand, 0, 72, 1.5f},
      {"a phone expands by the height", 2340, 1080, ScreenMatchMode::Expand, 460, 72, 1.5f},
      {"4K at an unknown density", 3840, 2160, ScreenMatchMode::Expand, 0, 72, 3},
      {"4K on a 27-inch monitor is capped by its density", 3840, 2160, ScreenMatchMode::Expand, 163, 72, 163 / 72.0f},
      {"no cap without a reference density", 3840, 2160, ScreenMatchMode::Expand, 163, 0, 3},
      {"shrink takes the larger ratio", 2560, 1080, ScreenMatchMode::Shrink, 0, 0, 2},
      {"match keeps its blend under the cap", 2560, 1440, ScreenMatchMode::MatchWidthOrHeight, 96, 72, 96 / 72.0f},
  };
  for (const Case& c : cases) {
    UiScene scene;
    hearth::Screen::SetSize(c.width, c.height);
    hearth::Screen::SetDpi(c.dpi);
    scene.canvas->SetScreenMatchMode(c.mode);
    scene.canvas->SetReferenceDpi(c.referenceDpi);
    EXPECT_NEAR(scene.canvas->ScaleFactor(), c.scale, 1e-4) << c.what;
    const Vector2 size = scene.canvas->CanvasSize();
    // Shrink can't promise this: at 2560 x 1080 its scale of 2 leaves a canvas only 540 high.
    if (c.mode == ScreenMatchMode::Expand) {
      EXPECT_GE(size.x, 1280 - 1e-2) << c.what;
      EXPECT_GE(size.y, 720 - 1e-2) << c.what;
    }
  }
}

TEST(UiLayout, TheScreenTakesOnlyADensityThatCanBeAScreens) {
  hearth_test::ScreenSize screen;
  // A rejected density reads back as 0, which means unknown and puts no cap on the canvas scale.
  for (float dpi : {0.0f, 5.0f, -96.0f, 5000.0f, std::nanf(""), INFINITY}) {
    hearth::Screen::SetDpi(dpi);
    EXPECT_EQ(hearth::Screen::Dpi(), 0) << dpi;
  }
  hearth::Screen::SetDpi(96);
  EXPECT_EQ(hearth::Screen::Dpi(), 96);
}

TEST(UiLayout, ACanvasThatFitsTheSafeAreaKeepsItsWidgetsClearOfTheInsets) {
  // When the insets leave less than one pixel, both are shrunk in proportion: 150 + 50 on a width
  // of 100 must fit into 99, so the left becomes 150 * 99 / 200 = 74.25 and the right 24.75.
  struct Case {
    const char* what;
    int width, height;
    float left, bottom, right, top;
    Rect safe;
  } cases[] = {
      {"no insets", 1280, 720, 0, 0, 0, 0, {0, 0, 1280, 720}},
      {"a notch on the left and a bar below", 2340, 1080, 90, 40, 0, 0, {90, 40, 2250, 1040}},
      {"insets that are no numbers or negative count as none", 1280, 720, std::nanf(""), -5, 10, 0,
       {0, 0, 1270, 720}},
      {"insets wider than the screen shrink to leave a pixel", 100, 100, 150, 0, 50, 0, {74.25f, 0, 1, 100}},
  };
  for (const Case& c : cases) {
    UiScene scene;
    hearth::Screen::SetSize(c.width, c.height);
    hearth::Screen::SetSafeInsets(c.left, c.bottom, c.right, c.top);
    ExpectRect(hearth::Screen::SafeArea(), c.safe, c.what);
    scene.canvas->SetReferenceResolution({0, 0});
    scene.canvas->SetFitSafeArea(true);
    // Pinned to the parent's lower right corner, to show that anchors measure from the edges of
    // the safe area and not from those of the screen.
    hearth::RectTransform& corner = Placed(scene, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {1, 1});
    hearth::RectTransform& full = Placed(scene, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    ExpectRect(full.ScreenRect(), c.safe, c.what);
    EXPECT_NEAR(corner.ScreenRect().Max().x, c.safe.Max().x, 1e-3) << c.what;
    EXPECT_NEAR(corner.ScreenRect().y, c.safe.y, 1e-3) << c.what;
  }
}

// A backdrop reaches past the safe area to the screen's edges, at any scale, so a fade also
// darkens the strip beside a notch; on a canvas over the whole screen it is the canvas.
TEST(UiLayout, AScreenFillCoversTheWholeScreenOnACanvasThatKeepsToTheSafeArea) {
  struct Case {
    const char* what;
    int width, height;
    float left, bottom, right, top;
  } cases[] = {
      {"no insets", 1280, 720, 0, 0, 0, 0},
      {"a notch on the left of a phone", 2340, 1080, 90, 0, 0, 0},
      {"insets on every side", 1600, 900, 40, 30, 20, 10},
  };
  for (const Case& c : cases) {
    UiScene scene;
    hearth::Screen::SetSize(c.width, c.height);
    hearth::Screen::SetSafeInsets(c.left, c.bottom, c.right, c.top);
    scene.canvas->SetScreenMatchMode(hearth::ScreenMatchMode::Expand);
    scene.canvas->SetFitSafeArea(true);
    hearth::RectTransform& backdrop = Placed(scene, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // Stretched anchors alone would stop at the safe area. The component gets one frame to act
    // before the rectangle is read.
    backdrop.GetGameObject().AddComponent<hearth::ScreenFill>();
    scene.world.Step(1.0 / 60);
    ExpectRect(backdrop.ScreenRect(), {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}, c.what);
  }
}

TEST(UiLayout, AnAnchoredWidgetFollowsTheScreenWhenItsSizeChanges) {
  UiScene scene;
  // A zero reference resolution keeps the scale at 1 on the larger screen. At a scale of 1.5 the
  // margin of 10 would become 15 and the pivot would land at x 1905.
  scene.canvas->SetReferenceResolution({0, 0});
  hearth::RectTransform& corner = Placed(scene, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100});
  ExpectRect(corner.ScreenRect(), {1070, 610, 200, 100}, "on 1280x720");

  hearth::Screen::SetSize(1920, 1080);
  scene.world.Step(1.0 / 60);
  // Read through the Transform: the canvas lays out every frame.
  hearth::Vector3 pivot = corner.GetTransform().Position();
  // The Transform stands at the pivot, here the upper right corner: 1920 - 10 and 1080 - 10.
  EXPECT_NEAR(pivot.x, 1910, 1e-3);
  EXPECT_NEAR(pivot.y, 1070, 1e-3);
}

TEST(UiLayout, MovingTheTransformMovesTheAnchoredPosition) {
  UiScene scene;
  hearth::RectTransform& box = Placed(scene, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {80, 40});
  hearth::Transform& transform = box.GetTransform();
  ExpectRect(box.ScreenRect(), {100, 50, 80, 40}, "placed by its fields");

  transform.SetLocalPosition(transform.LocalPosition() + hearth::Vector3{30, -10, 0});
  // The move has to be written back into the field, 100 + 30 and 50 - 10, or the next layout would
  // return the widget to its old place.
  EXPECT_EQ(box.AnchoredPosition(), Vector2(130, 40));
  ExpectRect(box.ScreenRect(), {130, 40, 80, 40}, "moved by its Transform");

  // A field written after the Transform moved is what counts.
  transform.SetLocalPosition(transform.LocalPosition() + hearth::Vector3{500, 0, 0});
  box.SetAnchoredPosition({10, 10});
  ExpectRect(box.ScreenRect(), {10, 10, 80, 40}, "field written last");
}

TEST(UiLayout, MovingToAnotherParentKeepingTheWorldPoseKeepsTheScreenRectangle) {
  UiScene scene;
  hearth::GameObject& panel = scene.Widget("Panel", 100, 100, 400, 200);
  hearth::RectTransform& filling = Placed(scene, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, &panel);
  ExpectRect(filling.ScreenRect(), {110, 110, 380, 180}, "inside the panel");

  // Passing true keeps the world pose. With its layout fields left as they were, the widget would
  // fill the canvas at 1260 x 700, so they have to be worked out again for the new parent.
  filling.GetTransform().SetParent(&scene.canvasObject->GetTransform(), true);
  ExpectRect(filling.ScreenRect(), {110, 110, 380, 180}, "moved to the canvas");
  panel.GetComponent<hearth::RectTransform>()->SetSizeDelta({10, 10});
  ExpectRect(filling.ScreenRect(), {110, 110, 380, 180}, "no longer follows the panel");
}

TEST(UiLayout, PointsAreTestedInsideTheScaledAndRotatedRectangle) {
  // The box scales and turns about its centre at (640, 360), with half a side being 50 at scale 1.
  // Turned by 45 degrees, its corner reaches 70.7 along the x axis, so 65 is inside. The point 40
  // right and 40 up is 56.6 from the centre, straight toward the middle of a side only 50 away, so
  // it is outside, though the unturned box would hold it.
  struct Case {
    float scale, degrees;
    Vector2 point;
    bool inside;
  } cases[] = {
      {1, 0, {640 + 49, 360}, true},  {1, 0, {640 + 51, 360}, false},       {2, 0, {640 + 80, 360}, true},
      {1, 45, {640 + 65, 360}, true}, {1, 45, {640 + 40, 360 + 40}, false}, {0.5f, 0, {640 + 30, 360}, false},
  };
  for (const Case& c : cases) {
    UiScene scene;
    hearth::RectTransform& box = Placed(scene, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
    box.GetTransform().SetLocalScale({c.scale, c.scale, 1});
    box.GetTransform().SetLocalEulerAngles({0, 0, c.degrees});
    EXPECT_EQ(box.ContainsScreenPoint(c.point), c.inside)
        << "scale " << c.scale << ", " << c.degrees << " degrees, (" << c.point.x << ", " << c.point.y << ")";
  }
}

}  // namespace

namespace {

// A panel hung from the canvas's upper right corner, covering (100, 100)-(500, 300) on a
// 1280x720 screen at scale 1, and a box hung inside the panel's upper right corner: its
// pivot stands at (490, 290).
struct Corners {
  // Declared first so that it exists before the constructor places the widgets. The two pointers
  // refer to objects in its world and own nothing.
  UiScene scene;
  hearth::RectTransform* panel = nullptr;
  hearth::RectTransform* box = nullptr;
  Corners() {
    // Keeps the scale at 1 when a case enlarges the screen, so the box moves by the full 640 and
    // 360 pixels of growth.
    scene.canvas->SetReferenceResolution({0, 0});
    panel = &Placed(scene, {1, 1}, {1, 1}, {1, 1}, {-780, -420}, {400, 200});
    box = &Placed(scene, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, &panel->GetGameObject());
  }
};

// Read through the Transform, which only the frame's layout moves: no query lays it out first.
Vector2 PivotOnScreen(const hearth::RectTransform& rect) {
  const hearth::Vector3 at = rect.GetTransform().Position();
  return {at.x, at.y};
}

TEST(UiLayout, AChangeIsLaidOutInTheFrameItHappens) {
  // The panel grown to 600 x 300 keeps its upper right corner at (500, 300), so its lower left
  // goes to (-100, 0) and the box's offset of -10 gives (-110, -10). With a reference of 640 x 360
  // the scale is 2 and the offsets double: x is 1280 - 1560 - 20 = -300 and y is 720 - 840 - 20 =
  // -140.
  struct Case {
    const char* what;
    std::function<void(Corners&)> change;
    Vector2 pivot;
  } cases[] = {
      {"nothing changed", [](Corners&) {}, {490, 290}},
      {"the panel grew, the box hung from its lower left corner",
       [](Corners& c) {
         c.box->SetAnchorMin({0, 0});
         c.box->SetAnchorMax({0, 0});
         c.panel->SetSizeDelta({600, 300});
       },
       {-110, -10}},
      {"the panel moved right", [](Corners& c) { c.panel->SetAnchoredPosition({-680, -420}); }, {590, 290}},
      {"the panel's Transform moved by hand",
       [](Corners& c) { c.panel->GetTransform().SetLocalPosition(c.panel->GetTransform().LocalPosition() + hearth::Vector3{50, 0, 0}); },
       {540, 290}},
      {"the box hung from the panel's lower left corner",
       [](Corners& c) {
         c.box->SetAnchorMin({0, 0});
         c.box->SetAnchorMax({0, 0});
       },
       {90, 90}},
      {"the screen grew", [](Corners&) { hearth::Screen::SetSize(1920, 1080); }, {1130, 650}},
      {"the canvas scales from a reference resolution",
       [](Corners& c) { c.scene.canvas->SetReferenceResolution({640, 360}); }, {-300, -140}},
      {"the box moved to the canvas, keeping its local place",
       [](Corners& c) { c.box->GetTransform().SetParent(&c.scene.canvasObject->GetTransform(), false); },
       {1270, 710}},
  };
  for (const Case& c : cases) {
    Corners corners;
    // This frame settles the layout, so the one after the change has to notice that change.
    // Without it, a first layout would give the right place even if later changes were missed.
    corners.scene.world.Step(1.0 / 60);
    c.change(corners);
    corners.scene.world.Step(1.0 / 60);
    const Vector2 pivot = PivotOnScreen(*corners.box);
    EXPECT_NEAR(pivot.x, c.pivot.x, 1e-3) << c.what;
    EXPECT_NEAR(pivot.y, c.pivot.y, 1e-3) << c.what;
  }
}

TEST(UiLayout, AnInactiveCopyMadeUnderAnotherWidgetIsLaidOutThereByTheNextFrame) {
  Corners corners;
  corners.scene.world.Step(1.0 / 60);
  // Deactivated before copying, so the copy is inactive too. It must still be placed by one frame,
  // at 1280 - 10 and 720 - 10 from the canvas's corner and not from the panel's.
  corners.box->GetGameObject().SetActive(false);
  hearth::GameObject* copy = hearth::Instantiate(corners.box->GetGameObject(), &corners.scene.canvasObject->GetTransform());
  ASSERT_NE(copy, nullptr);
  corners.scene.world.Step(1.0 / 60);
  const Vector2 pivot = PivotOnScreen(*copy->GetComponent<hearth::RectTransform>());
  EXPECT_NEAR(pivot.x, 1270, 1e-3);
  EXPECT_NEAR(pivot.y, 710, 1e-3);
}

TEST(UiLayout, ATreeLaidOutBeforeIsLaidOutAgainOnlyAfterAChange) {
  Corners corners;
  corners.scene.world.Step(1.0 / 60);
  // The counter is static, so later readings are compared with this one and not with a fixed
  // number.
  const std::uint64_t settled = hearth::RectTransform::Changes();
  corners.scene.world.Step(1.0 / 60);
  (void)corners.box->ScreenRect();
  EXPECT_EQ(hearth::RectTransform::Changes(), settled) << "laying out is not a change";
  // A layout's own placing of the Transform is not one either, nor is writing what is there.
  corners.box->SetSizeDelta(corners.box->SizeDelta());
  corners.scene.world.Step(1.0 / 60);
  EXPECT_EQ(hearth::RectTransform::Changes(), settled);
  // The counterpart to the checks above: a real change must move the counter, or a tree that needs
  // a new layout would look settled.
  corners.box->SetSizeDelta({60, 60});
  EXPECT_NE(hearth::RectTransform::Changes(), settled);
}

}  // namespace
