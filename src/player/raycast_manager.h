#pragma once
/// The interaction ray: what lies at the centre of the view within reach, and the one
/// interaction with it.

#include "hearth/camera.h"
#include "hearth/object.h"
#include "hearth/physics.h"
#include "player/player_behaviour.h"

namespace Emberwild {

/// Casts the view ray every frame and keeps the hub's `RaycastData` and `IsCloseToAnObject`;
/// serves the hub's `InteractOnce`.
class RaycastManager : public PlayerBehaviour {
  HEARTH_TYPE(RaycastManager, PlayerBehaviour)
 public:
  /// The player's own layer, which the default mask leaves out.
  static constexpr int kPlayerLayer = 8;
  /// Every layer but "Ignore Raycast" and the player's.
  static constexpr int kDefaultMask = hearth::Physics::kDefaultRaycastLayers & ~(1 << kPlayerLayer);

  /// The camera the ray starts from; without one the ray hits nothing.
  hearth::Ref<hearth::Camera> m_WorldCamera;
  /// Reach of the ray from the camera's near plane, units.
  float m_RayLength = 1.5f;
  /// A hit nearer than this counts as close to an object, units.
  float m_TooCloseThreeshold = 1;
  /// Layers the ray can hit.
  int m_LayerMask = kDefaultMask;

  /// Uses the object ahead when it is interactable; succeeds whatever lies ahead.
  bool Try_InteractOnce();

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnStart_Sleep();
  /// The nearest solid hit along the view ray, false on none.
  bool Cast(hearth::RaycastHit& hit) const;
};

}  // namespace Emberwild
