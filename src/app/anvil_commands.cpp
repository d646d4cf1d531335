// The anvil's driver commands: open-anvil, anvil-put and anvil-repair.
#include <memory>
#include <string>
#include <vector>

#include "app/command_args.h"
#include "app/commands.h"
#include "crafting/anvil.h"
#include "crafting/anvil_gui.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"

namespace app {
namespace {

using Emberwild::Anvil;
using Emberwild::AnvilGUI;

constexpr const char* kPutUsage = "usage: anvil-put ITEM [DURABILITY]";

template <class T>
T* Find(hearth::World& world) {
  // The search is by T's own type, which is what makes the downcast valid; a null result stays
  // null, so callers must test it.
  return static_cast<T*>(world.FindObjectOfType(T::StaticType()));
}

Anvil* FindAnvil(hearth::World& world, std::string& error) {
  Anvil* anvil = Find<Anvil>(world);
  if (anvil == nullptr) error = "the scene has no Anvil";
  return anvil;
}

// A refusal by the game (the half-second state gate, an open inventory) is no error: the state shows it.
bool OpenAnvilCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (!args.empty()) {
    error = "usage: open-anvil";
    return false;
  }
  Anvil* anvil = FindAnvil(world, error);
  if (anvil == nullptr) return false;
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  if (player == nullptr) player = Find<Emberwild::PlayerEventHandler>(world);
  if (player == nullptr) {
    error = "the scene has no player";
    return false;
  }
  anvil->OnInteract(*player);
  return true;
}

// Replaces whatever the input holds, as a test of the anvil needs.
bool AnvilPutCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.empty() || args.size() > 2) {
    error = kPutUsage;
    return false;
  }
  // Both arguments are read before the world is searched, so a malformed number leaves the anvil's
  // input as it was.
  float durability = 0;
  if (!ReadName(args[0], error) || (args.size() == 2 && !ReadFloat(args[1], durability, error))) return false;
  Anvil* anvil = FindAnvil(world, error);
  if (anvil == nullptr) return false;
  if (!anvil->InputHolder()) {
    error = "the anvil has not had its first frame yet (step a frame first)";
    return false;
  }
  auto* inventory = Find<Emberwild::InventoryController>(world);
  // A missing inventory becomes a null database, so the one check below covers both cases.
  const Emberwild::ItemDatabase* database = inventory != nullptr ? inventory->Database() : nullptr;
  if (database == nullptr) {
    error = "the scene has no InventoryController with an item database";
    return false;
  }
  const Emberwild::ItemData* data = nullptr;
  if (!database->FindItemByName(args[0], data)) {
    error = "no item named '" + args[0] + "' in the item database";
    return false;
  }
  auto item = std::make_shared<Emberwild::SavableItem>(*data, 1);
  // Without a second argument the new item keeps the durability it was made with. The item is not
  // in the holder yet, so failing here leaves the old input in place.
  if (args.size() == 2) {
    Emberwild::ItemProperty::Value* value = item->GetPropertyValue("Durability");
    if (value == nullptr) {
      error = "'" + args[0] + "' has no \"Durability\"";
      return false;
    }
    // Only the current value changes and the property's default is carried over: 25 on an item
    // whose default is 100 gives Float(25, 100). The number is not checked against that default,
    // so 150 would pass as well.
    value->SetValue(Emberwild::ItemProperty::Type::Float,
                    Emberwild::ItemProperty::Float(durability, value->Float().Default()));
  }
  anvil->InputHolder()->SetItem(std::move(item));
  return true;
}

bool AnvilRepairCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (!args.empty()) {
    error = "usage: anvil-repair";
    return false;
  }
  AnvilGUI* gui = Find<AnvilGUI>(world);
  if (gui == nullptr) {
    error = "the scene has no AnvilGUI";
    return false;
  }
  // With no button wired to the screen there is nothing to click, so the click handler is called
  // directly. The command then reports success whatever the handler did.
  if (!gui->m_RepairButton) {
    gui->On_ButtonClicked();
    return true;
  }
  if (!gui->m_RepairButton->Click()) {
    error = "the repair button cannot be pressed now (is the anvil screen open?)";
    return false;
  }
  return true;
}

// These objects tie each command word to its handler as they are constructed during static
// initialisation; no code here calls the handlers by name.
CommandEntry openAnvil("open-anvil", OpenAnvilCommand);
CommandEntry anvilPut("anvil-put", AnvilPutCommand);
CommandEntry anvilRepair("anvil-repair", AnvilRepairCommand);

}  // namespace
}  // namespace app
