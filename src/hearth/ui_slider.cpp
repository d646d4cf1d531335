/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Keys,
 * pointer and setters all end in Assign, which constrains the value, moves the visuals and then
 * reports a change. Direction never touches the stored value: keys and pointer positions are
 * flipped on the way in, anchors on the way out. The minimum may exceed the maximum, and the value
 * then falls as the fraction grows.
 */
#include "hearth/ui_slider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "hearth/input.h"
#include "hearth/ui_event_system.h"
#include "hearth/ui_rect_transform.h"

namespace hearth {
namespace {
// The numbers follow the order of SliderDirection and must change with it.
constexpr std::array<std::pair<const char*, int>, 4> kDirections{
    {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}}};
}  // namespace

std::span<const std::pair<const char*, int>> EnumNames<SliderDirection>::Get() { return kDirections; }

HEARTH_REGISTER(Slider) {
  fields.Add("m_Direction", &Slider::m_Direction);
  fields.Add("m_MinValue", &Slider::m_MinValue);
  fields.Add("m_MaxValue", &Slider::m_MaxValue);
  fields.Add("m_WholeNumbers", &Slider::m_WholeNumbers);
  fields.Add("m_Value", &Slider::m_Value);
  fields.Add("m_FillRect", &Slider::m_FillRect);
  fields.Add("m_HandleRect", &Slider::m_HandleRect);
  fields.Add("m_OnValueChanged", &Slider::m_OnValueChanged);
  fields.Add("m_KeyStep", &Slider::m_KeyStep);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Corrects a stored value that breaks the range or rounding rule without raising the event.
  m_Value = Constrain(m_Value);
  UpdateVisuals();
}

void Slider::Update() { StepByKeys(); }

// The keys that move towards the maximum and the minimum follow the track's direction, so
// Right raises a left-to-right slider and Up a bottom-to-top one.
void Slider::StepByKeys() {
  EventSystem* system = EventSystem::Current();
  if (system == nullptr || system->CurrentSelectedGameObject() != &GetGameObject() || !IsInteractable()) return;
  const bool horizontal = IsHorizontal();
  int direction = 0;
  // Both keys pressed in the same frame cancel out.
  if (Input::GetKeyDown(horizontal ? KeyCode::RightArrow : KeyCode::UpArrow)) ++direction;
  if (Input::GetKeyDown(horizontal ? KeyCode::LeftArrow : KeyCode::DownArrow)) --direction;
  if (direction == 0) return;
  if (IsReversed()) direction = -direction;
  const float range = std::abs(m_MaxValue - m_MinValue);
  // The sign of the step is ignored and its size is capped at the whole range; a value that is not
  // finite falls back to 0.05.
  const float fraction = std::isfinite(m_KeyStep) ? std::clamp(std::abs(m_KeyStep), 0.0f, 1.0f) : 0.05f;
  float step = range * fraction;
  // Over a range of 4 the default step is 0.2, which rounds to 0; the floor of one keeps the key
  // from doing nothing.
  if (m_WholeNumbers) step = std::max(1.0f, std::round(step));
  // With a minimum of 10 and a maximum of 0, moving towards the maximum means lowering the value.
  const float towardsMax = m_MaxValue >= m_MinValue ? 1.0f : -1.0f;
  SetValue(Value() + static_cast<float>(direction) * towardsMax * step);
}

// ---- value ----

float Slider::Constrain(float value) const {
  // std::clamp needs its bounds in order, and the two limits may be given either way round.
  const float low = std::min(m_MinValue, m_MaxValue);
  const float high = std::max(m_MinValue, m_MaxValue);
  // NaN would pass through the clamp, since its comparisons are all false.
  if (std::isnan(value)) value = low;
  value = std::clamp(value, low, high);
  return m_WholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) { Assign(value, Value(), notify); }

// `before` is the value shown before the change, under the rule that held then.
void Slider::Assign(float value, float before, bool notify) {
  m_Value = Constrain(value);
  UpdateVisuals();
  // The visuals are already up to date when listeners run, and setting the value already shown
  // raises nothing.
  if (notify && m_Value != before) m_OnValueChanged.Invoke(m_Value);
}

void Slider::SetMinValue(float value) {
  const float before = Value();
  m_MinValue = value;
  Assign(m_Value, before, true);
}

void Slider::SetMaxValue(float value) {
  // Must be read before the limit changes, because Value() applies the current limits. Lowering
  // the maximum from 10 to 3 with the value at 5 compares 3 with 5 and reports it; read
  // afterwards, both would be 3.
  const float before = Value();
  m_MaxValue = value;
  Assign(m_Value, before, true);
}

void Slider::SetWholeNumbers(bool whole) {
  const float before = Value();
  m_WholeNumbers = whole;
  Assign(m_Value, before, true);
}

float Slider::NormalizedValue() const {
  if (m_MaxValue == m_MinValue) return 0;
  // Works for a reversed range too: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
  return std::clamp((Value() - m_MinValue) / (m_MaxValue - m_MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
  SetValue(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(fraction, 0.0f, 1.0f));
}

// ---- pointer ----

bool Slider::IsHorizontal() const {
  return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft;
}

bool Slider::IsReversed() const {
  return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  // The base goes first, so the slider is selected and pressed before its value moves.
  Selectable::OnPointerDown(eventData);
  if (eventData.button != PointerButton::Left || !IsInteractable()) return;
  // Lets a drag begin without the pointer first having to travel a minimum distance.
  eventData.useDragThreshold = false;
  SetFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  SetFromPointer(eventData);
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
  RectTransform* track = nullptr;
  if (m_HandleRect) track = m_HandleRect->ParentRect();
  if (track == nullptr && m_FillRect) track = m_FillRect->ParentRect();
  if (track == nullptr) track = GetComponent<RectTransform>();
  if (track == nullptr) return;
  Vector2 local;
  if (!track->ScreenPointToLocal(eventData.position, local)) return;
  const Rect rect = track->LocalRect();
  const float length = IsHorizontal() ? rect.width : rect.height;
  // A track without length has no usable fraction, and the division below would fail on it.
  if (length <= 0) return;
  float fraction = IsHorizontal() ? (local.x - rect.x) / rect.width : (local.y - rect.y) / rect.height;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // On a track 200 wide, a pointer 50 from the left gives 0.25, or 0.75 when the slider runs right
  // to left.
  SetNormalizedValue(IsReversed() ? 1 - fraction : fraction);
}

// ---- visuals ----

void Slider::UpdateVisuals() {
  const float fraction = NormalizedValue();
  const int axis = IsHorizontal() ? 0 : 1;
  // Changes one axis of a copy, so the anchors across the track keep their values.
  auto with = [axis](Vector2 v, float value) {
    (axis == 0 ? v.x : v.y) = value;
    return v;
  };
  if (RectTransform* fill = m_FillRect.Get()) {
    // At a fraction of 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
    fill->SetAnchorMin(with(fill->AnchorMin(), IsReversed() ? 1 - fraction : 0));
    fill->SetAnchorMax(with(fill->AnchorMax(), IsReversed() ? 1 : fraction));
  }
  if (RectTransform* handle = m_HandleRect.Get()) {
    const float at = IsReversed() ? 1 - fraction : fraction;
    // Both anchors meet at one point along the track, so the handle moves without being stretched.
    handle->SetAnchorMin(with(handle->AnchorMin(), at));
    handle->SetAnchorMax(with(handle->AnchorMax(), at));
  }
}

}  // namespace hearth
