#pragma once
// A text label of the widget toolkit.

#include <string>

#include "hearth/field_codec.h"
#include "hearth/ui_graphic.h"

namespace hearth {

/// Where the lines of a label sit in its rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

template <>
struct EnumNames<TextAnchor> {
  static std::span<const std::pair<const char*, int>> Get();
};

/// A label that shows one text in one colour (`m_Color`, from Graphic). Labels let the
/// pointer through unless `m_RaycastTarget` is set: a count drawn over a slot must not hide the slot.
class Text : public Graphic {
  HEARTH_TYPE(Text, Graphic)
 public:
  Text() { m_RaycastTarget = false; }

  std::string m_Text;
  int m_FontSize = 14;
  /// Spacing between lines, as a multiple of the font's line height.
  float m_LineHeight = 1;
  /// Lines wrap at the rectangle's width and sit in it by this anchor.
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
};

}  // namespace hearth
