#pragma once
/// The bars of the player's health, stamina, thirst and hunger.

#include "hearth/object.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"
#include "inventory/gui_behaviour.h"

namespace Emberwild {

/// Fills one image per vital by its value out of 100, whenever the value changes.
class PlayerVitalsGUI : public GUIBehaviour {
  HEARTH_TYPE(PlayerVitalsGUI, GUIBehaviour)
 public:
  hearth::Ref<hearth::Image> m_HealthBar;
  hearth::Ref<hearth::Image> m_StaminaBar;
  hearth::Ref<hearth::Image> m_ThirstBar;
  hearth::Ref<hearth::Image> m_HungerBar;
  /// Optional labels, written in the player's language on the first frame.
  hearth::Ref<hearth::Text> m_HealthLabel;
  hearth::Ref<hearth::Text> m_StaminaLabel;
  hearth::Ref<hearth::Text> m_ThirstLabel;
  hearth::Ref<hearth::Text> m_HungerLabel;

  void OnChanged_Health();
  void OnChanged_Stamina();
  void OnChanged_Thirst();
  void OnChanged_Hunger();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void WriteLabels();

  hearth::Ref<PlayerEventHandler> m_Listened;
};

}  // namespace Emberwild
