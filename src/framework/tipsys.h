#pragma once
/// The on-screen tip window through which the game tells the player short messages.

#include <string>

#include "framework/singleton_behaviour.h"
#include "hearth/game_object.h"
#include "hearth/ui_text.h"

namespace Emberwild {

/// The scene's one tip window: a later message replaces an earlier one at once; it never closes by itself.
class Tipsys : public SingletonBehaviour<Tipsys> {
  HEARTH_TYPE(Tipsys, hearth::Behaviour)
 public:
  /// The window panel.
  hearth::Ref<hearth::GameObject> Tipwindow;
  /// The label inside the window that shows the message.
  hearth::Ref<hearth::Text> tipText;

  /// Shows `Ttext` (already in the player's language), replacing whatever was shown.
  void showtips(const std::string& Ttext);
  /// Clears the text and hides the window; bound to the window's close button.
  void closetips();

 private:
  bool HasReferences();
  bool m_ReportedMissing = false;
};

}  // namespace Emberwild
