/*
 * Passes visibility on to a root object and text on to a label; either may be unset, and calls for
 * it then do nothing.
 */
#include "player/message_for_player.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(MessageForPlayer) {
  fields.Add("m_Root", &MessageForPlayer::m_Root);
  fields.Add("m_Text", &MessageForPlayer::m_Text);
}

void MessageForPlayer::Toggle(bool show) {
  if (m_Root) m_Root->SetActive(show);
}

void MessageForPlayer::SetText(const std::string& text) {
  if (m_Text) m_Text->m_Text = text;
}

// Without a root the message counts as hidden.
bool MessageForPlayer::Shown() const { return m_Root && m_Root->ActiveSelf(); }

std::string MessageForPlayer::Text() const { return m_Text ? m_Text->m_Text : std::string(); }

}  // namespace Emberwild
