// Driver commands for setting up a picture: a worn tool for the durability bar.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/command_args.h"
#include "app/commands.h"
#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/item_container.h"
#include "items/item_holder.h"
#include "items/savable_item.h"

namespace app {
namespace {

constexpr const char* kUsage = "usage: set-durability CONTAINER INDEX VALUE";

// Sets the "Durability" current value of the item in holder INDEX of the named container,
// kept within 0 and the item's default, so the slot's bar shows a worn tool.
bool SetDurabilityCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 3) {
    error = kUsage;
    return false;
  }
  int index = -1;
  const std::string& indexText = args[1];
  float value = 0;
  if (!ReadName(args[0], error) || !ReadInt(indexText, index, error) || !ReadFloat(args[2], value, error)) return false;
  auto* gui = static_cast<Emberwild::GUIController*>(world.FindObjectOfType(Emberwild::GUIController::StaticType()));
  Emberwild::ItemContainer* container = gui != nullptr ? gui->FindContainer(args[0]) : nullptr;
  if (container == nullptr) {
    error = "no item container '" + args[0] + "'";
    return false;
  }
  const auto& holders = container->ItemHolders();
  if (index < 0 || index >= static_cast<int>(holders.size())) {
    error = "'" + args[0] + "' has " + std::to_string(holders.size()) + " holder(s); no holder '" + indexText + "'";
    return false;
  }
  const auto& holder = holders[static_cast<std::size_t>(index)];
  if (!holder || !holder->HasItem()) {
    error = "holder " + indexText + " of '" + args[0] + "' is empty";
    return false;
  }
  Emberwild::SavableItem& item = *holder->CurrentItem();
  Emberwild::ItemProperty::Value* durability = item.GetPropertyValue("Durability");
  if (durability == nullptr) {
    error = "'" + item.Name() + "' has no \"Durability\"";
    return false;
  }
  const float full = durability->Float().Default();
  const float current = std::fmax(0.0f, full > 0 ? std::fmin(value, full) : value);
  durability->SetValue(Emberwild::ItemProperty::Type::Float, Emberwild::ItemProperty::Float(current, full));
  // A holder does not pass a property change on to its slot; setting the item again does.
  std::shared_ptr<Emberwild::SavableItem> same = holder->CurrentItem();
  holder->SetItem(std::move(same));
  return true;
}

const CommandEntry kSetDurability("set-durability", SetDurabilityCommand);

}  // namespace
}  // namespace app
