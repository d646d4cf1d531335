/*
 * Keeps the driver's commands by name and runs them. CommandEntry objects fill the single registry
 * at start-up, and a lookup hands back the runner to call. Both kinds of command are stored in the
 * form that takes a context, so running one follows the same path whichever way it was written.
 */
#include "app/commands.h"

#include <cstdio>
#include <utility>

#include "app/driver.h"
#include "hearth/world.h"

namespace app {

// ---------------------------------------------------------------- context

CommandContext::CommandContext(hearth::World& world, DriverOptions& options, const hearth::LogCapture& log,
                               Printer print)
    : m_World(world), m_Options(&options), m_Log(&log), m_Print(std::move(print)) {}

// `m_OwnOptions` is declared before `m_Options` and so is set first; swapping the members would
// leave `m_Options` null.
CommandContext::CommandContext(hearth::World& world)
    : m_World(world), m_OwnOptions(std::make_unique<DriverOptions>()), m_Options(m_OwnOptions.get()) {}

// Defined here because the header only forward-declares DriverOptions, and the unique_ptr needs
// the whole type to delete it.
CommandContext::~CommandContext() = default;

void CommandContext::Print(const nlohmann::json& object) {
  if (m_Print) m_Print(object);
  else m_Printed.push_back(object);
}

// ---------------------------------------------------------------- runner

CommandRunner::CommandRunner(WithContext run) : m_Run(std::move(run)) {}

CommandRunner::CommandRunner(WithWorld run)
    : m_Run([run = std::move(run)](CommandContext& context, const CommandArgs& args, std::string& error) {
        // A failed command returns before the flush, so what it had destroyed by then stays
        // pending.
        if (!run(context.World(), args, error)) return false;
        context.World().FlushDestroyed();
        return true;
      }) {}

bool CommandRunner::operator()(CommandContext& context, const CommandArgs& args, std::string& error) const {
  return m_Run(context, args, error);
}

bool CommandRunner::operator()(hearth::World& world, const CommandArgs& args, std::string& error) const {
  // The context ends with the call, and what the command printed or recorded goes with it.
  CommandContext context(world);
  return m_Run(context, args, error);
}

// ---------------------------------------------------------------- registry

bool CommandRegistry::Add(const std::string& name, CommandRunner run) {
  if (!name.empty() && m_Commands.try_emplace(name, std::move(run)).second) return true;
  m_Refused.push_back(name);
  return false;
}

// The pointer stays good while more commands are added, since a map doesn't move its entries.
const CommandRunner* CommandRegistry::Find(const std::string& name) const {
  auto found = m_Commands.find(name);
  return found != m_Commands.end() ? &found->second : nullptr;
}

std::vector<std::string> CommandRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, run] : m_Commands) names.push_back(name);
  return names;
}

// Built on the first call, so a registrar can use it whatever order the source files' statics are
// initialised in.
CommandRegistry& Commands() {
  static CommandRegistry commands;
  return commands;
}

namespace {
// At start-up nothing else is running yet to tell it: standard error is the one place.
void Register(const std::string& name, CommandRunner run) {
  if (!Commands().Add(name, std::move(run)))
    std::fprintf(stderr, "emberwild: the driver command '%s' is registered twice\n", name.c_str());
}
}  // namespace

CommandEntry::CommandEntry(const std::string& name, CommandRunner::WithWorld run) {
  Register(name, CommandRunner(std::move(run)));
}

CommandEntry::CommandEntry(const std::string& name, CommandRunner::WithContext run) {
  Register(name, CommandRunner(std::move(run)));
}

const CommandRunner* FindCommand(const std::string& name) { return Commands().Find(name); }

}  // namespace app
