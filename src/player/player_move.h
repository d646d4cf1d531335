#pragma once
/// A body mover by the keys' axes, for test scenes without the player's movement.

#include "hearth/component.h"
#include "hearth/rigidbody.h"

/// Every frame moves its rigid body (a physics-aware move, not a teleport) by the named axes
/// "Horizontal" (X) and "Vertical" (Z) times `speed` per second. Without a rigid body it
/// logs once and stays inert.
class PlayerMove : public hearth::Behaviour {
  HEARTH_TYPE(PlayerMove, hearth::Behaviour)
 public:
  /// Units per second at a full axis.
  float speed = 5;

 protected:
  void Start() override;
  void Update() override;

 private:
  hearth::Ref<hearth::Rigidbody> m_Body;
};
