// The smelting stations' driver commands: station-fire, open-station and station-put.
#include <string>
#include <vector>

#include "app/command_args.h"
#include "app/commands.h"
#include "crafting/smelting_station.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"

namespace app {
namespace {

using Emberwild::SmeltingStation;

// The station numbered as the level save and the "stations" section number it.
SmeltingStation* FindStation(hearth::World& world, const std::string& index, std::string& error) {
  // The stations are looked up afresh for each command, so an index counts against the scene as it
  // stands now, not against an earlier list.
  const std::vector<SmeltingStation*> stations = Emberwild::FindSmeltingStations(world);
  int number = 0;
  // The last argument is the least value accepted; with 0 here, the cast to size_t below never
  // wraps a negative number into a huge one.
  if (!ReadInt(index, number, error, 0)) return nullptr;
  // With two stations, 0 and 1 pass and 2 is refused; a scene without stations refuses every
  // index.
  if (static_cast<std::size_t>(number) >= stations.size()) {
    error = "no station " + index + " (the scene has " + std::to_string(stations.size()) + ")";
    return nullptr;
  }
  return stations[static_cast<std::size_t>(number)];
}

// Like the other commands here, returns false with `error` set on failure; the driver then puts
// the command's name before the text and ends the script.
bool StationFire(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) {
    error = "usage: station-fire INDEX on|off";
    return false;
  }
  SmeltingStation* station = FindStation(world, args[0], error);
  if (station == nullptr) return false;
  if (args[1] == "on") {
    station->setFire();
  } else {
    station->StopBurning();
  }
  world.FlushDestroyed();
  return true;
}

bool OpenStation(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "usage: open-station INDEX";
    return false;
  }
  SmeltingStation* station = FindStation(world, args[0], error);
  if (station == nullptr) return false;
  // Looked up after the station, so a wrong index is reported even in a scene that has no player.
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  if (player == nullptr) {
    error = "the scene has no player to open the station";
    return false;
  }
  station->OnInteract(*player);
  world.FlushDestroyed();
  return true;
}

// The game controller's database comes first and the inventory's is the fallback. Null when
// neither has one, which StationPut reports as an unknown item.
const Emberwild::ItemDatabase* Database() {
  if (const Emberwild::ItemDatabase* database = Emberwild::GameController::ItemDatabase()) return database;
  Emberwild::InventoryController* inventory = Emberwild::InventoryController::Instance();
  return inventory != nullptr ? inventory->Database() : nullptr;
}

// Only what the station's own slots accept, so a script cannot set up what a player cannot.
bool StationPut(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  int amount = 0;
  if (args.size() != 4 || (args[1] != "fuel" && args[1] != "input")) {
    error = "usage: station-put INDEX fuel|input ITEM COUNT (COUNT at least 1)";
    return false;
  }
  // ITEM and COUNT are checked before the station is looked up, so a malformed word is reported
  // ahead of a wrong index.
  if (!ReadName(args[2], error) || !ReadInt(args[3], amount, error, 1)) return false;
  SmeltingStation* station = FindStation(world, args[0], error);
  if (station == nullptr) return false;
  const bool fuel = args[1] == "fuel";
  const std::shared_ptr<Emberwild::ItemHolder>& holder = fuel ? station->FuelSlot() : station->InputSlot();
  // A script has to let the scene run a frame before its first station-put, because until then the
  // slot's holder is null.
  if (!holder) {
    error = "station " + args[0] + " has not had its first frame yet";
    return false;
  }
  const Emberwild::ItemDatabase* database = Database();
  const Emberwild::ItemData* item = nullptr;
  if (database == nullptr || !database->FindItemByName(args[2], item)) {
    error = "no item named '" + args[2] + "'";
    return false;
  }
  const auto has = [&](const char* property) {
    for (const Emberwild::ItemProperty::Value& value : item->m_PropertyValues)
      if (value.Name() == property) return true;
    return false;
  };
  // Fuel needs one property, but input needs both: an item with "Burn Time" and no "Burn Result"
  // is refused.
  if (fuel ? !has("Fuel Time") : !(has("Burn Time") && has("Burn Result"))) {
    error = "'" + args[2] + "' is not " + (fuel ? "a fuel (no \"Fuel Time\")" : "smeltable (no \"Burn Time\")");
    return false;
  }
  int added = 0;
  if (!holder->TryAddItem(*item, amount, added)) {
    error = "the station's " + args[1] + " holds something else or is full";
    return false;
  }
  world.FlushDestroyed();
  return true;
}

// Built during static initialisation, these tie each name to its function. The driver drops the
// name before the call, so `station-put 0 fuel Coal 5` arrives as four words, with the index in
// args[0].
CommandEntry fire("station-fire", StationFire);
CommandEntry open("open-station", OpenStation);
CommandEntry put("station-put", StationPut);

}  // namespace
}  // namespace app
