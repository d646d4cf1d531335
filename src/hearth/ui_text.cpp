#include "hearth/ui_text.h"

#include "hearth/field_codec.h"

namespace hearth {

HEARTH_REGISTER(Text) {
  fields.Add("m_Text", &Text::m_Text);
  fields.Add("m_FontSize", &Text::m_FontSize);
  fields.Add("m_LineHeight", &Text::m_LineHeight);
}

}  // namespace hearth
