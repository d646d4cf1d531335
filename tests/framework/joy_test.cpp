/*
 * Drives an on-screen joystick through simulated pointer and touch input and reads back the knob's
 * position and a label. The fixture builds a full-screen backdrop, the knob and the label, and
 * connects the label to the joystick. Tests feed input events and then step a frame, because the
 * component reacts as the world advances.
 */
#include "framework/joy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/ui_fixture.h"

namespace {

using hearth::Input;
using hearth::Vector2;

constexpr double kFrame = 1.0 / 60;

// A knob on a screen-wide widget, so the pointer is over a widget wherever it presses.
class JoyTest : public ::testing::Test {
 protected:
  JoyTest() {
    // The input state is global and outlives a test, so it is cleared here and again in the
    // destructor.
    Input::Reset();
    scene.canvas->SetReferenceResolution({0, 0});
    scene.Widget("Backdrop", 0, 0, 1280, 720);
    hearth::GameObject& knob = scene.Widget("Knob", 600, 300, 80, 80);
    joy = knob.AddComponent<Joy>();
    label = scene.Widget("Label", 0, 0, 200, 40, nullptr, false).AddComponent<hearth::Text>();
    label->m_Text = "before";
    joy->Text_1 = label;
    knobRect = knob.GetComponent<hearth::RectTransform>();
    // One frame runs before the test body starts; the last test checks what it leaves behind.
    Step();
  }
  ~JoyTest() override { Input::Reset(); }

  void Step() {
    Input::BeginFrame();
    scene.world.Step(kFrame);
  }

  hearth::LogCapture log;
  hearth_test::UiScene scene;
  Joy* joy = nullptr;
  hearth::Text* label = nullptr;
  hearth::RectTransform* knobRect = nullptr;
};

TEST_F(JoyTest, TheKnobFollowsTheDragWithinThirtyEachWayAndComesBackOnRelease) {
  struct Case {
    Vector2 drag;
    Vector2 knob;
  };
  // The limit applies to each axis on its own, not to the length of the drag: (50, -80) becomes
  // (30, -30), and (-100, 30) keeps its 30 while x stops at -30.
  const Case cases[] = {{{50, -80}, {30, -30}}, {{10, 5}, {10, 5}}, {{-100, 30}, {-30, 30}}, {{0, 0}, {0, 0}}};
  for (const Case& c : cases) {
    // This is the middle of the knob, which starts at 600, 300 and is 80 wide and high.
    const Vector2 press{640, 340};
    scene.events->PointerMove(press);
    scene.events->PointerDown(press);
    Step();
    EXPECT_FLOAT_EQ(joy->JiLu_V2.x, press.x);
    scene.events->PointerMove(press + c.drag);
    Step();
    EXPECT_FLOAT_EQ(knobRect->AnchoredPosition().x, c.knob.x) << c.drag.x << ", " << c.drag.y;
    EXPECT_FLOAT_EQ(knobRect->AnchoredPosition().y, c.knob.y) << c.drag.x << ", " << c.drag.y;
    EXPECT_FLOAT_EQ(joy->YaoGan_V2_x, c.knob.x);
    EXPECT_FLOAT_EQ(joy->YaoGan_V2_y, c.knob.y);
    scene.events->PointerUp(press + c.drag);
    Step();
    EXPECT_FLOAT_EQ(knobRect->AnchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(knobRect->AnchoredPosition().y, 0);
  }
}

TEST_F(JoyTest, APressOutsideEveryWidgetDoesNotMoveTheKnob) {
  // Without the backdrop, the point pressed below lies over no widget.
  scene.world.Find("Backdrop")->SetActive(false);
  knobRect->SetAnchoredPosition({0, 0});
  scene.events->PointerMove({100, 600});
  scene.events->PointerDown({100, 600});
  Step();
  scene.events->PointerMove({150, 520});
  Step();
  EXPECT_FLOAT_EQ(knobRect->AnchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(knobRect->AnchoredPosition().y, 0);
}

TEST_F(JoyTest, TheLabelCountsTouchesAsTheyBeginOrMoveAndKeepsItsTextOtherwise) {
  struct Case {
    const char* name;
    int fingers;
    bool moveFirst;
    const char* text;
  };
  const Case cases[] = {
      {"one finger down", 1, false, "有1个触摸点"},
      {"one finger moving", 1, true, "有1个触摸点\n手指在移动？"},
      {"two fingers", 2, false, "有2个触摸点"},
      {"three fingers", 3, false, "有3个触摸点"},
  };
  for (const Case& c : cases) {
    label->m_Text = "kept";
    for (int finger = 0; finger < c.fingers; ++finger) Input::TouchDown(finger, {100.0f + 50 * finger, 100});
    Step();
    if (c.moveFirst) {
      Input::TouchMove(0, {140, 120});
      Step();
    }
    EXPECT_EQ(label->m_Text, c.text) << c.name;
    for (int finger = 0; finger < c.fingers; ++finger) Input::TouchUp(finger, {100, 100});
    Step();
    Step();
  }
  label->m_Text = "kept";
  Input::TouchDown(7, {300, 300});
  Step();
  Step();  // held still: neither began nor moved
  // The touch has already written its count, so the text is set again; only a write during the
  // held frame could change it now.
  label->m_Text = "kept";
  Step();
  EXPECT_EQ(label->m_Text, "kept") << "one finger held still";
}

TEST_F(JoyTest, TheFirstFrameClearsTheButtonFlagWhichTheButtonSetsAndTurnsOnMultiTouch) {
  EXPECT_TRUE(Input::MultiTouchEnabled());
  EXPECT_FALSE(joy->YaoGan_bool);
  joy->Button_01_s();
  EXPECT_TRUE(joy->YaoGan_bool);
}

}  // namespace
