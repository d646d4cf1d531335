/*
 * Tests the UI widgets from loading to display: images, widget events, toggles in groups, sliders
 * and the states a button shows. The content tests write a scene to a temporary folder through
 * LoadedUi and load it into a World, while the others build a UiScene in code and place widgets in
 * it by position and size. Widgets are driven by their setters or by pointer calls on
 * scene.events. Receivers and code listeners append to the shared UiJournal, which outlives a
 * scene, so a test clears it just before the action it measures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "hearth/canvas_group.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/ui_button.h"
#include "hearth/ui_fixture.h"
#include "hearth/ui_probe.h"
#include "hearth/ui_slider.h"
#include "hearth/ui_text.h"
#include "hearth/ui_toggle.h"
#include "hearth/ui_toggle_group.h"

namespace {

using hearth::SelectionState;
using hearth::Vector2;
using hearth_test::UiJournal;
using hearth_test::UiScene;

// The object text goes in as it stands, so it must already be valid JSON, with a comma between
// neighbouring objects.
std::string Scene(const std::string& objects) { return R"({ "name": "ui", "objects": [)" + objects + "] }"; }

// Writes the build list and the scene in its constructor, so both files exist before a World is
// built on the folder. Declare it before that World: locals are destroyed in reverse order, and
// the content then outlives its reader.
struct LoadedUi {
  explicit LoadedUi(const std::string& objects) {
    content.Write("build.json", R"({ "scenes": ["ui"] })");
    content.Write("scenes/ui.json", Scene(objects));
  }
  hearth_test::TempContent content;
  hearth_test::ScreenSize screen;
};

// ---- content ----

TEST(WidgetContent, ImagesAndWidgetEventsAreReadFromScenesAndCopiedWithTheirObjects) {
  // The receiver and the button both sit under Panel, so copying Panel copies both ends of the
  // click reference. The icon's fill amount of 2.5 is out of range on purpose.
  LoadedUi ui(R"(
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Panel", "children": [
        { "name": "Icon", "components": [
            { "type": "RectTransform", "m_SizeDelta": [64, 64] },
            { "type": "Image", "m_Sprite": "Icons/Stone Hatchet", "m_Color": [1, 0, 0],
              "m_Type": "Filled", "m_FillMethod": "Radial360", "m_FillAmount": 2.5 } ] },
        { "name": "Frame", "components": [
            { "type": "Image", "m_Sprite": { "texture": "Atlas/GUI", "rect": [0, 64, 32, 16] } } ] },
        { "name": "Receiver", "components": [ { "type": "WidgetReceiver" } ] },
        { "name": "Close", "components": [
            { "type": "Button", "m_OnClick": [
                { "m_Target": { "ref": "/Canvas/Panel/Receiver" }, "m_Component": "WidgetReceiver",
                  "m_Handler": "Say", "m_Argument": "closed" },
                { "m_Target": { "ref": "/Canvas/Panel/Receiver" }, "m_Component": "WidgetReceiver",
                  "m_Handler": "Ping" } ] } ] } ] } ] })");
  hearth::World world{hearth::WorldOptions{.contentRoot = ui.content.Root()}};
  hearth::LogCapture capture;
  // On failure the first captured log line becomes the message; the empty check keeps the index
  // valid when nothing was logged.
  ASSERT_TRUE(world.LoadSceneNow("ui")) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);

  auto* icon = world.Find("/Canvas/Panel/Icon")->GetComponent<hearth::Image>();
  EXPECT_EQ(icon->m_Sprite.texture, "Icons/Stone Hatchet");
  // A sprite given as a plain string names a texture and leaves the rectangle at zero width.
  EXPECT_EQ(icon->m_Sprite.rect.width, 0);
  // The scene gives three numbers, and the missing alpha reads as 1.
  EXPECT_EQ(icon->m_Color, hearth::Color(1, 0, 0, 1));
  EXPECT_EQ(icon->m_Type, hearth::ImageType::Filled);
  EXPECT_EQ(icon->m_FillMethod, hearth::FillMethod::Radial360);
  // Loading clamps as the setter does: 2.5 reads back as 1.
  EXPECT_EQ(icon->FillAmount(), 1);
  auto* frame = world.Find("/Canvas/Panel/Frame")->GetComponent<hearth::Image>();
  EXPECT_EQ(frame->m_Sprite, (hearth::Sprite{"Atlas/GUI", {0, 64, 32, 16}}));

  // The copy's button calls the copy's receiver.
  hearth::GameObject* copy = hearth::Instantiate(*world.Find("/Canvas/Panel"), &world.Find("Canvas")->GetTransform());
  auto* copiedButton = copy->GetTransform().Find("Close")->GetGameObject().GetComponent<hearth::Button>();
  ASSERT_EQ(copiedButton->m_OnClick.m_PersistentCalls.size(), 2u);
  // The scene names the receiver by an absolute path that leads to the original. Addresses are
  // compared because the journal text would be the same whichever receiver was called.
  EXPECT_EQ(copiedButton->m_OnClick.m_PersistentCalls[0].m_Target.Get(),
            &copy->GetTransform().Find("Receiver")->GetGameObject());
  UiJournal().clear();
  copiedButton->Click();
  // The calls run in the order listed in the scene, and the one with an argument receives that
  // text.
  EXPECT_EQ(UiJournal(), (std::vector<std::string>{"Say(closed)", "Ping()"}));
  auto* copiedIcon = copy->GetTransform().Find("Icon")->GetGameObject().GetComponent<hearth::Image>();
  EXPECT_EQ(copiedIcon->m_Sprite, icon->m_Sprite);
  EXPECT_EQ(capture.Count(hearth::LogLevel::Error), 0u);
}

// Each case holds one component with a single fault. Loading must fail, and the first error must
// point at the place in the scene file where the fault lies.
TEST(WidgetContent, BadSpritesAndCallsAreReportedWhereTheyAre) {
  struct Case {
    // The component's JSON text, the JSON pointer expected in the error, and a fragment its
    // message must contain.
    const char* component;
    const char* pointer;
    const char* message;
  } cases[] = {
      {R"({ "type": "Image", "m_Sprite": "../secret" })", "/objects/1/components/0/m_Sprite",
       "unsafe texture path '../secret'"},
      {R"({ "type": "Image", "m_Sprite": { "texture": "A", "rect": [0, 0, 4] } })",
       "/objects/1/components/0/m_Sprite/rect", "expected [x, y, width, height]"},
      {R"({ "type": "Image", "m_Sprite": { "texture": "A", "size": 3 } })", "/objects/1/components/0/m_Sprite/size",
       "unknown key 'size' in a sprite"},
      {R"({ "type": "Button", "m_OnClick": [ { "m_Target": { "ref": "/Receiver" }, "m_Component": "Nope",
           "m_Handler": "Say" } ] })",
       "/objects/1/components/0/m_OnClick/0", "unknown component type 'Nope'"},
      {R"({ "type": "Button", "m_OnClick": [ { "m_Target": { "ref": "/Receiver" }, "m_Component": "WidgetReceiver",
           "m_Handler": "Shout" } ] })",
       "/objects/1/components/0/m_OnClick/0", "WidgetReceiver has no handler 'Shout'"},
      {R"({ "type": "Button", "m_OnClick": [ { "m_Target": { "ref": "/Receiver" }, "m_Component": "WidgetReceiver",
           "m_Handler": "Pair" } ] })",
       "/objects/1/components/0/m_OnClick/0", "takes more than one argument"},
      {R"({ "type": "Toggle", "m_OnValueChanged": [ { "m_Component": "WidgetReceiver", "m_Handler": "SetFlag" } ] })",
       "/objects/1/components/0/m_OnValueChanged/0", "a call needs an m_Target"},
  };
  for (const Case& c : cases) {
    // Receiver comes first so that references to it resolve and Widget has index 1, which is why
    // the expected pointers start with /objects/1.
    LoadedUi ui(R"({ "name": "Receiver", "components": [ { "type": "WidgetReceiver" } ] },
                   { "name": "Widget", "components": [ )" +
                std::string(c.component) + " ] }");
    hearth::World world{hearth::WorldOptions{.contentRoot = ui.content.Root()}};
    hearth::LogCapture capture;
    EXPECT_FALSE(world.LoadSceneNow("ui")) << c.message;
    // Stops the test here, because front() on an empty list is undefined.
    ASSERT_FALSE(world.LastContentErrors().empty()) << c.message;
    const hearth::ContentError& error = world.LastContentErrors().front();
    EXPECT_EQ(error.pointer, c.pointer) << c.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
}

// ---- widget events ----

TEST(WidgetEvent, CallsWithoutAnArgumentPassTheWidgetsValueAndCodeListenersComeLast) {
  // A persistent call with a fixed argument passes that argument; one without passes the widget's
  // new value, a bool for the toggle and a float for the slider. Listeners added in code run after
  // the persistent calls.
  UiScene scene;
  hearth::GameObject& receiverObject = hearth::GameObject::Create("Receiver");
  receiverObject.AddComponent<hearth_test::WidgetReceiver>();
  // Builds a call to the one receiver, so the tests below differ only in handler and argument.
  auto call = [&receiverObject](const char* handler, const char* argument) {
    return hearth::PersistentCall{&receiverObject, "WidgetReceiver", handler, argument};
  };
  auto& toggle = scene.Add<hearth::Toggle>(scene.Widget("Toggle", 0, 0, 10, 10));
  toggle.m_OnValueChanged.m_PersistentCalls = {call("SetFlag", ""), call("Say", "fixed")};
  auto& slider = scene.Add<hearth::Slider>(scene.Widget("Slider", 0, 20, 10, 10));
  slider.m_OnValueChanged.m_PersistentCalls = {call("SetLevel", "")};
  // The returned number identifies this listener, and RemoveListener needs it later.
  int heard = toggle.m_OnValueChanged.AddListener([](bool on) { UiJournal().push_back(on ? "code:on" : "code:off"); });

  UiJournal().clear();
  toggle.SetIsOn(true);
  slider.SetValue(0.25f);
  toggle.m_OnValueChanged.RemoveListener(heard);
  toggle.SetIsOn(false);
  // Turning on gives SetFlag(true), the fixed Say, then the code listener. After the listener is
  // removed, turning off gives the two persistent calls alone.
  EXPECT_EQ(UiJournal(), (std::vector<std::string>{"SetFlag(true)", "Say(fixed)", "code:on", "SetLevel(0.25)",
                                                   "SetFlag(false)", "Say(fixed)"}));
}

// One call that fails must not stop those after it. The two bad calls stand first, so the Ping in
// the journal shows that the run went on past both.
TEST(WidgetEvent, ACallWhoseTargetLacksTheComponentIsLoggedAndTheOthersStillRun) {
  UiScene scene;
  hearth::GameObject& empty = hearth::GameObject::Create("Empty");
  hearth::GameObject& receiverObject = hearth::GameObject::Create("Receiver");
  receiverObject.AddComponent<hearth_test::WidgetReceiver>();
  auto& button = scene.Add<hearth::Button>(scene.Widget("Button", 0, 0, 10, 10));
  // The first target has no receiver, the second passes text that is no bool to SetFlag, and the
  // third is sound.
  button.m_OnClick.m_PersistentCalls = {{&empty, "WidgetReceiver", "Ping", ""},
                                        {&receiverObject, "WidgetReceiver", "SetFlag", "maybe"},
                                        {&receiverObject, "WidgetReceiver", "Ping", ""}};
  // Capturing starts after the calls were assigned, so the errors found below come from running
  // them.
  hearth::LogCapture capture;
  UiJournal().clear();
  // Click reports that the button was pressed, not that its calls succeeded, so it is true despite
  // two failures.
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(UiJournal(), (std::vector<std::string>{"Ping()"}));
  EXPECT_TRUE(capture.Contains(hearth::LogLevel::Error, "'/Empty' has no such component"));
  EXPECT_TRUE(capture.Contains(hearth::LogLevel::Error, "bad argument"));
}

// Click returns whether the button accepted the press, and a refused press reaches no listener. Of
// the four presses only the first counts.
TEST(WidgetEvent, AButtonThatCannotBeUsedDoesNotClick) {
  UiScene scene;
  hearth::GameObject& object = scene.Widget("Button", 0, 0, 10, 10);
  auto& button = scene.Add<hearth::Button>(object);
  int clicks = 0;
  button.m_OnClick.AddListener([&clicks] { ++clicks; });
  EXPECT_TRUE(button.Click());
  button.SetInteractable(false);
  EXPECT_FALSE(button.Click());
  button.SetInteractable(true);
  // The button's own switch is on again, so the refusal that follows can come only from the group
  // on the canvas above it.
  scene.Add<hearth::CanvasGroup>(*scene.canvasObject).m_Interactable = false;
  EXPECT_FALSE(button.Click());
  EXPECT_EQ(clicks, 1);
}

// ---- image ----

TEST(WidgetImage, FillAmountStaysBetweenZeroAndOne) {
  // NaN is a case of its own because it compares false with both limits and would pass through a
  // clamp made of plain comparisons.
  struct Case {
    float set, read;
  } cases[] = {{0.3f, 0.3f},
               {-1, 0},
               {2, 1},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 1}};
  UiScene scene;
  auto* image = scene.Widget("Bar", 0, 0, 10, 10).GetComponent<hearth::Image>();
  // The same image serves all cases, so each starts from the last result. NaN follows a case that
  // left 1, and reading 0 shows that it was stored as 0 rather than ignored.
  for (const Case& c : cases) {
    image->SetFillAmount(c.set);
    EXPECT_EQ(image->FillAmount(), c.read) << c.set;
  }
}

// The drawn colour is the image's colour times its tint, channel by channel, with the alpha then
// multiplied by that of each enabled group above, up to one that ignores its parents.
TEST(WidgetImage, TheDrawnColourIsTintedAndFadedByEveryGroupAbove) {
  UiScene scene;
  hearth::GameObject& outer = scene.Widget("Outer", 0, 0, 100, 100, nullptr, false);
  hearth::GameObject& inner = scene.Widget("Inner", 0, 0, 100, 100, &outer, false);
  auto* image = scene.Widget("Image", 0, 0, 10, 10, &inner).GetComponent<hearth::Image>();
  image->m_Color = {1, 0.5f, 1, 0.8f};
  image->SetTint({0.5f, 1, 1, 1});
  scene.Add<hearth::CanvasGroup>(outer).m_Alpha = 0.5f;
  auto& innerGroup = scene.Add<hearth::CanvasGroup>(inner);
  innerGroup.m_Alpha = 0.5f;
  // Red is 1 x 0.5, green 0.5 x 1 and blue 1 x 1; alpha is 0.8 x 0.5 x 0.5 = 0.2.
  EXPECT_EQ(image->DrawColor(), hearth::Color(0.5f, 0.5f, 1, 0.2f));

  // The inner group now cuts off the outer one, but its own alpha still counts: 0.8 x 0.5 = 0.4.
  innerGroup.m_IgnoreParentGroups = true;
  EXPECT_EQ(image->DrawColor(), hearth::Color(0.5f, 0.5f, 1, 0.4f));
  // A disabled group loses both its alpha and its power to cut off parents. The outer group
  // applies again, so 0.4 is reached by another route; had the cut-off stayed, the result would be
  // 0.8.
  innerGroup.SetEnabled(false);
  EXPECT_EQ(image->DrawColor(), hearth::Color(0.5f, 0.5f, 1, 0.4f));
}

// ---- toggles ----

struct ToggleRow {
  // Lays out toggles 50 wide at steps of 100, so T0 covers x from 0 to 50 and T1 from 100 to 150.
  // Each joins the group before its listener is added, so joining itself writes nothing to the
  // journal.
  explicit ToggleRow(UiScene& scene, int count, bool allowSwitchOff = false) {
    group = &scene.Add<hearth::ToggleGroup>(hearth::GameObject::Create("Group"));
    group->m_AllowSwitchOff = allowSwitchOff;
    for (int i = 0; i < count; ++i) {
      const std::string name = fmt::format("T{}", i);
      auto& toggle = scene.Add<hearth::Toggle>(scene.Widget(name, 100.0f * i, 0, 50, 50));
      toggle.SetGroup(group);
      // The name is captured by value because the local string ends with each pass of the loop,
      // while the listener lives on in the toggle.
      toggle.m_OnValueChanged.AddListener([name](bool on) { UiJournal().push_back(name + (on ? ":on" : ":off")); });
      toggles.push_back(&toggle);
    }
  }
  hearth::ToggleGroup* group = nullptr;
  // Plain pointers to toggles that live in the scene, in creation order. The row must not be used
  // after its scene is gone, so tests declare the scene first.
  std::vector<hearth::Toggle*> toggles;
};

// With T0 on, turning on T2 makes the group turn T0 off, and a listener hears of that before it
// hears T2:on. A listener that reacts to the new toggle can thus rely on the old one having been
// reported off.
TEST(WidgetToggle, TurningOneOnInAGroupReportsTheOneTurnedOffFirst) {
  UiScene scene;
  ToggleRow row(scene, 3);
  row.toggles[0]->SetIsOn(true);
  // Drops the T0:on entry left by the setup.
  UiJournal().clear();
  row.toggles[2]->SetIsOn(true);
  EXPECT_EQ(UiJournal(), (std::vector<std::string>{"T0:off", "T2:on"}));
  EXPECT_EQ(row.group->ActiveToggles(), (std::vector<hearth::Toggle*>{row.toggles[2]}));
}

// Clicking the only toggle that is on changes nothing and reports nothing by default. With
// m_AllowSwitchOff it turns off and reports once.
TEST(WidgetToggle, TheLastToggleOnStaysOnUnlessTheGroupAllowsSwitchingOff) {
  struct Case {
    bool allowSwitchOff;
    bool staysOn;
    std::vector<std::string> reports;
  } cases[] = {{false, true, {}}, {true, false, {"T0:off"}}};
  for (const Case& c : cases) {
    UiScene scene;
    ToggleRow row(scene, 2, c.allowSwitchOff);
    row.toggles[0]->SetIsOn(true);
    UiJournal().clear();
    // The point lies in the middle of T0, and pressing and releasing there makes one click. It
    // goes through the event system, as a user's click would.
    scene.events->PointerDown({25, 25});
    scene.events->PointerUp({25, 25});
    EXPECT_EQ(row.toggles[0]->IsOn(), c.staysOn) << c.allowSwitchOff;
    EXPECT_EQ(UiJournal(), c.reports) << c.allowSwitchOff;
  }
}

// The group allows no switching off, so exactly one toggle must be on after the mend. With several
// on, the first keeps its place: of T1 and T2, T1 stays. With none on, T0 is turned on.
TEST(WidgetToggle, TheGroupMendsTheScenesLayoutOnItsFirstFrameWithoutReporting) {
  struct Case {
    std::vector<bool> before;
    std::vector<bool> after;
  } cases[] = {{{false, true, true}, {false, true, false}}, {{false, false, false}, {true, false, false}}};
  for (const Case& c : cases) {
    UiScene scene;
    ToggleRow row(scene, 3);
    row.group->SetEnabled(false);  // as laid out in a scene: no rule applies before the first frame
    // Set silently while the group is disabled; otherwise the group could correct the layout
    // before the test has finished it.
    for (std::size_t i = 0; i < c.before.size(); ++i) row.toggles[i]->SetIsOnWithoutNotify(c.before[i]);
    row.group->SetEnabled(true);
    UiJournal().clear();
    // The mend is due in this step. The journal was cleared just before, so an entry found
    // afterwards would be a report made by the mend.
    scene.world.Step(1.0 / 60);
    std::vector<bool> after;
    for (hearth::Toggle* toggle : row.toggles) after.push_back(toggle->IsOn());
    EXPECT_EQ(after, c.after);
    EXPECT_TRUE(UiJournal().empty());
  }
}

// The graphic's enabled flag is what follows the toggle, so the check image stays in the scene and
// is merely switched off.
TEST(WidgetToggle, ItsGraphicShowsWhileItIsOn) {
  UiScene scene;
  auto& toggle = scene.Add<hearth::Toggle>(scene.Widget("Toggle", 0, 0, 50, 50));
  auto* check = scene.Widget("Check", 0, 0, 40, 40, &toggle.GetGameObject()).GetComponent<hearth::Image>();
  toggle.m_Graphic = check;
  toggle.SetIsOn(true);
  EXPECT_TRUE(check->IsEnabled());
  // Setting without notification skips the listeners, but the graphic must still follow or the
  // screen would show the wrong state.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->IsEnabled());
}

// ---- sliders ----

TEST(WidgetSlider, TheValueStaysInTheRangeAndIsRoundedWhenAsked) {
  // Values are clamped, then compared exactly. In whole numbers 3.4 gives 3 and 3.6 gives 4, a
  // range of 2..2 leaves only 2, and NaN falls to the minimum. The last case wants 0.1 back bit
  // for bit, which a value stored as a fraction of the range could miss.
  struct Case {
    float min, max;
    bool whole;
    float set, read;
  } cases[] = {
      {0, 1, false, 1.5f, 1},       {0, 1, false, -2, 0}, {0, 10, true, 3.4f, 3},
      {0, 10, true, 3.6f, 4},       {2, 2, false, 5, 2},  {0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0},
      {0.1f, 2, false, 0.1f, 0.1f},
  };
  for (const Case& c : cases) {
    UiScene scene;
    auto& slider = scene.Add<hearth::Slider>(scene.Widget("Slider", 0, 0, 200, 20));
    slider.SetMinValue(c.min);
    slider.SetMaxValue(c.max);
    slider.SetWholeNumbers(c.whole);
    // Comes after the limits and the rounding, which may each move the value themselves.
    slider.SetValue(c.set);
    EXPECT_EQ(slider.Value(), c.read) << c.min << ".." << c.max << " set " << c.set;
  }
}

// A report depends on the stored value, after clamping. Setting 12 stores 10 and reports it;
// setting 11 then stores 10 again and stays silent.
TEST(WidgetSlider, OnlyRealChangesAreReported) {
  UiScene scene;
  auto& slider = scene.Add<hearth::Slider>(scene.Widget("Slider", 0, 0, 200, 20));
  // The range is widened before the listener exists, so the recorded list starts with the first
  // SetValue.
  slider.SetMaxValue(10);
  std::vector<float> reports;
  slider.m_OnValueChanged.AddListener([&reports](float value) { reports.push_back(value); });
  slider.SetValue(8);
  slider.SetValue(8);
  slider.SetValue(12);  // the maximum: 10
  slider.SetValue(11);  // still 10
  // Leaves no entry, so the list goes straight from 10 to the 2 forced by the lower maximum.
  slider.SetValueWithoutNotify(3);
  slider.SetMaxValue(2);  // takes the value down with it
  slider.SetMinValue(0);  // no change
  EXPECT_EQ(reports, (std::vector<float>{8, 10, 2}));
}

TEST(WidgetSlider, PressingAndDraggingSetTheValueFromThePointer) {
  // The track runs from x = 100 to 300. A press at 150 is (150 - 100) / 200 = 0.25 along it, or
  // 0.75 when read from the right. In whole numbers up to 4, a press at 160 gives 0.3 x 4 = 1.2,
  // rounded to 1, and a drag to 400 passes the end and holds at 4.
  struct Case {
    hearth::SliderDirection direction;
    bool whole;
    float pressX, dragX;
    float pressed, dragged;
  } cases[] = {
      {hearth::SliderDirection::LeftToRight, false, 150, 250, 0.25f, 0.75f},
      {hearth::SliderDirection::RightToLeft, false, 150, 250, 0.75f, 0.25f},
      {hearth::SliderDirection::LeftToRight, true, 160, 400, 1, 4},
  };
  for (const Case& c : cases) {
    UiScene scene;
    auto& slider = scene.Add<hearth::Slider>(scene.Widget("Slider", 100, 100, 200, 20));
    slider.m_Direction = c.direction;
    slider.SetMaxValue(c.whole ? 4 : 1);
    slider.SetWholeNumbers(c.whole);
    scene.events->PointerDown({c.pressX, 110});
    EXPECT_NEAR(slider.Value(), c.pressed, 1e-5);
    // A slider follows the pointer from the first move, without a drag threshold.
    scene.events->PointerMove({c.pressX + 2, 110});
    // The pointer is now far below the slider, which is only 20 high. The drag goes on regardless,
    // and only the position along the track counts.
    scene.events->PointerMove({c.dragX, 300});
    EXPECT_NEAR(slider.Value(), c.dragged, 1e-5);
    scene.events->PointerUp({c.dragX, 300});
  }
}

// The arrow keys along the track step the selected slider; an unselected one ignores them.
TEST(WidgetSlider, TheArrowKeysStepTheSelectedSliderAlongItsTrack) {
  using hearth::KeyCode;
  using hearth::SliderDirection;
  // On a range of 0..1 one key press moves the value by 0.05, and from 0.02 downwards it stops at
  // 0. With whole numbers the step is raised to 1, since a smaller one could be rounded away and
  // the slider would never move.
  struct Case {
    const char* what;
    SliderDirection direction;
    bool whole, selected;
    KeyCode key;
    float start, expected;
  } cases[] = {
      {"right raises a left-to-right slider", SliderDirection::LeftToRight, false, true, KeyCode::RightArrow, .5f, .55f},
      {"left lowers it", SliderDirection::LeftToRight, false, true, KeyCode::LeftArrow, .5f, .45f},
      {"left raises a right-to-left slider", SliderDirection::RightToLeft, false, true, KeyCode::LeftArrow, .5f, .55f},
      {"up raises a bottom-to-top slider", SliderDirection::BottomToTop, false, true, KeyCode::UpArrow, .5f, .55f},
      {"right means nothing to a vertical slider", SliderDirection::BottomToTop, false, true, KeyCode::RightArrow,
       .5f, .5f},
      {"the end holds", SliderDirection::LeftToRight, false, true, KeyCode::LeftArrow, .02f, 0},
      {"whole numbers step by one at least", SliderDirection::LeftToRight, true, true, KeyCode::RightArrow, 0, 1},
      {"a slider not selected ignores the keys", SliderDirection::LeftToRight, false, false, KeyCode::RightArrow,
       .5f, .5f},
  };
  for (const Case& c : cases) {
    // Key state is global and outlasts a scene, so a key left down by an earlier case or test
    // would count here.
    hearth::Input::Reset();
    UiScene scene;
    auto& slider = scene.Add<hearth::Slider>(scene.Widget("Slider", 100, 100, 200, 20));
    slider.m_Direction = c.direction;
    slider.SetMaxValue(c.whole ? 4 : 1);
    slider.SetWholeNumbers(c.whole);
    slider.SetValue(c.start);
    // Selects directly, because a pointer press on the slider would also set its value.
    if (c.selected) scene.events->SetSelectedGameObject(&slider.GetGameObject());
    // The key goes down before the step, so the frame sees it as newly pressed.
    hearth::Input::SetKey(c.key, true);
    scene.world.Step(1.0 / 60);
    hearth::Input::SetKey(c.key, false);
    EXPECT_NEAR(slider.Value(), c.expected, 1e-5) << c.what;
    // Held, it does not repeat: one press is one step.
    scene.world.Step(1.0 / 60);
    EXPECT_NEAR(slider.Value(), c.expected, 1e-5) << c.what;
  }
  // Leaves no key state behind for the tests that run next.
  hearth::Input::Reset();
}

// The slider moves both parts by their anchors, which are fractions of the parent area, so they
// stay right when the area is resized.
TEST(WidgetSlider, TheFillAndTheHandleFollowTheValue) {
  UiScene scene;
  hearth::GameObject& object = scene.Widget("Slider", 100, 100, 200, 20);
  auto& slider = scene.Add<hearth::Slider>(object);
  hearth::GameObject& area = scene.Widget("Area", 0, 0, 200, 20, &object, false);
  // The fill has no size of its own, so its width comes from its anchors alone.
  slider.m_FillRect = scene.Widget("Fill", 0, 0, 0, 0, &area).GetComponent<hearth::RectTransform>();
  slider.m_HandleRect = scene.Widget("Handle", 0, 0, 10, 20, &area).GetComponent<hearth::RectTransform>();
  // Starts at no width and full height. The slider may change only x, and the 1 in y must survive.
  slider.m_FillRect->SetAnchorMax({0, 1});
  slider.SetValue(0.25f);
  EXPECT_EQ(slider.m_FillRect->AnchorMax(), Vector2(0.25f, 1));
  EXPECT_EQ(slider.m_HandleRect->AnchorMin().x, 0.25f);
  // A quarter of the 200-wide area is 50.
  EXPECT_NEAR(slider.m_FillRect->ScreenRect().width, 50, 1e-3);
}

// ---- visual states ----

TEST(WidgetSelectable, ThePointerAndTheSelectionDecideTheStateShown) {
  UiScene scene;
  hearth::GameObject& object = scene.Widget("Button", 100, 100, 100, 100);
  auto& button = scene.Add<hearth::Button>(object);
  auto* image = object.GetComponent<hearth::Image>();
  // The steps form one story on one button: each starts from the state the previous one left, so
  // their order matters.
  struct Step {
    const char* what;
    std::function<void()> act;
    SelectionState state;
  } steps[] = {
      {"at rest", [] {}, SelectionState::Normal},
      {"pointer over",
       [&] {
         scene.events->PointerMove({150, 150});
       },
       SelectionState::Highlighted},
      {"pressed",
       [&] {
         scene.events->PointerDown({150, 150});
       },
       SelectionState::Pressed},
      {"released: selected",
       [&] {
         scene.events->PointerUp({150, 150});
       },
       SelectionState::Selected},
      {"pointer away, still selected",
       [&] {
         scene.events->PointerMove({500, 500});
       },
       SelectionState::Selected},
      {"a press elsewhere deselects",
       [&] {
         scene.events->PointerDown({500, 500});
       },
       SelectionState::Normal},
      {"not interactable", [&] { button.SetInteractable(false); }, SelectionState::Disabled},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(button.VisualState(), step.state) << step.what;
    // The state must also reach the screen: the image on the button's own object carries the
    // colour listed for that state.
    EXPECT_EQ(image->Tint(), button.m_Colors.For(step.state)) << step.what;
  }
}

// Nothing tells the button when a group's field changes, so the new state is looked for after a
// step of the world, not at once. Allowing interaction again must bring it back in the same way.
TEST(WidgetSelectable, AGroupThatStopsInteractionShowsAsDisabledByTheEndOfTheFrame) {
  UiScene scene;
  hearth::GameObject& panel = scene.Widget("Panel", 0, 0, 500, 500, nullptr, false);
  auto& button = scene.Add<hearth::Button>(scene.Widget("Button", 100, 100, 100, 100, &panel));
  auto& group = scene.Add<hearth::CanvasGroup>(panel);
  group.m_Interactable = false;
  scene.world.Step(1.0 / 60);
  EXPECT_EQ(button.VisualState(), SelectionState::Disabled);
  group.m_Interactable = true;
  scene.world.Step(1.0 / 60);
  EXPECT_EQ(button.VisualState(), SelectionState::Normal);
}

// A forced state is not recomputed each frame: the button is usable, yet still shows Disabled
// after a step. The next pointer change computes the state afresh and ends the forcing.
TEST(WidgetSelectable, AForcedStateHoldsUntilThePointerOrTheSelectionChanges) {
  UiScene scene;
  auto& button = scene.Add<hearth::Button>(scene.Widget("Button", 100, 100, 100, 100));
  button.ForceVisualState(SelectionState::Disabled);
  scene.world.Step(1.0 / 60);
  EXPECT_EQ(button.VisualState(), SelectionState::Disabled);
  scene.events->PointerMove({150, 150});
  EXPECT_EQ(button.VisualState(), SelectionState::Highlighted);
}

}  // namespace
