// The "stations" state section: every smelting station of the level, numbered as the save numbers them.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "crafting/smelting_station.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "items/savable_item.h"

namespace app {
namespace {

using Emberwild::ItemHolder;

nlohmann::json Clock(const Emberwild::SavableItem& item, const char* property) {
  const Emberwild::ItemProperty::Value* value = item.GetPropertyValue(property);
  if (value == nullptr) return nullptr;
  return value->Float().Current();
}

nlohmann::json Place(const std::shared_ptr<ItemHolder>& holder, const char* clockProperty) {
  if (!holder || !holder->HasItem()) return {{"name", nullptr}, {"count", 0}, {"clock", nullptr}};
  const Emberwild::SavableItem& item = *holder->CurrentItem();
  return {{"name", item.Name()}, {"count", item.CurrentInStack()}, {"clock", Clock(item, clockProperty)}};
}

void WriteStations(hearth::World& world, nlohmann::json& section) {
  nlohmann::json list = nlohmann::json::array();
  for (Emberwild::SmeltingStation* station : Emberwild::FindSmeltingStations(world)) {
    nlohmann::json loot = nlohmann::json::array();
    for (const std::shared_ptr<ItemHolder>& holder : station->LootSlots()) {
      if (holder && holder->HasItem()) {
        loot.push_back({{"name", holder->CurrentItem()->Name()}, {"count", holder->CurrentItem()->CurrentInStack()}});
      } else {
        loot.push_back({{"name", nullptr}, {"count", 0}});
      }
    }
    list.push_back({{"object", station->GetGameObject().Path()},
                    {"type", Emberwild::ToString(station->m_Type)},
                    {"burning", station->IsBurning.Get()},
                    {"progress", station->Progress.Get()},
                    {"result", station->ItemResult()},
                    {"fuel", Place(station->FuelSlot(), "Fuel Time")},
                    {"input", Place(station->InputSlot(), "Burn Time")},
                    {"loot", loot}});
  }
  section = std::move(list);
}

StateSection stations("stations", WriteStations);

}  // namespace
}  // namespace app
