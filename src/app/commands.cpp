#include "app/commands.h"

#include <utility>

namespace app {
namespace {
struct Registered {
  std::string name;
  CommandRunner run;
};
std::vector<Registered>& Commands() {
  static std::vector<Registered> commands;
  return commands;
}
}  // namespace

CommandEntry::CommandEntry(std::string name, CommandRunner run) {
  Commands().push_back({std::move(name), std::move(run)});
}

const CommandRunner* FindCommand(const std::string& name) {
  for (const Registered& command : Commands())
    if (command.name == name) return &command.run;
  return nullptr;
}

}  // namespace app
