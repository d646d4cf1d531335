// The level save's driver commands: save full, save bag and del-data.
#include <string>
#include <vector>

#include "app/commands.h"
#include "hearth/preferences.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "persistence/level_save.h"

namespace app {
namespace {

using Emberwild::InventoryController;
using Emberwild::LevelSaveKind;

// The same work as the controller's bound operations, with the store's answer reported.
bool SaveCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1 || (args[0] != "full" && args[0] != "bag")) {
    error = "usage: save full|bag";
    return false;
  }
  // The controller is looked up in the loaded scene, so a scene without one is reported apart from
  // a save that fails. The pointer is dereferenced below and must not be null by then.
  auto* inventory = static_cast<InventoryController*>(world.FindObjectOfType(InventoryController::StaticType(), true));
  if (inventory == nullptr) {
    error = "the scene has no InventoryController";
    return false;
  }
  const bool full = args[0] == "full";
  const bool saved = Emberwild::WriteLevelSave(*inventory, full ? LevelSaveKind::Full : LevelSaveKind::Bag, world.Prefs());
  // Runs after the write whether or not it succeeded, so the outcome waits in `saved` until the
  // end.
  world.GetResources().ReleaseUnused(full);
  if (!saved) error = "the level was not saved (see log)";
  return saved;
}

bool DelDataCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error) {
  // A stray word is refused before the store is touched, so `del-data x` deletes nothing.
  if (!args.empty()) {
    error = "usage: del-data";
    return false;
  }
  if (Emberwild::DeleteAllSavedData(world.Prefs())) return true;
  error = "the saved data was not deleted: " + world.Prefs().LastError();
  return false;
}

CommandEntry save("save", SaveCommand);
CommandEntry delData("del-data", DelDataCommand);

}  // namespace
}  // namespace app
