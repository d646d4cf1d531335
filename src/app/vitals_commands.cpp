// The vitals' driver commands: damage, heal, set-defense and land.
#include <string>
#include <vector>

#include "app/command_args.h"
#include "app/commands.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace app {
namespace {

using Emberwild::HealthEventData;
using Emberwild::PlayerEventHandler;

PlayerEventHandler* FindPlayer(std::string& error) {
  PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  if (player == nullptr) error = "the scene has no player";
  return player;
}

// damage AMOUNT [X Y Z]: a loss through the player's ChangeHealth, from a point when one is given.
bool DamageCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  HealthEventData hit;
  float amount = 0;
  const bool pointed = args.size() == 4;
  if (args.size() != 1 && !pointed) {
    error = "usage: damage AMOUNT [X Y Z] (AMOUNT a number from 0; X Y Z the world point of the hit)";
    return false;
  }
  if (!ReadFloat(args[0], amount, error, 0) || (pointed && !ReadVector(args, 1, hit.HitPoint, error))) return false;
  PlayerEventHandler* player = FindPlayer(error);
  if (player == nullptr) return false;
  hit.Delta = -amount;
  if (pointed) hit.HitDirection = (player->GetTransform().Position() - hit.HitPoint).Normalized();
  // Refused changes are no error: the state shows what the vitals decided.
  player->ChangeHealth.Try(hit);
  return true;
}

// heal AMOUNT: a gain through the player's ChangeHealth.
bool HealCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  HealthEventData heal;
  if (args.size() != 1) {
    error = "usage: heal AMOUNT (a number from 0)";
    return false;
  }
  if (!ReadFloat(args[0], heal.Delta, error, 0)) return false;
  PlayerEventHandler* player = FindPlayer(error);
  if (player == nullptr) return false;
  player->ChangeHealth.Try(heal);
  return true;
}

// set-defense N: the hub's defence, until PlayerStats sums the worn pieces at the next change.
bool SetDefenseCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  int defense = 0;
  if (args.size() != 1) {
    error = "usage: set-defense N (a whole number)";
    return false;
  }
  if (!ReadInt(args[0], defense, error)) return false;
  PlayerEventHandler* player = FindPlayer(error);
  if (player == nullptr) return false;
  player->Defense.Set(defense);
  return true;
}

// land SPEED: the hub's landing message, as the movement sends it.
bool LandCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  float speed = 0;
  if (args.size() != 1) {
    error = "usage: land SPEED (units per second, from 0)";
    return false;
  }
  if (!ReadFloat(args[0], speed, error, 0)) return false;
  PlayerEventHandler* player = FindPlayer(error);
  if (player == nullptr) return false;
  player->Land.Send(speed);
  return true;
}

CommandEntry damage("damage", DamageCommand);
CommandEntry heal("heal", HealCommand);
CommandEntry setDefense("set-defense", SetDefenseCommand);
CommandEntry land("land", LandCommand);

}  // namespace
}  // namespace app
