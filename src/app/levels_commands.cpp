// The level start's driver commands: leave, enter and device.
#include <string>
#include <vector>

#include "app/commands.h"
#include "hearth/screen.h"
#include "hearth/world.h"

namespace app {
namespace {

bool LoadNow(hearth::World& world, const std::string& scene, std::string& error) {
  if (world.LoadSceneNow(scene)) return true;
  error = "cannot load scene '" + scene + "'";
  for (const hearth::ContentError& reason : world.LastContentErrors()) error += "; " + reason.ToString();
  return false;
}

// Leaving a level goes back to the level map; nothing is saved on the way, as in the game.
bool LeaveCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (!args.empty()) {
    error = "usage: leave";
    return false;
  }
  return LoadNow(world, "select", error);
}

// A fresh load of the level's scene: its start runs again from the stored keys.
bool EnterCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: enter forest|snow";
    return false;
  }
  const std::string& level = args[0];
  if (level == "forest" || level == "forest2" || level == "Forest") return LoadNow(world, "forest2", error);
  if (level == "snow" || level == "Snow") return LoadNow(world, "snow", error);
  error = "no level '" + level + "' (forest or snow)";
  return false;
}

bool DeviceCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: device MODEL (\"\" for none)";
    return false;
  }
  hearth::Screen::SetDeviceModel(args[0]);
  return true;
}

CommandEntry leave("leave", LeaveCommand);
CommandEntry enter("enter", EnterCommand);
CommandEntry device("device", DeviceCommand);

}  // namespace
}  // namespace app
