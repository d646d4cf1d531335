/*
 * Keeps a widget's pointer and selection flags and turns them into one state, whose tint goes to
 * the target graphic. The pointer and selection handlers update a flag and call RefreshState,
 * which asks CurrentSelectionState for the state and passes it to Show. Selection itself belongs
 * to the event system: Select and OnPointerDown request it there, while m_HasSelection follows
 * through OnSelect, OnDeselect and OnEnable. RefreshInteractable polls for changes that come from
 * canvas groups.
 */
#include "hearth/ui_selectable.h"

#include <array>

#include "hearth/canvas_group.h"
#include "hearth/ui_event_system.h"
#include "hearth/ui_graphic.h"

namespace hearth {
namespace {
// The numbers are the positions in SelectionState, so reordering the enum means changing this
// table too.
constexpr std::array<std::pair<const char*, int>, 5> kStates{
    {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}}};
constexpr std::array<std::pair<const char*, int>, 2> kTransitions{{{"None", 0}, {"ColorTint", 1}}};

// Prefers the system that the event names; the result can still be null, which OnPointerDown
// checks.
EventSystem* EventSystemOf(const BaseEventData& eventData) {
  return eventData.eventSystem != nullptr ? eventData.eventSystem : EventSystem::Current();
}
}  // namespace

std::span<const std::pair<const char*, int>> EnumNames<SelectionState>::Get() { return kStates; }
std::span<const std::pair<const char*, int>> EnumNames<Transition>::Get() { return kTransitions; }

const char* SelectionStateName(SelectionState state) {
  switch (state) {
    case SelectionState::Normal:
      return "normal";
    case SelectionState::Highlighted:
      return "highlighted";
    case SelectionState::Pressed:
      return "pressed";
    case SelectionState::Selected:
      return "selected";
    case SelectionState::Disabled:
      return "disabled";
  }
  return "normal";
}

HEARTH_STRUCT_FIELDS(ColorBlock) {
  fields.Add("m_NormalColor", &ColorBlock::m_NormalColor);
  fields.Add("m_HighlightedColor", &ColorBlock::m_HighlightedColor);
  fields.Add("m_PressedColor", &ColorBlock::m_PressedColor);
  fields.Add("m_SelectedColor", &ColorBlock::m_SelectedColor);
  fields.Add("m_DisabledColor", &ColorBlock::m_DisabledColor);
  fields.Add("m_ColorMultiplier", &ColorBlock::m_ColorMultiplier);
}

Color ColorBlock::For(SelectionState state) const {
  // Starting from the normal colour gives a value outside the enum a defined tint.
  Color color = m_NormalColor;
  switch (state) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      color = m_HighlightedColor;
      break;
    case SelectionState::Pressed:
      color = m_PressedColor;
      break;
    case SelectionState::Selected:
      color = m_SelectedColor;
      break;
    case SelectionState::Disabled:
      color = m_DisabledColor;
      break;
  }
  const float k = m_ColorMultiplier;
  // Alpha is scaled as well and nothing is clamped here: a multiplier of 2 turns the default
  // disabled tint into 1.56 with alpha 1.
  return {color.r * k, color.g * k, color.b * k, color.a * k};
}

HEARTH_REGISTER(Selectable) {
  fields.Add("m_Interactable", &Selectable::m_Interactable);
  fields.Add("m_Transition", &Selectable::m_Transition);
  fields.Add("m_Colors", &Selectable::m_Colors);
  fields.Add("m_TargetGraphic", &Selectable::m_TargetGraphic);
}

// ---- lifecycle ----

void Selectable::Awake() {
  if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // Selection changes while disabled were not delivered here.
  EventSystem* system = EventSystem::Current();
  m_HasSelection = system != nullptr && system->CurrentSelectedGameObject() == &GetGameObject();
  RefreshState();
}

void Selectable::OnDisable() {
  // Dropping both pointer flags keeps a widget disabled in mid-press from coming back pressed.
  // m_HasSelection may stay, since OnEnable reads it afresh.
  m_PointerInside = false;
  m_PointerDown = false;
  // Calls Show directly because RefreshState could still choose Selected or Disabled here.
  Show(SelectionState::Normal);
}

// ---- state ----

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::Of(GetGameObject()).interactable; }

void Selectable::SetInteractable(bool interactable) {
  if (m_Interactable == interactable) return;
  m_Interactable = interactable;
  RefreshState();
}

SelectionState Selectable::CurrentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // The press outlasts the pointer leaving: OnPointerExit clears only m_PointerInside, so the
  // widget stays Pressed until the button is released or the widget is disabled.
  if (m_PointerDown) return SelectionState::Pressed;
  if (m_HasSelection) return SelectionState::Selected;
  if (m_PointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ForceVisualState(SelectionState state) { Show(state); }

void Selectable::RefreshState() {
  // Remembered so that RefreshInteractable can tell a real change from an ordinary frame and leave
  // a forced state alone.
  m_ShownInteractable = IsInteractable();
  Show(CurrentSelectionState());
}

void Selectable::RefreshInteractable() {
  if (IsInteractable() != m_ShownInteractable) RefreshState();
}

void Selectable::Show(SelectionState state) {
  // Recorded before the graphic is checked, so VisualState is right for a widget with no graphic
  // too.
  m_VisualState = state;
  Graphic* graphic = m_TargetGraphic.Get();
  if (graphic == nullptr) return;
  // Without a transition white is set, which replaces a tint left from an earlier ColorTint.
  graphic->SetTint(m_Transition == Transition::ColorTint ? m_Colors.For(state) : Color::White());
}

void Selectable::Select() {
  EventSystem* system = EventSystem::Current();
  // A request made while a selection is already under way is dropped, not queued.
  if (system != nullptr && !system->AlreadySelecting()) system->SetSelectedGameObject(&GetGameObject());
}

// ---- handlers ----

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  EventSystem* system = EventSystemOf(eventData);
  if (IsInteractable() && system != nullptr) system->SetSelectedGameObject(&GetGameObject(), &eventData);
  // Set even when the widget cannot be used. Disabled outranks Pressed, so the press shows only if
  // the widget becomes usable while the button is held.
  m_PointerDown = true;
  RefreshState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  m_PointerDown = false;
  RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_PointerInside = true;
  RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  m_PointerInside = false;
  RefreshState();
}

void Selectable::OnSelect(BaseEventData&) {
  m_HasSelection = true;
  RefreshState();
}

void Selectable::OnDeselect(BaseEventData&) {
  m_HasSelection = false;
  RefreshState();
}

}  // namespace hearth
