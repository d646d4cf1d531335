#pragma once
// The driver's view of movement and physics: the joystick, look, teleport and raycast
// commands, and (in state_physics.cpp) the state section "physics". Each command takes the
// words after its name; on bad words or a scene without a player it answers false with
// `error` set, and the driver adds the command's name.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace hearth {
class World;
}

namespace app {

/// joystick X Y: holds the movement stick at X (right) and Y (forward), each -1..1, until
/// the next joystick command; the player moves at the next fixed steps.
bool JoystickCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);

/// look DX DY: turns the view by DX degrees to the right and DY degrees up at the next frame,
/// through the hub's look input (which the movement controller clears once used).
bool LookCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);

/// teleport X Y Z [YAW]: puts the player's feet at X Y Z, at rest, facing YAW degrees (or as
/// before).
bool TeleportCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);

/// raycast [DISTANCE]: casts the view ray through the centre of the player's camera, up to
/// DISTANCE (the camera's far plane by default), against every layer but "Ignore Raycast",
/// past triggers; `printed` becomes {"raycast": {"hit": ..., ...}} for the driver to print.
bool RaycastCommand(hearth::World& world, const std::vector<std::string>& args, nlohmann::json& printed,
                    std::string& error);

}  // namespace app
