/*
 * Feeds pointer moves, presses and releases straight into the event system and checks which object
 * receives which event. UiScene supplies the world, canvas and event system; probes write
 * "label.event" lines to a shared journal, whose order is what most pointer and drag tests
 * compare. Clearing the journal after the setup leaves only the lines of the step under test.
 * Later tests cover drags, then selection, including a selection asked for while another is still
 * changing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "hearth/canvas_group.h"
#include "hearth/log.h"
#include "hearth/ui_button.h"
#include "hearth/ui_fixture.h"
#include "hearth/ui_probe.h"
#include "hearth/ui_text.h"

namespace {

using hearth::Vector2;
using hearth_test::UiJournal;
using hearth_test::UiScene;
using hearth_test::WidgetProbe;
using Lines = std::vector<std::string>;

// Makes a square widget whose label is both its object name and the prefix of its journal lines.
// The position is relative to the parent when one is given.
WidgetProbe& Probe(UiScene& scene, const std::string& label, float x, float y, float size = 100,
                   hearth::GameObject* parent = nullptr) {
  auto& probe = scene.Add<WidgetProbe>(scene.Widget(label, x, y, size, size, parent));
  probe.m_Label = label;
  return probe;
}

// ---- the object under the pointer ----

TEST(EventSystemRaycast, TheTopmostTargetIsFoundByCanvasOrderThenDrawingOrder) {
  struct Case {
    const char* what;
    // Changes the scene so that a different object may win; an empty function leaves the plain
    // order, where Second is on top.
    std::function<void(UiScene&, hearth::GameObject& first, hearth::GameObject& second)> arrange;
    const char* expected;
  } cases[] = {
      {"the later sibling is drawn on top", [](UiScene&, auto&, auto&) {}, "Second"},
      {"a group that lets the pointer through",
       [](UiScene& s, auto&, auto& second) { s.Add<hearth::CanvasGroup>(second).m_BlocksRaycasts = false; }, "First"},
      {"not a raycast target",
       [](UiScene&, auto&, auto& second) { second.template GetComponent<hearth::Image>()->m_RaycastTarget = false; },
       "First"},
      {"a hidden image",
       [](UiScene&, auto&, auto& second) { second.template GetComponent<hearth::Image>()->SetEnabled(false); },
       "First"},
      {"an inactive object", [](UiScene&, auto&, auto& second) { second.SetActive(false); }, "First"},
      {"a canvas of a higher order made earlier is on top of a later one",
       [](UiScene& s, auto&, auto& second) {
         // Second moves to a canvas that is newer but whose order is left alone, so First wins
         // only if the order outranks the age.
         s.canvas->m_SortingOrder = 5;
         hearth::GameObject& later = hearth::GameObject::Create("Later");
         later.AddComponent<hearth::Canvas>();
         second.GetTransform().SetParent(&later.GetTransform(), false);
       },
       "First"},
      {"of two canvases of one order, the later is on top",
       [](UiScene&, auto& first, auto&) {
         // Neither canvas has its order changed, so the tie is broken by age and First wins from
         // the newer canvas.
         hearth::GameObject& later = hearth::GameObject::Create("Later");
         later.AddComponent<hearth::Canvas>();
         first.GetTransform().SetParent(&later.GetTransform(), false);
       },
       "First"},
      {"a canvas inside another sorts by its own order",
       [](UiScene& s, auto& first, auto&) {
         hearth::GameObject& nested = s.Widget("Nested", 0, 0, 1280, 720, nullptr, false);
         // The inner canvas has order 1, so First is sorted by that and not by the order of the
         // canvas around it.
         nested.AddComponent<hearth::Canvas>()->m_SortingOrder = 1;
         first.GetTransform().SetParent(&nested.GetTransform(), false);
       },
       "First"},
      {"a label lets the pointer through to what is below",
       [](UiScene& s, auto&, auto& second) {
         // With the image off, the text is the only thing on Second that could take the pointer.
         second.template GetComponent<hearth::Image>()->SetEnabled(false);
         s.Add<hearth::Text>(second);
       },
       "First"},
  };
  for (const Case& c : cases) {
    UiScene scene;
    hearth::GameObject& first = scene.Widget("First", 100, 100, 100, 100);
    hearth::GameObject& second = scene.Widget("Second", 150, 150, 100, 100);
    c.arrange(scene, first, second);
    // First covers 100 to 200 and Second 150 to 250 on both axes, so this point lies inside both
    // and the order alone decides.
    hearth::GameObject* hit = scene.events->ObjectAt({175, 175});
    ASSERT_NE(hit, nullptr) << c.what;
    EXPECT_EQ(hit->Name(), c.expected) << c.what;
  }
}

TEST(EventSystemRaycast, ThePointerIsOverAWidgetOnlyWhereOneTakesIt) {
  UiScene scene;
  scene.Widget("Panel", 100, 100, 100, 100);
  EXPECT_FALSE(scene.events->IsPointerOverGameObject()) << "no pointer yet";
  scene.events->PointerMove({150, 150});
  EXPECT_TRUE(scene.events->IsPointerOverGameObject());
  EXPECT_EQ(scene.events->ObjectUnderPointer()->Name(), "Panel");
  // The panel ends at x = 200, so the pointer has left it and the object under it becomes null.
  scene.events->PointerMove({250, 150});
  EXPECT_FALSE(scene.events->IsPointerOverGameObject());
  EXPECT_EQ(scene.events->ObjectUnderPointer(), nullptr);
}

// ---- press, release, click ----

TEST(EventSystemPointer, APressReleasedOnTheSameObjectClicks) {
  UiScene scene;
  Probe(scene, "A", 100, 100);
  UiJournal().clear();
  scene.events->PointerMove({150, 150});
  scene.events->PointerDown({150, 150});
  // Two units away is still on the same object and no drag has begun, so the release counts as a
  // click.
  scene.events->PointerUp({152, 150});
  EXPECT_EQ(UiJournal(), (Lines{"A.enter", "A.down", "A.up", "A.click"}));
}

TEST(EventSystemPointer, AReleaseElsewhereGoesToThePressedObjectAndDoesNotClick) {
  UiScene scene;
  Probe(scene, "A", 100, 100, 20);
  scene.Add<hearth::Button>(scene.Widget("B", 300, 100, 20, 20));  // clickable, not draggable
  hearth::GameObject* b = scene.world.Find("B");
  int clicks = 0;
  b->GetComponent<hearth::Button>()->m_OnClick.AddListener([&clicks] { ++clicks; });
  // Pressed on B, released on A: B is released, nobody clicks.
  UiJournal().clear();
  // No move comes first: the press itself places the pointer. B spans 300 to 320 across and A 100
  // to 120, so the release lands on A.
  scene.events->PointerDown({310, 110});
  scene.events->PointerUp({110, 110});
  EXPECT_EQ(clicks, 0);
  // A Button writes nothing to the journal. A hears only that the pointer came in: no release and
  // no click, since it was never pressed.
  EXPECT_EQ(UiJournal(), (Lines{"A.enter"}));
  EXPECT_FALSE(b->GetComponent<hearth::Button>()->IsPointerDown());
}

TEST(EventSystemPointer, APressOnAChildWithoutHandlersGoesToTheNearestAncestorWithThem) {
  UiScene scene;
  WidgetProbe& a = Probe(scene, "A", 100, 100);
  scene.Widget("Icon", 10, 10, 50, 50, &a.GetGameObject());
  UiJournal().clear();
  // Icon lies at 10, 10 inside A and so covers 110 to 160; the press hits Icon, which has no
  // handlers, and goes up to A.
  scene.events->PointerDown({120, 120});
  scene.events->PointerUp({120, 120});
  EXPECT_EQ(UiJournal(), (Lines{"A.enter", "A.down", "A.up", "A.click"}));
  // The raycast result still names the object that was hit, not the ancestor that handled the
  // event.
  EXPECT_EQ(scene.events->PointerData(hearth::PointerButton::Left).pointerCurrentRaycast.gameObject->Name(), "Icon");
}

TEST(EventSystemPointer, EnterAndExitGoOnlyToTheObjectsWhoseEdgesThePointerCrosses) {
  UiScene scene;
  WidgetProbe& outer = Probe(scene, "Outer", 0, 0, 400);
  Probe(scene, "Left", 10, 10, 100, &outer.GetGameObject());
  Probe(scene, "Right", 200, 10, 100, &outer.GetGameObject());
  UiJournal().clear();
  scene.events->PointerMove({50, 50});
  scene.events->PointerMove({250, 50});
  scene.events->PointerMove({1000, 50});
  // Going from Left to Right never leaves Outer, so Outer stays silent in between. Parents are
  // entered before their children and left after them.
  EXPECT_EQ(UiJournal(), (Lines{"Outer.enter", "Left.enter", "Left.exit", "Right.enter", "Right.exit", "Outer.exit"}));
}

// A widget changed between frames takes the pointer at its new place before any frame lays it out.
TEST(EventSystemPointer, AWidgetChangedSinceTheLastFrameTakesThePointerWhereItNowIs) {
  struct Case {
    const char* what;
    std::function<void(UiScene&, hearth::RectTransform&)> change;
    // The first point is inside the widget only after the change; the second is a place where the
    // changed widget is not.
    Vector2 now, before;
  } cases[] = {
      {"moved by its Transform",
       [](UiScene&, hearth::RectTransform& a) {
         hearth::Transform& transform = a.GetTransform();
         // A spanned 100 to 200 and now spans 400 to 500, which holds 450 but no longer 150.
         transform.SetLocalPosition(transform.LocalPosition() + hearth::Vector3{300, 0, 0});
       },
       {450, 150}, {150, 150}},
      {"grown", [](UiScene&, hearth::RectTransform& a) { a.SetSizeDelta({400, 100}); }, {450, 150}, {150, 250}},
      {"hung from the right edge of a screen that grew",
       [](UiScene& scene, hearth::RectTransform& a) {
         // With the canvas following the screen, the left edge is the width less 200. At 1280 that
         // is 1080 and at 1920 it is 1720, so 1110 was inside before and 1750 is now.
         scene.canvas->SetReferenceResolution({0, 0});
         a.SetAnchorMin({1, 0});
         a.SetAnchorMax({1, 0});
         a.SetAnchoredPosition({-200, 100});
         // Lays the widget out at the old screen size first, so that the resize after it is the
         // change no frame has seen.
         scene.world.Step(1.0 / 60);
         hearth::Screen::SetSize(1920, 720);
       },
       {1750, 150}, {1110, 150}},
      {"moved into a panel", [](UiScene& scene, hearth::RectTransform& a) {
         // Passing false keeps the local position, so A lands at 500 + 100 and 100 + 100 and
         // covers 600 to 700 by 200 to 300.
         a.GetTransform().SetParent(&scene.world.Find("Panel")->GetTransform(), false);
       }, {650, 250}, {150, 150}},
  };
  for (const Case& c : cases) {
    UiScene scene;
    scene.Widget("Panel", 500, 100, 300, 300, nullptr, false);
    WidgetProbe& a = Probe(scene, "A", 100, 100);
    scene.world.Step(1.0 / 60);
    c.change(scene, *a.GetGameObject().GetComponent<hearth::RectTransform>());
    UiJournal().clear();
    // No frame is stepped since the change. A hit at the old place would add an enter and an exit
    // to the journal and fail the comparison.
    scene.events->PointerMove(c.before);
    scene.events->PointerDown(c.now);
    scene.events->PointerUp(c.now);
    EXPECT_EQ(UiJournal(), (Lines{"A.enter", "A.down", "A.up", "A.click"})) << c.what;
  }
}

// ---- drags ----

TEST(EventSystemDrag, ADragBeginsOnceThePointerHasMovedTheThreshold) {
  struct Case {
    int threshold;
    float moved;
    // Reaching the threshold is enough: 10 of 10 begins a drag and 9 does not. With a threshold of
    // 0 even half a unit does.
    bool drags;
  } cases[] = {{10, 9, false}, {10, 10, true}, {3, 4, true}, {0, 0.5f, true}};
  for (const Case& c : cases) {
    UiScene scene;
    scene.events->m_DragThreshold = c.threshold;
    Probe(scene, "A", 100, 100);
    scene.events->PointerDown({150, 150});
    // Cleared after the press, so that the first line is whatever the move caused.
    UiJournal().clear();
    scene.events->PointerMove({150 + c.moved, 150});
    const bool began = !UiJournal().empty() && UiJournal().front() == "A.beginDrag";
    EXPECT_EQ(began, c.drags) << "threshold " << c.threshold << ", moved " << c.moved;
    EXPECT_EQ(scene.events->PointerData(hearth::PointerButton::Left).dragging, c.drags);
  }
}

TEST(EventSystemDrag, ADragDropsOnTheObjectUnderThePointerThenEndsAndNeverClicks) {
  UiScene scene;
  WidgetProbe& a = Probe(scene, "A", 100, 100);
  Probe(scene, "B", 400, 100);
  scene.events->PointerDown({150, 150});
  UiJournal().clear();
  scene.events->PointerMove({170, 150});
  scene.events->PointerMove({450, 150});
  scene.events->PointerUp({450, 150});
  // The first move, 20 units, begins the drag inside A. The second crosses into B, so exit and
  // enter come before its drag. The release is at the same point as the last move and adds no drag
  // of its own.
  EXPECT_EQ(UiJournal(),
            (Lines{"A.beginDrag", "A.drag", "A.exit", "B.enter", "A.drag", "A.up", "B.drop", "A.endDrag"}));
  ASSERT_TRUE(a.endDragUnder);
  EXPECT_EQ(a.endDragUnder->Name(), "B");
}

TEST(EventSystemDrag, ADragBackOntoItsOwnObjectEndsThereWithoutAClick) {
  UiScene scene;
  WidgetProbe& a = Probe(scene, "A", 100, 100);
  scene.events->PointerDown({150, 150});
  scene.events->PointerMove({180, 150});
  UiJournal().clear();
  // The release point differs from the last move, so one more drag comes before the release. Being
  // back at the start does not undo the drag: A receives its own drop and no click.
  scene.events->PointerUp({150, 150});
  EXPECT_EQ(UiJournal(), (Lines{"A.drag", "A.up", "A.drop", "A.endDrag"}));
  EXPECT_EQ(a.endDragUnder.Get(), &a.GetGameObject());
}

TEST(EventSystemDrag, OnlyAnObjectWithADragHandlerIsDragged) {
  UiScene scene;
  auto& button = scene.Add<hearth::Button>(scene.Widget("Button", 100, 100, 100, 100));
  int clicks = 0;
  button.m_OnClick.AddListener([&clicks] { ++clicks; });
  scene.events->PointerDown({150, 150});
  scene.events->PointerMove({190, 150});
  EXPECT_FALSE(scene.events->PointerData(hearth::PointerButton::Left).dragging);
  scene.events->PointerUp({190, 150});
  // The pointer moved 40 units but stayed on the button. With no drag handler no drag begins, so
  // the release still clicks.
  EXPECT_EQ(clicks, 1);
}

// ---- selection ----

TEST(EventSystemSelection, PressingASelectableSelectsItAndPressingNothingDeselects) {
  UiScene scene;
  auto& first = scene.Add<hearth::Button>(scene.Widget("First", 100, 100, 50, 50));
  auto& second = scene.Add<hearth::Button>(scene.Widget("Second", 300, 100, 50, 50));
  scene.events->PointerDown({120, 120});
  scene.events->PointerUp({120, 120});
  EXPECT_EQ(scene.events->CurrentSelectedGameObject(), &first.GetGameObject());
  scene.events->PointerDown({320, 120});
  // Checked before the release: the press alone moves the selection.
  EXPECT_EQ(scene.events->CurrentSelectedGameObject(), &second.GetGameObject());
  EXPECT_FALSE(first.HasSelection());
  scene.events->PointerUp({320, 120});
  // No widget lies here, and pressing empty space clears the selection.
  scene.events->PointerDown({700, 700});
  EXPECT_EQ(scene.events->CurrentSelectedGameObject(), nullptr);
  EXPECT_FALSE(second.HasSelection());
}

TEST(EventSystemSelection, TheOldSelectionHearsItIsDeselectedBeforeTheNewOneIsSelected) {
  UiScene scene;
  WidgetProbe& a = Probe(scene, "A", 0, 0);
  WidgetProbe& b = Probe(scene, "B", 200, 0);
  scene.events->SetSelectedGameObject(&a.GetGameObject());
  UiJournal().clear();
  scene.events->SetSelectedGameObject(&b.GetGameObject());
  // Selecting the object that is already selected must add no lines to the journal.
  scene.events->SetSelectedGameObject(&b.GetGameObject());
  EXPECT_EQ(UiJournal(), (Lines{"A.deselect", "B.select"}));
}

// A probe that asks to be selected again while it is being told of its deselection, which calls
// SetSelectedGameObject from inside itself.
class Reselector : public WidgetProbe {
  HEARTH_TYPE(Reselector, WidgetProbe)
 public:
  void OnDeselect(hearth::BaseEventData& data) override {
    // The base handler runs first, so the probe's usual handling is done before the nested
    // request.
    WidgetProbe::OnDeselect(data);
    data.eventSystem->SetSelectedGameObject(&GetGameObject());
  }
};
HEARTH_REGISTER(Reselector) {}

TEST(EventSystemSelection, SelectingFromInsideADeselectIsRefused) {
  UiScene scene;
  auto& keeper = scene.Add<Reselector>(scene.Widget("Keeper", 0, 0, 10, 10));
  keeper.m_Label = "Keeper";
  hearth::GameObject& other = scene.Widget("Other", 100, 0, 10, 10);
  scene.events->SetSelectedGameObject(&keeper.GetGameObject());
  // Started after the keeper was selected, so the warning can only come from the change that
  // follows.
  hearth::LogCapture capture;
  scene.events->SetSelectedGameObject(&other);
  // The nested request is dropped with a warning and the outer one goes through, so the keeper
  // cannot hold on to the selection.
  EXPECT_EQ(scene.events->CurrentSelectedGameObject(), &other);
  EXPECT_TRUE(capture.Contains(hearth::LogLevel::Warning, "[EventSystem] - A selection was asked for"));
}

TEST(EventSystemSelection, TheCurrentEventSystemIsTheFirstActiveAndEnabledOne) {
  hearth_test::ScreenSize screen;
  // A bare world instead of a UiScene, which would bring an event system of its own and spoil the
  // null check below.
  hearth::World world;
  EXPECT_EQ(hearth::EventSystem::Current(), nullptr);
  auto* first = hearth::GameObject::Create("First").AddComponent<hearth::EventSystem>();
  auto* second = hearth::GameObject::Create("Second").AddComponent<hearth::EventSystem>();
  EXPECT_EQ(hearth::EventSystem::Current(), first);
  first->SetEnabled(false);
  EXPECT_EQ(hearth::EventSystem::Current(), second);
  // The first is disabled and the second now sits on an inactive object. Both still exist, but
  // neither qualifies, so there is no current one.
  second->GetGameObject().SetActive(false);
  EXPECT_EQ(hearth::EventSystem::Current(), nullptr);
}

}  // namespace
