#pragma once
// The observable game state the driver prints: named sections, each a JSON object.
// A feature adds its section in a file of its own with a StateSection registrar.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace hearth {
class World;
}

namespace app {

using SectionWriter = std::function<void(hearth::World& world, nlohmann::json& section)>;

/// Registers a state section at start-up: `static app::StateSection tips("tips", WriteTips);`
struct StateSection {
  StateSection(std::string name, SectionWriter writer);
};

/// The names of every section, in registration order.
std::vector<std::string> StateSectionNames();
/// The whole state (every section) or one section; false when the name is unknown.
bool WriteState(hearth::World& world, const std::string& section, nlohmann::json& out);

}  // namespace app
