#pragma once
// A text label of the widget toolkit.

#include <string>

#include "hearth/component.h"
#include "hearth/math.h"

namespace hearth {

/// A label that shows one text in one colour.
class Text : public Behaviour {
  HEARTH_TYPE(Text, Behaviour)
 public:
  std::string m_Text;
  Color m_Color = Color::White();
  int m_FontSize = 14;
  /// Spacing between lines, as a multiple of the font's line height.
  float m_LineHeight = 1;
};

}  // namespace hearth
