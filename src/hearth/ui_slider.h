#pragma once
// A slider of the widget toolkit: a value between a minimum and a maximum, set by the pointer.

#include "hearth/field_codec.h"
#include "hearth/ui_selectable.h"
#include "hearth/ui_widget_event.h"

namespace hearth {

class RectTransform;

/// Which end of the track is the minimum.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
  static std::span<const std::pair<const char*, int>> Get();
};

/// A value kept within [min, max] (rounded when whole numbers are asked for). Pressing or
/// dragging with the left button sets it from the pointer's place along the track: the parent
/// rectangle of the handle, else of the fill, else the slider's own. The fill and the handle
/// are placed by their anchors. While it is the selection, the arrow keys along its track step it.
class Slider : public Selectable, public DragHandler {
  HEARTH_TYPE(Slider, Selectable)
 public:
  SliderDirection m_Direction = SliderDirection::LeftToRight;
  Ref<RectTransform> m_FillRect;
  Ref<RectTransform> m_HandleRect;
  /// Reports every change with the new value.
  WidgetEvent<float> m_OnValueChanged;
  /// While selected, each press of an arrow key along the track moves the value by this
  /// fraction of the range (by at least one when whole numbers are asked for).
  float m_KeyStep = 0.05f;

  float Value() const { return Constrain(m_Value); }
  /// Sets the value, kept within the range, and reports it when it changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float MinValue() const { return m_MinValue; }
  float MaxValue() const { return m_MaxValue; }
  bool WholeNumbers() const { return m_WholeNumbers; }
  /// Changing the range or the rounding keeps the value within the new rule, reporting a change.
  void SetMinValue(float value);
  void SetMaxValue(float value);
  void SetWholeNumbers(bool whole);
  /// The value as a fraction of the range; 0 when the range is empty.
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float Constrain(float value) const;
  void Set(float value, bool notify);
  void Assign(float value, float before, bool notify);
  void SetFromPointer(const PointerEventData& eventData);
  void UpdateVisuals();
  void StepByKeys();
  bool IsHorizontal() const;
  bool IsReversed() const;

  float m_MinValue = 0;
  float m_MaxValue = 1;
  bool m_WholeNumbers = false;
  float m_Value = 0;
};

}  // namespace hearth
