#pragma once
// The driver's view of the inventory: commands that add and remove items, open and close the
// inventory through its bound handler, and press, release and drag slots; and the state
// sections "inventory", "hotbar", "equipment" and "inventoryState".
//
// Each command takes the words after its own name and answers false, with `error` set, when
// the words are wrong or the scene lacks what it needs. A refusal by the game (no room, the
// half-second state gate) is no error: the state shows it.

#include <string>
#include <vector>

namespace hearth {
class World;
}

namespace app {

/// add-item COLLECTION NAME AMOUNT: the inventory controller's AddItemToCollection.
bool AddItemCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);
/// remove-item NAME AMOUNT: the inventory controller's RemoveItems (the "Inventory" container only).
bool RemoveItemCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);
/// open-inventory [STATE]: the controller's bound "SetState" handler with STATE (a name or a
/// number; "Normal" when left out).
bool OpenInventoryCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);
/// close-inventory: the bound "SetState" handler with "Closed".
bool CloseInventoryCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);
/// press-slot CONTAINER INDEX [shift] [split] [left|right|middle]: moves the pointer to the slot's
/// centre and presses there. Refused when the press would not reach the slot.
bool PressSlotCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);
/// release-slot CONTAINER INDEX [shift] [split] [left|right|middle]: releases the pointer at the slot's centre.
bool ReleaseSlotCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);
/// drag-slot CONTAINER INDEX (CONTAINER INDEX | at X Y) [shift] [split] [left|right|middle]: presses
/// the slot, drags and releases over another slot or at a screen point.
bool DragSlotCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);
/// empty-collection Inventory|Hotbar|Equipment: empties every holder of the collection at once
/// (a bag emptied by hand: nothing is dropped or saved, the jewel wallet is left alone).
bool EmptyCollectionCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);
/// hold-key shift|split down|up: holds or lets go of a key until told otherwise.
bool HoldKeyCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);

}  // namespace app
