#pragma once
/// The screen's answer to the player's losses: a red flash, and an arrow towards the hit.

#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/ui_rect_transform.h"
#include "hub/health_event_data.h"
#include "inventory/gui_behaviour.h"
#include "player/image_fader.h"

namespace Emberwild {

/// Flashes the blood screen on every accepted loss of the player, and for a hit with a point
/// shows an arrow on a circle around the crosshair that points towards it.
class DamageGUI : public GUIBehaviour {
  HEARTH_TYPE(DamageGUI, GUIBehaviour)
 public:
  /// The red full-screen overlay.
  ImageFader m_BloodScreenFader;
  /// The hit direction arrow.
  hearth::Ref<hearth::RectTransform> m_IndicatorRT;
  ImageFader m_IndicatorFader;
  /// Screen units from the centre to the arrow.
  int m_IndicatorDistance = 128;
  /// World point of the last hit that had one.
  hearth::Vector3 m_LastHitPoint;

  /// Degrees from the look direction to the hit direction on the ground plane; positive when
  /// the hit lies to the left. 0 when either has no horizontal extent.
  static float IndicatorAngle(hearth::Vector3 lookDirection, hearth::Vector3 hitDirection);

  /// Flashes for a loss; for a loss with a hit point also shows the arrow.
  void OnChanged_PlayerHealth(const HealthEventData& data);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PointIndicator(PlayerEventHandler& player);

  hearth::Ref<PlayerEventHandler> m_Listened;
};

}  // namespace Emberwild
