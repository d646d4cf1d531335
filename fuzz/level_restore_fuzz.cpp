// A level started over any stored values: the input fills an in-memory store, then the level
// (the lighter forest or snow) loads and runs past its start and both stepped restores.
//
// The input is text, one stored value a line, so seeds are real saves as the inspector shows
// them and the fuzzer's mutations stay near the keys the level reads:
//
//   level snow                                  which level starts (forest unless said)
//   KEY int 5 | KEY float 0.5 | KEY text ANY TEXT
//   KEY ints 1 2 3 | KEY floats 1 2.5 | KEY bools 1 0 1
//   KEY texts Wood|Stone|null                   '|' separates the entries
//   KEY vector3s 1 2 3 4 5 6 | KEY quaternions 0 0 0 1
//   KEY vector3 1 2 3
//
// A line of another shape is passed over.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hearth/ads.h"
#include "hearth/audio.h"
#include "hearth/input.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_data.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "small_levels.h"
#include "storage/pref_arrays.h"

namespace {

using Emberwild::PrefArrays;

std::vector<float> Floats(std::istringstream& words) {
  std::vector<float> values;
  std::string word;
  while (words >> word) values.push_back(std::strtof(word.c_str(), nullptr));
  return values;
}

std::vector<int> Ints(std::istringstream& words) {
  std::vector<int> values;
  std::string word;
  while (words >> word) values.push_back(static_cast<int>(std::strtol(word.c_str(), nullptr, 10)));
  return values;
}

std::string Rest(std::istringstream& words) {
  std::string rest;
  std::getline(words >> std::ws, rest);
  return rest;
}

// Stores one line's value; the level's name when the line names it.
void StoreLine(const std::string& line, hearth::Preferences& prefs, std::string& level) {
  std::istringstream words(line);
  std::string key, kind;
  if (!(words >> key >> kind)) return;
  if (key == "level") {
    level = kind == "snow" ? "snow" : "forest2";
  } else if (kind == "int") {
    const std::vector<int> values = Ints(words);
    if (!values.empty()) prefs.SetInt(key, values.front());
  } else if (kind == "float") {
    const std::vector<float> values = Floats(words);
    if (!values.empty()) prefs.SetFloat(key, values.front());
  } else if (kind == "text") {
    prefs.SetString(key, Rest(words));
  } else if (kind == "ints") {
    PrefArrays::SetIntArray(key, Ints(words), prefs);
  } else if (kind == "floats") {
    PrefArrays::SetFloatArray(key, Floats(words), prefs);
  } else if (kind == "bools") {
    std::vector<bool> values;
    for (int value : Ints(words)) values.push_back(value != 0);
    PrefArrays::SetBoolArray(key, values, prefs);
  } else if (kind == "texts") {
    std::vector<std::string> values;
    std::istringstream entries(Rest(words));
    for (std::string entry; std::getline(entries, entry, '|');) values.push_back(entry);
    PrefArrays::SetStringArray(key, values, prefs);
  } else if (kind == "vector3s" || kind == "vector3") {
    const std::vector<float> f = Floats(words);
    std::vector<hearth::Vector3> values;
    for (std::size_t i = 0; i + 2 < f.size(); i += 3) values.push_back({f[i], f[i + 1], f[i + 2]});
    if (kind == "vector3s") PrefArrays::SetVector3Array(key, values, prefs);
    else if (!values.empty()) PrefArrays::SetVector3(key, values.front(), prefs);
  } else if (kind == "quaternions") {
    const std::vector<float> f = Floats(words);
    std::vector<hearth::Quaternion> values;
    for (std::size_t i = 0; i + 3 < f.size(); i += 4) values.push_back({f[i], f[i + 1], f[i + 2], f[i + 3]});
    PrefArrays::SetQuaternionArray(key, values, prefs);
  }
}

// The level's world, kept between inputs so its templates and assets are read once; each
// input loads the level afresh.
hearth::World& TheWorld() {
  static hearth::World* world = new hearth::World({.contentRoot = fuzz::SmallLevelsContent(), .fixedDeltaTime = 0.1});
  return *world;
}

// What the input came to: every holder's item and count, and where the player stands.
std::string g_Outcome;

void Describe(const std::vector<std::shared_ptr<Emberwild::ItemHolder>>& holders, std::ostringstream& out) {
  for (const std::shared_ptr<Emberwild::ItemHolder>& holder : holders) {
    if (holder == nullptr || !holder->HasItem()) out << '-';
    else out << holder->CurrentItem()->Name() << 'x' << holder->CurrentItem()->CurrentInStack();
    out << ',';
  }
  out << '|';
}

void CheckHolders(const std::vector<std::shared_ptr<Emberwild::ItemHolder>>& holders) {
  for (const std::shared_ptr<Emberwild::ItemHolder>& holder : holders) {
    if (holder == nullptr || !holder->HasItem()) continue;
    const Emberwild::SavableItem& item = *holder->CurrentItem();
    fuzz::Require(item.CurrentInStack() >= 1, "a restored stack holds at least one");
    // The wallet's jewels are one stack whatever their count (docs/rewards.md).
    if (item.Name() == "Jewel") continue;
    fuzz::Require(item.CurrentInStack() <= item.ItemData().StackSize(), "a restored stack holds at most its stack size");
  }
}

}  // namespace

extern "C" const char* FuzzOutcome() { return g_Outcome.c_str(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hearth::LogCapture quiet;
  hearth::World& world = TheWorld();
  hearth::Ads::Reset();
  hearth::Audio::Reset();
  hearth::Input::Reset();
  world.GetRandom().Seed(0);

  auto prefs = std::make_unique<hearth::MemoryPreferences>();
  std::string level = "forest2";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) StoreLine(line, *prefs, level);
  world.SetPreferences(std::move(prefs));

  fuzz::Require(world.LoadSceneNow(level), "the level loads");
  // Past the start (first frame) and both stepped restores (0.1 s and 0.5 s).
  for (int frame = 0; frame < 7; ++frame) world.Step(0.1);
  auto* inventory = hearth::FindObjectOfType<Emberwild::InventoryController>();
  fuzz::Require(inventory != nullptr, "the level keeps its inventory");
  CheckHolders(inventory->m_InventoryCollection);
  CheckHolders(inventory->m_HotbarCollection);
  CheckHolders(inventory->m_EquipmentHolders);
  std::ostringstream outcome;
  outcome << level << ' ';
  Describe(inventory->m_InventoryCollection, outcome);
  Describe(inventory->m_HotbarCollection, outcome);
  Describe(inventory->m_EquipmentHolders, outcome);
  if (const hearth::GameObject* player = world.FindWithTag("Player")) {
    const hearth::Vector3 at = player->GetTransform().Position();
    fuzz::Require(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z), "the player stands somewhere");
    outcome << ' ' << at.x << ' ' << at.y << ' ' << at.z;
  }
  g_Outcome = outcome.str();
  return 0;
}
