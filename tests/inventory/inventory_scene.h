#pragma once
// A small level for the inventory tests: an item database, a canvas with the item
// containers, a player with its camera, an event system and the inventory controller, loaded
// from content files as a real level is.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hearth/component.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/item_drop_receiver.h"
#include "inventory/slot.h"
#include "items/item_database.h"

namespace inventory_test {

/// The component of the dropped-item template: it keeps what a drop hands over.
class DropProbe : public hearth::Behaviour, public Emberwild::ItemDropReceiver {
  HEARTH_TYPE(DropProbe, hearth::Behaviour)
 public:
  std::shared_ptr<Emberwild::SavableItem> item;
  void ReceiveDroppedItem(std::shared_ptr<Emberwild::SavableItem> dropped) override { item = std::move(dropped); }
};

/// One item container of the canvas.
struct ContainerSpec {
  std::string name;
  int slots = 0;
  /// Categories the slot template requires.
  std::vector<std::string> categories;
  /// The window's open trigger ("InventoryOpened", "SpecificState", "Manual"); empty: no window.
  std::string window;
  int triggerState = 0;
  bool openOnStart = false;
  int columns = 6;
};

/// What the level is made of.
struct SceneOptions {
  bool database = true;
  std::vector<ContainerSpec> containers = DefaultContainers();
  std::vector<std::string> equipmentList = {"Head Equipment", "Torso Equipment"};
  /// Windows open from the start, so that their slots take the pointer at once.
  bool windowsOpen = true;
  /// The canvas carries the drag handler, as the game's does.
  bool dragHandler = false;
  static std::vector<ContainerSpec> DefaultContainers();
};

/// The level, loaded; every item of the database is reachable by name.
///
/// Items: "Wood" and "Stone" (stacks of 10, dropped as world objects), "Fibre" (20, no world
/// object), "Revolver" (Gun, durability 100), "Jewel" (stacks of 999), "Medicine", "Stone
/// Hatchet", "Cloth Hat" (Head Equipment, durability 3), "Jacket" (Torso Equipment, durability
/// 50 of 100), "Wooden Wall" (buildable), "Gene Box", and the legs' "Cloth Trousers" (defence 1)
/// and "Fur Trousers" (defence 3), both with "Disable Underwear".
class InventoryScene {
 public:
  explicit InventoryScene(SceneOptions options = {});

  Emberwild::InventoryController& Inventory() const { return *m_Inventory; }
  Emberwild::GUIController& Gui() const { return *m_Gui; }
  Emberwild::PlayerEventHandler& Player() const { return *m_Player; }
  Emberwild::ItemContainer& Container(const std::string& name) const;
  Emberwild::Slot& SlotOf(const std::string& container, int index) const;
  const Emberwild::ItemData& Item(const std::string& name) const;

  /// Puts `count` of an item straight into a holder (no first-fit).
  void Put(Emberwild::ItemHolder& holder, const std::string& name, int count) const;
  /// "Wood 3" for a holder with 3 wood, "-" for an empty one.
  static std::string Describe(const Emberwild::ItemHolder& holder);
  /// Describe for every holder of a list.
  static std::vector<std::string> Describe(const std::vector<std::shared_ptr<Emberwild::ItemHolder>>& holders);
  /// Runs frames until the game clock passes `seconds`.
  void RunUntil(double seconds);

  hearth_test::TempContent content;
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;

 private:
  Emberwild::InventoryController* m_Inventory = nullptr;
  Emberwild::GUIController* m_Gui = nullptr;
  Emberwild::PlayerEventHandler* m_Player = nullptr;
  Emberwild::ItemDatabase* m_Database = nullptr;
};

}  // namespace inventory_test
