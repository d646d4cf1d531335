// The joystick, look, teleport and raycast commands.
#include "app/physics_commands.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "app/state_json.h"
#include "framework/game_controller.h"
#include "hearth/camera.h"
#include "hearth/collider.h"
#include "hearth/physics.h"
#include "hearth/world.h"
#include "player/player_event_handler.h"
#include "player/player_movement.h"

namespace app {
namespace {

bool ParseFloat(const std::string& text, float& value) {
  double parsed = 0;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (failure != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(parsed))
    return false;
  value = static_cast<float>(parsed);
  return std::isfinite(value);
}

Emberwild::PlayerEventHandler* Player(std::string& error) {
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  if (player == nullptr) error = "the scene has no player";
  return player;
}

}  // namespace

bool JoystickCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  float x = 0, y = 0;
  if (args.size() != 2 || !ParseFloat(args[0], x) || !ParseFloat(args[1], y) || std::fabs(x) > 1 || std::fabs(y) > 1) {
    error = "usage: joystick X Y (each from -1 to 1)";
    return false;
  }
  Emberwild::PlayerEventHandler* player = Player(error);
  if (player == nullptr) return false;
  player->MovementInput.Set({x, y});
  return true;
}

bool LookCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  float dx = 0, dy = 0;
  if (args.size() != 2 || !ParseFloat(args[0], dx) || !ParseFloat(args[1], dy)) {
    error = "usage: look DX DY (degrees right and up)";
    return false;
  }
  Emberwild::PlayerEventHandler* player = Player(error);
  if (player == nullptr) return false;
  player->LookInput.Set({dx, dy});
  return true;
}

bool TeleportCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  hearth::Vector3 position;
  float yaw = 0;
  bool turned = args.size() == 4;
  if ((args.size() != 3 && !turned) || !ParseFloat(args[0], position.x) || !ParseFloat(args[1], position.y) ||
      !ParseFloat(args[2], position.z) || (turned && !ParseFloat(args[3], yaw))) {
    error = "usage: teleport X Y Z [YAW]";
    return false;
  }
  Emberwild::PlayerEventHandler* player = Player(error);
  if (player == nullptr) return false;
  auto* movement = player->GetComponent<Emberwild::PlayerMovement>();
  if (movement != nullptr) {
    movement->Teleport(position, turned ? yaw : movement->Yaw());
    return true;
  }
  hearth::Transform& transform = player->GetTransform();
  transform.SetPosition(position);
  if (turned) transform.SetEulerAngles({0, yaw, 0});
  return true;
}

bool RaycastCommand(hearth::World&, const std::vector<std::string>& args, nlohmann::json& printed, std::string& error) {
  float distance = 0;
  if (args.size() > 1 || (args.size() == 1 && (!ParseFloat(args[0], distance) || distance < 0))) {
    error = "usage: raycast [DISTANCE]";
    return false;
  }
  hearth::Camera* camera = Emberwild::GameController::WorldCamera();
  if (camera == nullptr) {
    error = "the player has no World Camera";
    return false;
  }
  if (args.empty()) distance = camera->farClipPlane;
  hearth::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0});
  hearth::RaycastHit hit;
  nlohmann::json result = {{"origin", Json(ray.origin)}, {"direction", Json(ray.direction)}};
  result["hit"] = hearth::Physics::Raycast(ray, hit, distance, hearth::Physics::kDefaultRaycastLayers,
                                           hearth::QueryTriggerInteraction::Ignore);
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
  nlohmann::json printed;
  if (!RaycastCommand(context.World(), args, printed, error)) return false;
  context.Print(printed);
  return true;
}

const CommandEntry s_Joystick("joystick", JoystickCommand);
const CommandEntry s_Look("look", LookCommand);
const CommandEntry s_Teleport("teleport", TeleportCommand);
const CommandEntry s_Raycast("raycast", PrintRaycast);

}  // namespace
}  // namespace app
