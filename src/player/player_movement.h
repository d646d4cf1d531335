#pragma once
/// The player's movement controller: walks, runs, crouches and jumps the player by the hub's
/// movement input through the CharacterController on its object, and turns the view by the
/// hub's look input (yaw on the player, pitch on its "World Camera").

#include "hearth/character_controller.h"
#include "hearth/math.h"
#include "hearth/transform.h"
#include "player/player_behaviour.h"

namespace Emberwild {

/// Moves the player and turns its view; the start tryer of Run and Jump, and both tryers of Crouch.
class PlayerMovement : public PlayerBehaviour {
  HEARTH_TYPE(PlayerMovement, PlayerBehaviour)
 public:
  /// Units per second, each times the hub's MovementSpeedFactor.
  float m_WalkSpeed = 3;
  float m_RunSpeed = 6;
  float m_CrouchSpeed = 1.5f;
  /// How high a jump lifts the feet, units.
  float m_JumpHeight = 1;
  /// How fast the input changes the speed in the air, units per second squared.
  float m_AirControl = 4;
  /// The capsule's height while crouching; the camera drops by the difference.
  float m_CrouchHeight = 1.2f;
  /// Degrees turned per unit of look input.
  float m_LookSensitivity = 1;
  /// Furthest the view looks up or down, degrees.
  float m_MaxPitch = 85;
  /// What pitches; the "World Camera" below the player when not set.
  hearth::Ref<hearth::Transform> m_Camera;

  /// Places the player at a world position facing `yaw` degrees, at rest and not grounded.
  void Teleport(hearth::Vector3 position, float yaw);
  /// Degrees about the up axis, 0 to 360.
  float Yaw() const { return m_Yaw; }
  /// Degrees, positive looking down.
  float Pitch() const { return m_Pitch; }
  /// The look input that turns a view seen from `eye` through `point` at the next update;
  /// false when the point is the eye itself.
  bool LookInputToward(hearth::Vector3 eye, hearth::Vector3 point, hearth::Vector2& input) const;

 protected:
  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool TryStart_Run();
  bool TryStart_Jump();
  bool TryStart_Crouch();
  bool TryStop_Crouch();
  void OnStart_Jump();
  void OnStart_Crouch();
  void OnStop_Crouch();

  void Look(hearth::Vector2 degrees);
  void ApplyView();
  void SetCrouched(bool crouched);
  bool Grounded() const;
  hearth::Vector2 Input();

  hearth::Ref<hearth::CharacterController> m_Controller;
  hearth::Vector3 m_Velocity;
  float m_Yaw = 0;
  float m_Pitch = 0;
  bool m_JumpAsked = false;
  bool m_Moved = false;
  float m_StandingHeight = 0;
  hearth::Vector3 m_StandingCenter;
  float m_StandingCameraY = 0;
};

}  // namespace Emberwild
