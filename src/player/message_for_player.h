#pragma once
/// A line of text shown to the player on the screen, with the object that shows or hides it.

#include <string>

#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/object.h"
#include "hearth/ui_text.h"

namespace Emberwild {

/// The prompt under the crosshair: a root that is shown or hidden and the label it writes.
class MessageForPlayer : public hearth::Behaviour {
  HEARTH_TYPE(MessageForPlayer, hearth::Behaviour)
 public:
  /// Shown and hidden as a whole.
  hearth::Ref<hearth::GameObject> m_Root;
  /// Where the text goes.
  hearth::Ref<hearth::Text> m_Text;

  /// Activates or deactivates the root.
  void Toggle(bool show);
  /// Writes the label.
  void SetText(const std::string& text);
  /// The root is active.
  bool Shown() const;
  /// The label's text; empty without a label.
  std::string Text() const;
};

}  // namespace Emberwild
