// The driver's state-hash command.
#include "app/state_hash.h"

#include <cstdio>
#include <vector>

#include "app/commands.h"
#include "app/state.h"
#include "app/state_json.h"
#include "hearth/game_object.h"
#include "hearth/preferences.h"
#include "hearth/scene.h"
#include "hearth/world.h"

namespace app {
namespace {

// Reduces the observable state to hashes and offers them as a command. HashedState collects the
// state sections, preferences and scene objects into one JSON object; StateHashReport turns the
// whole and each part into canonical text and hashes it; the command prints that report and can
// compare it with an expected hash. The separate part hashes show where two runs differ when the
// whole does not match. A value, key or array order that changes here or in a section writer
// changes the hash, and hashes recorded earlier no longer match.
nlohmann::json PrefsJson(const hearth::Preferences& prefs) {
  nlohmann::json entries = nlohmann::json::array();
  for (const std::string& key : prefs.Keys()) {
    const std::optional<hearth::PreferenceValue> value = prefs.Find(key);
    if (!value) continue;
    // The kind is tested one by one, and the last branch takes the rest as a string. std::get
    // throws for any other kind, so a new kind of preference needs its own branch before it.
    if (const int* i = std::get_if<int>(&*value)) entries.push_back({key, "int", *i});
    else if (const float* f = std::get_if<float>(&*value)) entries.push_back({key, "float", *f});
    else entries.push_back({key, "string", std::get<std::string>(*value)});
  }
  return entries;
}

// Appends the object and then its whole subtree to one flat list. If A has children B and C, and B
// has child D, the order is A, B, D, C; the "children" count in each entry is what lets the tree
// be read back from it. Position, rotation and scale are the local ones.
void AddObject(const hearth::GameObject& object, nlohmann::json& out) {
  const hearth::Transform& transform = object.GetTransform();
  nlohmann::json components = nlohmann::json::array();
  for (const auto& component : object.Components()) components.push_back(component->GetType().Name());
  const hearth::Quaternion rotation = transform.LocalRotation();
  out.push_back({{"name", object.Name()},
                 {"id", object.GetInstanceID()},
                 {"tag", object.Tag()},
                 {"layer", object.Layer()},
                 {"active", object.ActiveSelf()},
                 {"position", Json(transform.LocalPosition())},
                 {"rotation", {rotation.x, rotation.y, rotation.z, rotation.w}},
                 {"scale", Json(transform.LocalScale())},
                 {"children", transform.ChildCount()},
                 {"components", components}});
  for (const hearth::Transform* child : transform.Children()) AddObject(child->GetGameObject(), out);
}

nlohmann::json ObjectsJson(hearth::World& world) {
  nlohmann::json objects = nlohmann::json::array();
  if (hearth::Scene* scene = world.ActiveScene())
    for (const hearth::GameObject* root : scene->RootObjects()) AddObject(*root, objects);
  return objects;
}

// Objects dump with their keys in order (the default map), numbers in their shortest
// round-trip form: the text depends on the values only.
std::string Canonical(const nlohmann::json& value) {
  // The -1 keeps the text on one line. The replace handler puts a substitute character in place of
  // invalid UTF-8, where the default handler would throw and no hash would be made.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// With a hash, a check: a recording ends so, and its replay fails (exit 1) where it does not
// reach the recorded state.
bool StateHashCommand(CommandContext& context, const CommandArgs& args, std::string& error) {
  // Capitals are refused because the expected hash is later compared as plain text with the
  // lower-case output of HashText.
  const auto hashText = [](const std::string& word) {
    return word.size() == 16 && word.find_first_not_of("0123456789abcdef") == std::string::npos;
  };
  if (args.size() > 1 || (args.size() == 1 && !hashText(args[0]))) {
    error = "usage: state-hash [EXPECTED] (EXPECTED: the sixteen lower-case hexadecimal digits the hash must be)";
    return false;
  }
  const nlohmann::json report = StateHashReport(context.World());
  // Printed before the comparison, so the part hashes are there to look at when the check fails.
  context.Print(report);
  if (args.empty()) return true;
  ScriptRecord& record = context.Record();
  // Set for every check, whether it passes or not, and left alone when no hash was given.
  record.stateHashCheckLine = record.line;
  if (report["stateHash"] == args[0]) return true;
  // A mismatch is counted and printed, yet the command still returns true: false is kept for wrong
  // usage, where the error text is set.
  ++record.failedExpects;
  context.Print({{"expect", "failed"},
                 {"line", record.line},
                 {"path", "stateHash"},
                 {"op", "=="},
                 {"value", args[0]},
                 {"actual", report["stateHash"]}});
  return true;
}

CommandEntry stateHash("state-hash", CommandRunner::WithContext(StateHashCommand));

}  // namespace

std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char byte : bytes) {
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise be sign-extended
    // and flip the upper bits too. The multiplication wraps modulo 2^64, which is well defined for
    // unsigned types and part of the algorithm.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string HashText(std::uint64_t hash) {
  // Sixteen digits and the terminating null. The format pads with zeros, so 0x1f becomes
  // 000000000000001f and the length is fixed.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

nlohmann::json HashedState(hearth::World& world) {
  nlohmann::json state;
  WriteState(world, "", state);
  // Added after the sections, so a state section named "prefs" or "objects" would be overwritten
  // here.
  state["prefs"] = PrefsJson(world.Prefs());
  state["objects"] = ObjectsJson(world);
  return state;
}

nlohmann::json StateHashReport(hearth::World& world) {
  const nlohmann::json state = HashedState(world);
  nlohmann::json parts = nlohmann::json::object();
  for (const auto& [name, part] : state.items()) parts[name] = HashText(Fnv1a64(Canonical(part)));
  // The whole is hashed from its own text, not from the part hashes, so it covers the part names
  // as well.
  return {{"stateHash", HashText(Fnv1a64(Canonical(state)))}, {"parts", parts}};
}

}  // namespace app
