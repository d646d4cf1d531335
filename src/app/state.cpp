/*
 * Keeps a registry of named section writers and runs them on demand to build the JSON state.
 * Static StateSection objects fill the registry during start-up, each adding a name and a writer.
 * WriteState later hands each chosen writer a fresh object and stores the result under its name.
 */
#include "app/state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "hearth/routine_scheduler.h"
#include "hearth/world.h"

namespace app {
namespace {
struct Registered {
  std::string name;
  SectionWriter writer;
};
// A function-local static is built on first use, so registrars in other source files can add to it
// in whatever order their statics are initialised.
std::vector<Registered>& Sections() {
  static std::vector<Registered> sections;
  return sections;
}

void WriteTime(hearth::World& world, nlohmann::json& section) {
  const hearth::Clock& clock = world.GetClock();
  section["now"] = clock.now;
  section["frame"] = clock.frameCount;
  section["delta"] = clock.delta;
  section["routines"] = world.Routines().Count();
}

void WriteScene(hearth::World& world, nlohmann::json& section) {
  hearth::Scene* scene = world.ActiveScene();
  section["name"] = scene != nullptr ? scene->Name() : "";
  section["buildIndex"] = scene != nullptr ? scene->BuildIndex() : -1;
  section["objects"] = world.ObjectCount();
  nlohmann::json roots = nlohmann::json::array();
  if (scene != nullptr)
    for (hearth::GameObject* root : scene->RootObjects()) roots.push_back(root->Name());
  section["roots"] = roots;
}

StateSection time("time", WriteTime);
StateSection scene("scene", WriteScene);
}  // namespace

StateSection::StateSection(std::string name, SectionWriter writer) {
  Sections().push_back({std::move(name), std::move(writer)});
}

std::vector<std::string> StateSectionNames() {
  std::vector<std::string> names;
  for (const Registered& section : Sections()) names.push_back(section.name);
  return names;
}

// An empty name selects every section. An unknown one leaves `out` an empty object and returns
// false.
bool WriteState(hearth::World& world, const std::string& section, nlohmann::json& out) {
  out = nlohmann::json::object();
  for (const Registered& registered : Sections()) {
    if (!section.empty() && registered.name != section) continue;
    nlohmann::json written = nlohmann::json::object();
    registered.writer(world, written);
    out[registered.name] = std::move(written);
  }
  return section.empty() || out.contains(section);
}

}  // namespace app
