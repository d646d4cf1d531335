// The held objects' driver command: equip, the hub's request to hold another item.
#include <memory>
#include <string>
#include <vector>

#include "app/command_args.h"
#include "app/commands.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "items/savable_item.h"

namespace app {
namespace {

// The item a selection would hand over: the first hotbar, then bag, holder of that name.
std::shared_ptr<Emberwild::SavableItem> CarriedItem(const std::string& name) {
  // Without an inventory the answer is null, the same as for an item not carried, and EquipCommand
  // then turns to NewItem.
  auto* inventory = Emberwild::InventoryController::Instance();
  if (inventory == nullptr) return nullptr;
  // The list holds pointers, so neither collection is copied. With the same name in both, the
  // hotbar's item is returned.
  for (const auto* holders : {&inventory->m_HotbarCollection, &inventory->m_InventoryCollection})
    for (const auto& holder : *holders)
      if (holder && holder->HasItem() && holder->CurrentItem()->Name() == name) return holder->CurrentItem();
  return nullptr;
}

// Makes a single item that is put in no holder, so the inventory does not change. Null comes with
// error filled in.
std::shared_ptr<Emberwild::SavableItem> NewItem(const std::string& name, std::string& error) {
  const Emberwild::ItemDatabase* database = nullptr;
  if (auto* inventory = Emberwild::InventoryController::Instance()) database = inventory->Database();
  // Reached when there is no inventory or it has no database, so a known item can still be made
  // from the controller's one.
  if (database == nullptr) database = Emberwild::GameController::ItemDatabase();
  const Emberwild::ItemData* data = nullptr;
  if (database == nullptr || !database->FindItemByName(name, data)) {
    error = "the item database has no \"" + name + "\"";
    return nullptr;
  }
  return std::make_shared<Emberwild::SavableItem>(*data, 1);
}

// equip NAME|none [instantly]: the hub's ChangeEquippedItem, as a hotbar selection tries it.
bool EquipCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  // True only for exactly two arguments ending in that word; any other second word, as in "equip
  // none now", therefore gets the usage message below.
  const bool instantly = args.size() == 2 && args[1] == "instantly";
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !instantly)) {
    error = "usage: equip NAME|none [instantly] (NAME an item of the database, e.g. \"Stone Hatchet\")";
    return false;
  }
  if (!ReadName(args[0], error)) return false;
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  if (player == nullptr) {
    error = "the scene has no player";
    return false;
  }
  // Stays null for "none", and the request below is then made with no item.
  std::shared_ptr<Emberwild::SavableItem> item;
  if (args[0] != "none") {
    item = CarriedItem(args[0]);
    // A carried item is handed over as the same shared object, not a fresh one of that name; a new
    // one is built only when none is carried.
    if (!item) item = NewItem(args[0], error);
    if (!item) return false;
  }
  if (!player->ChangeEquippedItem.Try(std::move(item), instantly)) {
    error = "the player has no first-person manager to hold it";
    return false;
  }
  return true;
}

CommandEntry equip("equip", EquipCommand);

}  // namespace
}  // namespace app
