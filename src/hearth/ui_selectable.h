#pragma once
// The base of the widgets a player can use: it can be selected, reacts to the pointer and
// shows its state (normal, highlighted, pressed, selected, disabled) by tinting a graphic.

#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/ui_events.h"

namespace hearth {

class Graphic;

/// What a selectable shows; the first that holds wins: Disabled, Pressed, Selected, Highlighted, Normal.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
/// How a selectable shows its state.
enum class Transition { None, ColorTint };

template <>
struct EnumNames<SelectionState> {
  static std::span<const std::pair<const char*, int>> Get();
};
template <>
struct EnumNames<Transition> {
  static std::span<const std::pair<const char*, int>> Get();
};

/// "normal", "highlighted", "pressed", "selected", "disabled".
const char* SelectionStateName(SelectionState state);

/// The tint of each state.
struct ColorBlock {
  Color m_NormalColor = Color::White();
  Color m_HighlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color m_PressedColor{0.78f, 0.78f, 0.78f, 1};
  Color m_SelectedColor{0.96f, 0.96f, 0.96f, 1};
  Color m_DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Multiplies every tint.
  float m_ColorMultiplier = 1;
  /// The tint of a state, multiplier applied.
  Color For(SelectionState state) const;
  HEARTH_STRUCT(ColorBlock)
};

/// A widget with selection and pointer handling. Derived widgets override the handlers and
/// call the base version; those that override Awake, OnEnable or OnDisable call the base too.
class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
  HEARTH_TYPE(Selectable, Behaviour)
 public:
  Transition m_Transition = Transition::ColorTint;
  ColorBlock m_Colors;
  /// The graphic tinted by the state; the Graphic on the same object when not set.
  Ref<Graphic> m_TargetGraphic;

  /// Its own flag and every canvas group above it allow interaction.
  bool IsInteractable() const;
  /// Its own flag only.
  bool InteractableSelf() const { return m_Interactable; }
  void SetInteractable(bool interactable);

  /// The state the pointer and the selection call for now.
  SelectionState CurrentSelectionState() const;
  /// The state shown, which ForceVisualState may have set.
  SelectionState VisualState() const { return m_VisualState; }
  /// Shows a state at once; the next pointer or selection change shows the state called for again.
  void ForceVisualState(SelectionState state);
  /// Shows the state called for now.
  void RefreshState();
  /// Refreshes when a canvas group above changed whether it can be used; the event system calls it every frame.
  void RefreshInteractable();

  bool IsPointerInside() const { return m_PointerInside; }
  bool IsPointerDown() const { return m_PointerDown; }
  bool HasSelection() const { return m_HasSelection; }
  /// Makes this the current selection of the event system.
  void Select();

  /// The left button selects it, when it can be used, and presses it.
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(SelectionState state);

  bool m_Interactable = true;
  bool m_PointerInside = false;
  bool m_PointerDown = false;
  bool m_HasSelection = false;
  bool m_ShownInteractable = true;
  SelectionState m_VisualState = SelectionState::Normal;
};

}  // namespace hearth
