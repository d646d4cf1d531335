/*
 * Clicks and drags widgets through the driver and checks that the events arrive as they would from
 * a real pointer, or that the call returns false with a reason in the error text. Each case builds
 * its own UiScene, places widgets by position and size, and then reads either a button's click
 * count or the journal that the probes write. The journal is shared between scenes, so it is
 * cleared just before the action under test.
 */
#include "hearth/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "hearth/canvas_group.h"
#include "hearth/ui_button.h"
#include "hearth/ui_fixture.h"
#include "hearth/ui_probe.h"

namespace {

using hearth_test::UiJournal;
using hearth_test::UiScene;
using Lines = std::vector<std::string>;

TEST(WidgetDriver, AClickGoesThroughTheEventSystemLikeAPlayersTap) {
  UiScene scene;
  hearth::GameObject& object = scene.Widget("Close", 600, 300, 80, 40);
  auto& button = scene.Add<hearth::Button>(object);
  int clicks = 0;
  button.m_OnClick.AddListener([&clicks] { ++clicks; });
  std::string error;
  ASSERT_TRUE(hearth::ClickWidget(object, error)) << error;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(scene.events->CurrentSelectedGameObject(), &object);
  EXPECT_EQ(button.VisualState(), hearth::SelectionState::Selected);
  // The driver aims at the centre of the widget: 600 + 80 / 2 = 640 and 300 + 40 / 2 = 320.
  EXPECT_EQ(scene.events->PointerPosition(), hearth::Vector2(640, 320));
}

TEST(WidgetDriver, AClickThatAPlayerCouldNotMakeIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    // Returns the widget to click, which is not always the button: the case without a clickable
    // widget hands back a new one.
    std::function<hearth::GameObject&(UiScene&, hearth::GameObject& button)> arrange;
    const char* reason;
  } cases[] = {
      {"inactive",
       [](UiScene&, hearth::GameObject& b) -> hearth::GameObject& {
         b.SetActive(false);
         return b;
       },
       "is not active"},
      {"no widget",
       [](UiScene& s, hearth::GameObject&) -> hearth::GameObject& { return s.Widget("Plain", 0, 0, 10, 10); },
       "is not a clickable widget"},
      {"covered",
       [](UiScene& s, hearth::GameObject& b) -> hearth::GameObject& {
         // Made after the button and as large as the canvas, so it is drawn on top. The reported
         // point is the button's centre, 100 + 80 / 2 and 100 + 40 / 2.
         s.Widget("Cover", 0, 0, 1280, 720);
         return b;
       },
       "is covered at (140, 120) by '/Canvas/Cover'"},
      {"behind a group that lets the pointer through",
       [](UiScene& s, hearth::GameObject& b) -> hearth::GameObject& {
         // The group sits on the canvas object and so governs the button below it. Nothing is hit
         // at all, which gives a different reason from being covered.
         s.Add<hearth::CanvasGroup>(*s.canvasObject).m_BlocksRaycasts = false;
         return b;
       },
       "nothing takes the pointer"},
      {"no event system",
       [](UiScene& s, hearth::GameObject& b) -> hearth::GameObject& {
         s.events->SetEnabled(false);
         return b;
       },
       "no active event system"},
  };
  for (const Case& c : cases) {
    // A new scene for each case keeps a disabled event system or a cover from reaching the next
    // one.
    UiScene scene;
    hearth::GameObject& button = scene.Widget("Button", 100, 100, 80, 40);
    scene.Add<hearth::Button>(button);
    hearth::GameObject& target = c.arrange(scene, button);
    std::string error;
    EXPECT_FALSE(hearth::ClickWidget(target, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(WidgetDriver, ADragFromOneWidgetToAnotherDropsThere) {
  UiScene scene;
  auto& from = scene.Add<hearth_test::WidgetProbe>(scene.Widget("From", 100, 100, 50, 50));
  from.m_Label = "From";
  auto& to = scene.Add<hearth_test::WidgetProbe>(scene.Widget("To", 500, 100, 50, 50));
  to.m_Label = "To";
  UiJournal().clear();
  std::string error;
  ASSERT_TRUE(hearth::DragWidget(from.GetGameObject(), to.GetGameObject(), hearth::PointerButton::Left, error))
      << error;
  // The drag begins while the pointer is still over From, so one drag comes before the exit and
  // one after entering To. Release and end go to the dragged widget, the drop to the one below the
  // pointer, and the end comes last.
  EXPECT_EQ(UiJournal(), (Lines{"From.enter", "From.down", "From.beginDrag", "From.drag", "From.exit", "To.enter",
                                "From.drag", "From.up", "To.drop", "From.endDrag"}));
}

TEST(WidgetDriver, ADragBackOntoTheSameWidgetIsStillADrag) {
  UiScene scene;
  auto& slot = scene.Add<hearth_test::WidgetProbe>(scene.Widget("Slot", 100, 100, 50, 50));
  slot.m_Label = "Slot";
  UiJournal().clear();
  std::string error;
  // Start and goal are the same point, so the driver has to move away and back for a drag to begin
  // at all.
  ASSERT_TRUE(hearth::DragWidget(slot.GetGameObject(), slot.GetGameObject(), hearth::PointerButton::Left, error));
  EXPECT_EQ(UiJournal().back(), "Slot.endDrag");
  EXPECT_EQ(std::count(UiJournal().begin(), UiJournal().end(), "Slot.click"), 0);
  EXPECT_EQ(slot.endDragUnder.Get(), &slot.GetGameObject());
}

TEST(WidgetDriver, OnlyADraggableWidgetCanBeDragged) {
  UiScene scene;
  hearth::GameObject& button = scene.Widget("Button", 100, 100, 50, 50);
  scene.Add<hearth::Button>(button);
  std::string error;
  // This overload takes a point instead of a target widget. A Button handles clicks but not drags,
  // so the call is refused.
  EXPECT_FALSE(hearth::DragWidget(button, {600, 600}, hearth::PointerButton::Left, error));
  EXPECT_NE(error.find("is not draggable"), std::string::npos) << error;
}

}  // namespace
