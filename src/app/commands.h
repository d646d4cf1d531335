#pragma once
// The driver's commands of the game's features. A feature adds its commands in a file of its
// own with a CommandEntry registrar, as state sections do.

#include <functional>
#include <string>
#include <vector>

namespace hearth {
class World;
}

namespace app {

/// Runs one command, given the words after its name; false with `error` set on bad input.
using CommandRunner = std::function<bool(hearth::World& world, const std::vector<std::string>& args, std::string& error)>;

/// Registers a command at start-up: `static app::CommandEntry build("build", BuildCommand);`
struct CommandEntry {
  CommandEntry(std::string name, CommandRunner run);
};

/// The registered command of that name, or null.
const CommandRunner* FindCommand(const std::string& name);

}  // namespace app
