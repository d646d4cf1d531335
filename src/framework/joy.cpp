/*
 * Polls the event system every frame and turns the distance dragged since the press into a knob
 * offset. Update finds the start and end of a press by comparing the button with m_WasPressed: the
 * start records the origin in JiLu_V2, Follow measures from it while the press lasts, and the end
 * recentres the knob. The touch label is worked out separately, from the input's touch list.
 */
#include "framework/joy.h"

#include <fmt/format.h>

#include <algorithm>

#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/ui_event_system.h"

HEARTH_REGISTER(Joy) {
  fields.Add("JiLu_V2", &Joy::JiLu_V2);
  fields.Add("YaoGan_V2", &Joy::YaoGan_V2);
  fields.Add("YaoGan_V2_x", &Joy::YaoGan_V2_x);
  fields.Add("YaoGan_V2_y", &Joy::YaoGan_V2_y);
  fields.Add("YaoGan_bool", &Joy::YaoGan_bool);
  fields.Add("Text_1", &Joy::Text_1);
  fields.Handler("Button_01_s", &Joy::Button_01_s);
}

// ---------------------------------------------------------------- first frame

void Joy::Start() {
  YaoGan_V2_x = 0;
  YaoGan_V2_y = 0;
  YaoGan_bool = false;
  m_Knob = GetComponent<hearth::RectTransform>();
  hearth::Input::SetMultiTouchEnabled(true);
}

// ---------------------------------------------------------------- every frame

void Joy::Update() {
  hearth::EventSystem* events = hearth::EventSystem::Current();
  const bool pressed = events != nullptr && events->IsPressed(hearth::PointerButton::Left);
  if (!pressed && m_WasPressed && m_Knob) m_Knob->SetAnchoredPosition({0, 0});
  // Must come before Follow: in the frame of the press the pointer then equals the origin and the
  // offset is 0, not a jump from the previous press.
  if (pressed && !m_WasPressed) JiLu_V2 = events->PointerPosition();
  m_WasPressed = pressed;
  if (pressed) {
    const bool over = events->IsPointerOverGameObject();
    hearth::Log::Info(fmt::format("{0} {1}", events->GetGameObject().Name(), over));
    // While the pointer is held but off every UI object, the knob keeps its last offset.
    if (over) Follow(events->PointerPosition());
  }

  const std::vector<hearth::Touch> touches = hearth::Input::Touches();
  if (touches.size() == 1 && touches[0].phase == hearth::TouchPhase::Began) hearth::Log::Info("touch began");
  std::string text;
  if (Text_1 && TouchCountText(text)) Text_1->m_Text = text;
}

void Joy::Follow(hearth::Vector2 pointer) {
  // Each axis is limited by itself, so the reach is a square: a press at (100, 100) dragged to
  // (150, 90) gives (30, -10).
  YaoGan_V2_x = std::clamp(pointer.x - JiLu_V2.x, -kReach, kReach);
  YaoGan_V2_y = std::clamp(pointer.y - JiLu_V2.y, -kReach, kReach);
  YaoGan_V2 = {YaoGan_V2_x, YaoGan_V2_y};
  if (m_Knob) m_Knob->SetAnchoredPosition(YaoGan_V2);
}

bool Joy::TouchCountText(std::string& text) {
  const std::vector<hearth::Touch> touches = hearth::Input::Touches();
  const std::size_t count = touches.size();
  // A single finger counts here only in the frame it lands, while two or more count in any phase.
  // A lone finger that rests or lifts falls through to false.
  if ((count == 1 && touches[0].phase == hearth::TouchPhase::Began) || count >= 2) {
    text = fmt::format("有{0}个触摸点", count);
    return true;
  }
  if (count == 1 && touches[0].phase == hearth::TouchPhase::Moved) {
    text = fmt::format("有{0}个触摸点\n手指在移动？", count);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- handlers

void Joy::Button_01_s() {
  YaoGan_bool = true;
  hearth::Log::Info("button pressed");
}
