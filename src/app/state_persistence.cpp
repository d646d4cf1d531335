// The "levelSave" state section: the stored level keys of the loaded level, decoded.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "app/state.h"
#include "app/state_json.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "persistence/level_save.h"
#include "storage/pref_arrays.h"
#include "storage/world_keys.h"

namespace app {
namespace {

namespace Keys = Emberwild::LevelKeys;
using Emberwild::PrefArrays;

// Absent keys print as null, so a script tells "not saved" from "saved empty".
class StoredLevel {
 public:
  // Reads a level's saved values back from the preferences and prints them, without writing to the
  // store. WriteLevelSave takes the level name from the inventory controller and builds a
  // StoredLevel over the world's preferences. Key then makes the full key for that level, and
  // Texts, Ints, Floats or Plain decodes what is stored under it. Stations does the same for the
  // numbered station keys. StoredLevel owns its level name but only refers to the preferences, so
  // it must not outlive them.
  StoredLevel(const hearth::Preferences& prefs, std::string level) : m_Prefs(prefs), m_Level(std::move(level)) {}

  // Has shows only that the key exists, not what kind of value it holds. The caller must pick the
  // reader that fits the key, here and in the two readers below.
  nlohmann::json Texts(const std::string& key) const {
    return Has(key) ? nlohmann::json(PrefArrays::GetStringArray(key, m_Prefs)) : nullptr;
  }
  nlohmann::json Ints(const std::string& key) const {
    return Has(key) ? nlohmann::json(PrefArrays::GetIntArray(key, m_Prefs)) : nullptr;
  }
  nlohmann::json Floats(const std::string& key) const {
    return Has(key) ? nlohmann::json(PrefArrays::GetFloatArray(key, m_Prefs)) : nullptr;
  }
  // For keys that hold a single value rather than an array. The JSON type follows the stored one,
  // so a number stays a number and a text stays a text. Stations relies on null from here meaning
  // that the key is absent.
  nlohmann::json Plain(const std::string& key) const {
    const std::optional<hearth::PreferenceValue> value = m_Prefs.Find(key);
    if (!value) return nullptr;
    // The lambda is compiled for every alternative of the variant, so each type a preference can
    // hold must convert to JSON.
    return std::visit([](const auto& v) { return nlohmann::json(v); }, *value);
  }
  std::string Key(std::string_view suffix) const { return Keys::Level(m_Level, suffix); }
  // Adds the station's index to the key; indices are passed in from 0 upwards by Stations.
  std::string Key(int station, std::string_view suffix) const { return Keys::Station(m_Level, station, suffix); }

 private:
  bool Has(const std::string& key) const { return m_Prefs.HasKey(key); }
  // A reference, not a copy: each read goes to the world's own preferences.
  const hearth::Preferences& m_Prefs;
  std::string m_Level;
};

// The input name key decides whether a station exists. With input names stored for stations 0, 1
// and 3, the loop stops at 2 and prints two entries, and station 3 is not reached. Other keys
// missing from a listed station print as null and do not end the loop.
nlohmann::json Stations(const StoredLevel& stored) {
  nlohmann::json stations = nlohmann::json::array();
  // Station keys have no count key of their own: they end where the first index is missing.
  for (int i = 0; !stored.Plain(stored.Key(i, Keys::SmeltInputName)).is_null(); ++i)
    stations.push_back({{"input", stored.Plain(stored.Key(i, Keys::SmeltInputName))},
                        {"inputCount", stored.Plain(stored.Key(i, Keys::SmeltInputCount))},
                        {"fuel", stored.Plain(stored.Key(i, Keys::SmeltFuelName))},
                        {"fuelCount", stored.Plain(stored.Key(i, Keys::SmeltFuelCount))},
                        {"loot", stored.Texts(stored.Key(i, Keys::SmeltLootNames))},
                        {"lootCounts", stored.Ints(stored.Key(i, Keys::SmeltLootCounts))}});
  return stations;
}

void WriteLevelSave(hearth::World& world, nlohmann::json& section) {
  auto* inventory = static_cast<Emberwild::InventoryController*>(
      world.FindObjectOfType(Emberwild::InventoryController::StaticType(), true));
  section["level"] = inventory != nullptr ? nlohmann::json(inventory->SceneName) : nullptr;
  // The keys cannot be built without the controller's scene name, so only a null "level" is
  // printed.
  if (inventory == nullptr) return;
  const StoredLevel stored(world.Prefs(), inventory->SceneName);
  // Names, counts and durabilities are stored under separate keys and printed as they are. Their
  // lengths are not compared, so a mismatch in the save stays visible in the output.
  section["inventory"] = {{"names", stored.Texts(stored.Key(Keys::InventoryItems))},
                          {"counts", stored.Ints(stored.Key(Keys::InventoryCounts))},
                          {"durabilities", stored.Floats(stored.Key(Keys::InventoryDurabilities))}};
  section["hotbar"] = {{"names", stored.Texts(stored.Key(Keys::HotbarItems))},
                       {"counts", stored.Ints(stored.Key(Keys::HotbarCounts))},
                       {"durabilities", stored.Floats(stored.Key(Keys::HotbarDurabilities))}};
  section["equipment"] = {{"names", stored.Texts(stored.Key(Keys::EquipmentItems))},
                          {"durabilities", stored.Floats(stored.Key(Keys::EquipmentDurabilities))}};
  // These suffixes come from WorldKeys, not LevelKeys, but go through the same Key call and so
  // belong to the same level.
  section["dropped"] = {{"names", stored.Texts(stored.Key(Emberwild::WorldKeys::DroppedItems))},
                        {"counts", stored.Ints(stored.Key(Emberwild::WorldKeys::DroppedCounts))}};
  section["anvil"] = {{"input", stored.Plain(stored.Key(Keys::AnvilInputName))},
                      {"inputDurability", stored.Plain(stored.Key(Keys::AnvilInputDurability))},
                      {"result", stored.Plain(stored.Key(Keys::AnvilResultName))}};
  section["stations"] = Stations(stored);
  // The two positions are stored as float arrays and need Floats; thirst, health and hunger are
  // single values and go through Plain.
  section["player"] = {{"position", stored.Floats(stored.Key(Keys::PlayerPosition))},
                       {"thirst", stored.Plain(stored.Key(Keys::PlayerThirst))},
                       {"health", stored.Plain(stored.Key(Keys::PlayerHealth))},
                       {"hunger", stored.Plain(stored.Key(Keys::PlayerHunger))},
                       {"sleepPosition", stored.Floats(stored.Key(Keys::PlayerSleepPosition))}};
  section["hour"] = stored.Plain(stored.Key(Keys::CurrentHour));
  // Counts every key in the preferences, not just those of this level, so it can exceed the number
  // of values printed above.
  section["storedKeys"] = world.Prefs().Keys().size();
}

StateSection levelSave("levelSave", WriteLevelSave);

}  // namespace
}  // namespace app
