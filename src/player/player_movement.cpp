/*
 * Each physics step turns the hub's movement input into a velocity, moves the CharacterController
 * by it and reports the outcome to the hub. Each frame spends the look input on a yaw and pitch
 * kept here as numbers, which are then written to the body and the camera. Run, Jump and Crouch
 * are asked for through the hub: the tryers bound in Start judge the request, and the listeners
 * resize the capsule or leave a jump for the next step. The velocity carries over between steps,
 * so falls and air drift build up in it. Start has to come first, since it finds the controller
 * and records the standing measures crouching works from.
 */
#include "player/player_movement.h"

#include <algorithm>
#include <cmath>

#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/physics.h"
#include "hearth/physics_world.h"
#include "hearth/time.h"
#include "hearth/world.h"

namespace Emberwild {

using hearth::Vector2;
using hearth::Vector3;

HEARTH_REGISTER(PlayerMovement) {
  fields.Add("m_WalkSpeed", &PlayerMovement::m_WalkSpeed);
  fields.Add("m_RunSpeed", &PlayerMovement::m_RunSpeed);
  fields.Add("m_CrouchSpeed", &PlayerMovement::m_CrouchSpeed);
  fields.Add("m_JumpHeight", &PlayerMovement::m_JumpHeight);
  fields.Add("m_AirControl", &PlayerMovement::m_AirControl);
  fields.Add("m_CrouchHeight", &PlayerMovement::m_CrouchHeight);
  fields.Add("m_LookSensitivity", &PlayerMovement::m_LookSensitivity);
  fields.Add("m_MaxPitch", &PlayerMovement::m_MaxPitch);
  fields.Add("m_Camera", &PlayerMovement::m_Camera);
}

namespace {

/// Input below this forward share is not "moving forward".
constexpr float kForward = 0.1f;
/// Ground speed below this is standing still.
constexpr float kStill = 0.1f;

// The downward pull as a positive number: a world gravity of -9.81 gives 9.81. An upward gravity
// gives 0, which keeps the jump's square root off negative numbers.
float Gravity() { return std::max(-hearth::Physics::Gravity().y, 0.0f); }

Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z).Normalized(); }

// fmod keeps the sign of its input, so -30 stays -30 and needs the extra turn to become 330; 370
// gives 10.
float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0 ? wrapped + 360.0f : wrapped;
}

// Ends exactly on the target instead of passing it. The zero test avoids a division by zero when
// the step is negative.
Vector3 MoveTowards(Vector3 current, Vector3 target, float step) {
  Vector3 gap = target - current;
  float distance = gap.Magnitude();
  return distance <= step || distance == 0 ? target : current + gap * (step / distance);
}

}  // namespace

// ---------------------------------------------------------------- first frame

void PlayerMovement::Start() {
  m_Controller = GetComponent<hearth::CharacterController>();
  if (!m_Controller)
    hearth::Log::Error("[PlayerMovement] - " + GetGameObject().Name() + " has no CharacterController.");
  if (!m_Camera) m_Camera = GetTransform().FindDeep("World Camera");
  // Taken once while standing; both crouching and rising compute from these values, so repeated
  // crouches cannot drift.
  if (auto* capsule = GetComponent<hearth::CapsuleCollider>()) {
    m_StandingHeight = capsule->Height();
    m_StandingCenter = capsule->Center();
  }
  if (m_Camera) {
    m_StandingCameraY = m_Camera->LocalPosition().y;
    float pitch = m_Camera->LocalEulerAngles().x;
    // An angle read as 350 means 10 degrees up, so it becomes -10 to fit the signed range Look
    // clamps to.
    m_Pitch = pitch > 180 ? pitch - 360 : pitch;
  }
  m_Yaw = GetTransform().EulerAngles().y;
  ApplyView();

  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  player->Run.AddStartTryer(Activity::TryerDelegate::Bind<&PlayerMovement::TryStart_Run>(this));
  player->Jump.AddStartTryer(Activity::TryerDelegate::Bind<&PlayerMovement::TryStart_Jump>(this));
  player->Jump.AddStartListener(Activity::Listener::Bind<&PlayerMovement::OnStart_Jump>(this));
  player->Crouch.AddStartTryer(Activity::TryerDelegate::Bind<&PlayerMovement::TryStart_Crouch>(this));
  player->Crouch.AddStopTryer(Activity::TryerDelegate::Bind<&PlayerMovement::TryStop_Crouch>(this));
  player->Crouch.AddStartListener(Activity::Listener::Bind<&PlayerMovement::OnStart_Crouch>(this));
  player->Crouch.AddStopListener(Activity::Listener::Bind<&PlayerMovement::OnStop_Crouch>(this));
}

// ---------------------------------------------------------------- tryers

bool PlayerMovement::Grounded() const { return m_Controller && m_Controller->IsGrounded(); }

// Caps the length at 1 so diagonals are no faster: (1, 1) becomes about (0.71, 0.71). Shorter
// input is kept, so a half-pushed stick walks slower.
Vector2 PlayerMovement::Input() {
  const PlayerEventHandler* player = Player();
  Vector2 input = player != nullptr ? player->MovementInput.Get() : Vector2();
  float length = input.Magnitude();
  return length > 1 ? input * (1 / length) : input;
}

// FixedUpdate ends a run at the same forward threshold, so a run cannot start on input that would
// stop it at once. Moving backwards or purely sideways never qualifies.
bool PlayerMovement::TryStart_Run() {
  PlayerEventHandler* player = Player();
  return Grounded() && Input().y > kForward && !(player != nullptr && player->Crouch.Active());
}

bool PlayerMovement::TryStart_Jump() { return Grounded(); }

// Only leaves a request; the next FixedUpdate turns it into upward speed and clears it.
void PlayerMovement::OnStart_Jump() { m_JumpAsked = true; }

bool PlayerMovement::TryStart_Crouch() { return Grounded(); }

bool PlayerMovement::TryStop_Crouch() {
  // Standing up needs room above the crouched head.
  auto* capsule = GetComponent<hearth::CapsuleCollider>();
  if (capsule == nullptr || !m_Controller) return true;
  float rise = m_StandingHeight - capsule->Height();
  if (rise <= 0) return true;
  hearth::Transform& transform = GetTransform();
  float radius = capsule->Radius();
  Vector3 centre = transform.TransformPoint(capsule->Center());
  // Distance from the centre to each end sphere's centre: height 1.2 and radius 0.3 give 0.3. It
  // is 0 when the capsule is no taller than its diameter.
  float half = std::max(capsule->Height() * 0.5f - radius, 0.0f);
  hearth::SweepFilter filter{m_Controller->m_CollisionMask, &transform};
  hearth::SweepHit hit;
  // Sweeps the crouched capsule up by the height it would regain; any hit refuses the stop, so the
  // player stays crouched.
  return !GetWorld().Physics().SweepCapsule(centre - Vector3(0, half, 0), centre + Vector3(0, half, 0), radius,
                                            Vector3::Up(), rise, filter, hit);
}

void PlayerMovement::OnStart_Crouch() { SetCrouched(true); }

void PlayerMovement::OnStop_Crouch() { SetCrouched(false); }

void PlayerMovement::SetCrouched(bool crouched) {
  auto* capsule = GetComponent<hearth::CapsuleCollider>();
  if (capsule == nullptr) return;
  float height = crouched ? std::min(m_CrouchHeight, m_StandingHeight) : m_StandingHeight;
  float drop = m_StandingHeight - height;
  // The feet stay where they are; the top of the capsule and the eyes come down.
  capsule->SetHeight(height);
  // Lowering the centre by half the drop keeps the bottom in place: from 1.8 to 1.2 the centre
  // sinks 0.3 and the eyes 0.6. Standing up has a drop of 0 and restores the recorded values.
  capsule->SetCenter(m_StandingCenter - Vector3(0, drop * 0.5f, 0));
  if (m_Camera) {
    Vector3 eyes = m_Camera->LocalPosition();
    m_Camera->SetLocalPosition({eyes.x, m_StandingCameraY - drop, eyes.z});
  }
}

// ---------------------------------------------------------------- every physics step

void PlayerMovement::FixedUpdate() {
  PlayerEventHandler* player = Player();
  hearth::CharacterController* controller = m_Controller.Get();
  if (player == nullptr || controller == nullptr) return;
  const float seconds = hearth::Time::DeltaTime();
  const float gravity = Gravity();
  const Vector2 input = Input();

  // The start tryers are asked only at the start, so a run that loses its forward input or its
  // stamina has to be ended here.
  if (player->Run.Active() && (input.y <= kForward || player->Stamina.Get() <= 0)) player->Run.ForceStop();
  float speed = player->Crouch.Active() ? m_CrouchSpeed : player->Run.Active() ? m_RunSpeed : m_WalkSpeed;
  speed *= player->MovementSpeedFactor.Get();
  hearth::Transform& transform = GetTransform();
  Vector3 wanted = (Flat(transform.Right()) * input.x + Flat(transform.Forward()) * input.y) * speed;

  bool wasGrounded = controller->IsGrounded();
  Vector3 ground(m_Velocity.x, 0, m_Velocity.z);
  // On the ground the input sets the speed at once. In the air it shifts it by at most
  // m_AirControl * seconds: 4 over a 0.02 s step is 0.08 units per second.
  ground = wasGrounded ? wanted : MoveTowards(ground, wanted, m_AirControl * seconds);
  float rising = m_Velocity.y;
  if (m_JumpAsked) {
    // The take-off speed that just reaches the height, v = sqrt(2 g h): 9.81 and 1 give about
    // 4.43. Clearing wasGrounded lets gravity act in this same step.
    rising = std::sqrt(2 * gravity * std::max(m_JumpHeight, 0.0f));
    wasGrounded = false;
    m_JumpAsked = false;
  } else if (wasGrounded) {
    rising = 0;
  }
  // Kept from before gravity is applied, because the landing formula below starts from the speed
  // at the beginning of the step.
  const float startSpeed = rising;
  if (!wasGrounded) rising -= gravity * seconds;
  m_Velocity = Vector3(ground.x, rising, ground.z);

  const float heightBefore = transform.Position().y;
  hearth::CollisionFlags flags = controller->Move(m_Velocity * seconds);
  const bool grounded = controller->IsGrounded();
  // A bumped head ends the rise, so the fall begins at once instead of after gravity has used up
  // the upward speed.
  if (hearth::HasFlags(flags, hearth::CollisionFlags::Above) && m_Velocity.y > 0) m_Velocity.y = 0;
  if (grounded) {
    // Only the change from air to ground is a landing. m_Moved keeps the first step from reporting
    // one when the player merely starts on the ground.
    if (!wasGrounded && m_Moved) {
      // Exact under constant gravity, whatever the step: v² = v0² + 2 g h over this step's drop.
      float dropped = heightBefore - transform.Position().y;
      float landing = std::sqrt(std::max(startSpeed * startSpeed + 2 * gravity * dropped, 0.0f));
      player->Land.Send(landing);
      if (player->Jump.Active()) player->Jump.ForceStop();
    }
    m_Velocity.y = 0;
  }
  m_Moved = true;

  player->IsGrounded.Set(grounded);
  player->Velocity.Set(controller->Velocity());
  Vector3 moved = controller->Velocity();
  // Judged by the controller's velocity, not by the input. Crouched movement counts as walking
  // too; running does not.
  bool walking = grounded && !player->Run.Active() && Vector2(moved.x, moved.z).Magnitude() > kStill;
  if (walking)
    player->Walk.ForceStart();
  else
    player->Walk.ForceStop();
}

// ---------------------------------------------------------------- every frame

void PlayerMovement::Update() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  Vector2 look = player->LookInput.Get();
  if (look.x != 0 || look.y != 0) {
    // The input is this frame's turn: used once, then cleared.
    if (!player->ViewLocked.Get()) Look(look * m_LookSensitivity);
    // Cleared even while the view is locked, so turns made meanwhile do not pile up and swing the
    // view on unlocking.
    player->LookInput.Set(Vector2());
  }
  if (m_Camera) player->LookDirection.Set(m_Camera->Forward());
}

void PlayerMovement::Look(Vector2 degrees) {
  m_Yaw = Wrap360(m_Yaw + degrees.x);
  // A negative limit would give std::clamp a lower bound above its upper one, so it becomes 0;
  // anything above 90 becomes 90. Pitch is positive downwards, hence the subtraction of an upward
  // look.
  float limit = std::clamp(m_MaxPitch, 0.0f, 90.0f);
  m_Pitch = std::clamp(m_Pitch - degrees.y, -limit, limit);
  ApplyView();
}

void PlayerMovement::ApplyView() {
  GetTransform().SetEulerAngles({0, m_Yaw, 0});
  if (m_Camera) m_Camera->SetLocalEulerAngles({m_Pitch, 0, 0});
}

// The reverse of Look: finds the yaw and pitch of the direction, then the input that leads there
// from the current view. `input` is left untouched on false.
bool PlayerMovement::LookInputToward(hearth::Vector3 eye, hearth::Vector3 point, hearth::Vector2& input) const {
  const hearth::Vector3 toward = point - eye;
  const float flat = std::sqrt(toward.x * toward.x + toward.z * toward.z);
  if (flat == 0 && toward.y == 0) return false;
  constexpr float kDegrees = 180.0f / 3.14159265358979f;
  const float yaw = std::atan2(toward.x, toward.z) * kDegrees;
  const float pitch = std::atan2(-toward.y, flat) * kDegrees;
  // The shorter way round, in input units.
  const float turn = std::fmod(yaw - m_Yaw + 540.0f, 360.0f) - 180.0f;
  // Keeps the division below off zero. For the turn above, yaw 350 towards 10 gives 200 - 180 =
  // 20, not -340.
  const float sensitivity = m_LookSensitivity > 0 ? m_LookSensitivity : 1.0f;
  input = {turn / sensitivity, (m_Pitch - pitch) / sensitivity};
  return true;
}

// Others turn the player while the movement is switched off (a respawn, a night's sleep):
// the view goes on from where they left it.
void PlayerMovement::OnEnable() { m_Yaw = Wrap360(GetTransform().EulerAngles().y); }

void PlayerMovement::Teleport(Vector3 position, float yaw) {
  if (m_Controller)
    m_Controller->Teleport(position);
  else
    GetTransform().SetPosition(position);
  m_Yaw = Wrap360(yaw);
  ApplyView();
  // Speed and a pending jump are dropped so neither carries on at the new place. The hub is told
  // at once instead of at the next physics step.
  m_Velocity = Vector3();
  m_JumpAsked = false;
  if (PlayerEventHandler* player = Player()) {
    player->Velocity.Set(Vector3());
    player->IsGrounded.Set(false);
    if (m_Camera) player->LookDirection.Set(m_Camera->Forward());
  }
}

}  // namespace Emberwild
