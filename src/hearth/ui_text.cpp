/*
 * Registers a label's text, font size, line spacing and alignment as named fields, and supplies
 * the anchor names.
 */
#include "hearth/ui_text.h"

#include <array>

#include "hearth/field_codec.h"

namespace hearth {
namespace {
// Numbered row by row like TextAnchor: 5 is 1 * 3 + 2, the middle row and right column.
constexpr std::array<std::pair<const char*, int>, 9> kAnchors{{{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                                                             {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                                             {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}}};
}  // namespace

std::span<const std::pair<const char*, int>> EnumNames<TextAnchor>::Get() { return kAnchors; }

HEARTH_REGISTER(Text) {
  fields.Add("m_Text", &Text::m_Text);
  fields.Add("m_FontSize", &Text::m_FontSize);
  fields.Add("m_LineHeight", &Text::m_LineHeight);
  fields.Add("m_Alignment", &Text::m_Alignment);
}

}  // namespace hearth
