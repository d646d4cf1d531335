// The joystick, look, teleport and raycast commands.
#include "app/physics_commands.h"

#include <nlohmann/json.hpp>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/state_json.h"
#include "hearth/camera.h"
#include "hearth/collider.h"
#include "hearth/physics.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "player/player_movement.h"

namespace app {
namespace {

// `error` is set exactly when the result is null, so a caller can return false at once without a
// message of its own.
Emberwild::PlayerEventHandler* Player(std::string& error) {
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  if (player == nullptr) error = "the scene has no player";
  return player;
}

}  // namespace

bool JoystickCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  float x = 0, y = 0;
  if (args.size() != 2) {
    error = "usage: joystick X Y (each from -1 to 1)";
    return false;
  }
  // Both numbers are parsed, each held to -1..1, before the player is looked up: `joystick 0.5 2`
  // is refused as a whole and the stick keeps its last value.
  if (!ReadFloat(args[0], x, error, -1, 1) || !ReadFloat(args[1], y, error, -1, 1)) return false;
  Emberwild::PlayerEventHandler* player = Player(error);
  if (player == nullptr) return false;
  player->MovementInput.Set({x, y});
  return true;
}

bool LookCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  float dx = 0, dy = 0;
  if (args.size() != 2) {
    error = "usage: look DX DY (degrees right and up)";
    return false;
  }
  if (!ReadFloat(args[0], dx, error) || !ReadFloat(args[1], dy, error)) return false;
  Emberwild::PlayerEventHandler* player = Player(error);
  if (player == nullptr) return false;
  player->LookInput.Set({dx, dy});
  return true;
}

bool TeleportCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  hearth::Vector3 position;
  float yaw = 0;
  const bool turned = args.size() == 4;
  if (args.size() != 3 && !turned) {
    error = "usage: teleport X Y Z [YAW]";
    return false;
  }
  // ReadVector takes the first three words. The fourth is read only when `turned`, since with
  // three words args[3] does not exist. Nothing has moved yet if either read fails.
  if (!ReadVector(args, 0, position, error) || (turned && !ReadFloat(args[3], yaw, error))) return false;
  Emberwild::PlayerEventHandler* player = Player(error);
  if (player == nullptr) return false;
  auto* movement = player->GetComponent<Emberwild::PlayerMovement>();
  if (movement != nullptr) {
    // Without a YAW word the controller's own yaw is handed back to it, so the player keeps facing
    // the same way.
    movement->Teleport(position, turned ? yaw : movement->Yaw());
    return true;
  }
  hearth::Transform& transform = player->GetTransform();
  transform.SetPosition(position);
  // Without a movement controller the transform is set directly. A given yaw replaces the whole
  // rotation, pitch and roll becoming 0; without one the rotation stays as it was.
  if (turned) transform.SetEulerAngles({0, yaw, 0});
  return true;
}

bool RaycastCommand(hearth::World&, const std::vector<std::string>& args, nlohmann::json& printed, std::string& error) {
  float distance = 0;
  if (args.size() > 1) {
    error = "usage: raycast [DISTANCE]";
    return false;
  }
  if (args.size() == 1 && !ReadFloat(args[0], distance, error, 0)) return false;
  hearth::Camera* camera = Emberwild::GameController::WorldCamera();
  if (camera == nullptr) {
    error = "the player has no World Camera";
    return false;
  }
  // An omitted distance can be filled in only here, since it comes from the camera; a given one
  // was already held to 0 or more.
  if (args.empty()) distance = camera->farClipPlane;
  hearth::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0});
  hearth::RaycastHit hit;
  nlohmann::json result = {{"origin", Json(ray.origin)}, {"direction", Json(ray.direction)}};
  result["hit"] = hearth::Physics::Raycast(ray, hit, distance, hearth::Physics::kDefaultRaycastLayers,
                                           hearth::QueryTriggerInteraction::Ignore);
  // A miss is still a success for the command: it reports the origin, the direction and a false
  // "hit", without the fields below, which need a collider.
  if (result["hit"] && hit.collider) {
    hearth::Collider& collider = *hit.collider;
    result["object"] = collider.GetGameObject().Path();
    result["collider"] = collider.GetType().Name();
    result["layer"] = collider.GetGameObject().Layer();
    result["point"] = Json(hit.point);
    result["normal"] = Json(hit.normal);
    result["distance"] = hit.distance;
    result["triangleIndex"] = hit.triangleIndex;
    result["rigidbody"] = hit.GetRigidbody() != nullptr;
  }
  printed = {{"raycast", result}};
  return true;
}

namespace {

// A context command: it prints what it hit.
bool PrintRaycast(CommandContext& context, const CommandArgs& args, std::string& error) {
  // Filled only when RaycastCommand succeeds, so a failure prints no half result.
  nlohmann::json printed;
  if (!RaycastCommand(context.World(), args, printed, error)) return false;
  context.Print(printed);
  return true;
}

// These are built during static initialisation, before main's body runs. `raycast` goes in through
// PrintRaycast because RaycastCommand also hands back JSON and so has a different signature from
// the other three.
const CommandEntry s_Joystick("joystick", JoystickCommand);
const CommandEntry s_Look("look", LookCommand);
const CommandEntry s_Teleport("teleport", TeleportCommand);
const CommandEntry s_Raycast("raycast", PrintRaycast);

}  // namespace
}  // namespace app
