#pragma once
// A small level for the level-save tests: an item database, the inventory controller of the
// level "Forest", a player with its vitals, an anvil, smelting stations and the time of day,
// loaded from content files as a real level is. No item screens: the saves read the holders.

#include <memory>
#include <string>

#include "crafting/anvil.h"
#include "crafting/smelting_station.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"

namespace level_save_test {

/// What the level is made of.
struct LevelOptions {
  int stations = 2;
  bool anvil = true;
  bool player = true;
  bool clock = true;
  bool database = true;
  /// Set the controller's `player` reference in the scene (else the save looks it up).
  bool playerReference = false;
};

/// The level, loaded and one frame run, so the anvil and the stations have made their holders.
///
/// Items: "Wood", "Stone" (stacks of 50, no durability), "Stone Hatchet" and "Revolver"
/// (durability 100), "Cloth Hat" (Head Equipment, 3), "Jacket" (Torso Equipment, 50 of 100),
/// "Jewel", and an item whose name is 256 letters long (`LongName()`).
class LevelSaveScene {
 public:
  explicit LevelSaveScene(LevelOptions options = {});

  Emberwild::InventoryController& Inventory() const { return *m_Inventory; }
  Emberwild::PlayerEventHandler& Player() const { return *m_Player; }
  Emberwild::Anvil& Anvil() const { return *m_Anvil; }
  /// Station `index` in the scene's order ("Furnace 0", "Furnace 1", ...).
  Emberwild::SmeltingStation& Station(int index) const;
  hearth::Preferences& Prefs() const { return world->Prefs(); }

  /// Puts `count` of an item into a holder; a durability below 0 leaves the item's own.
  void Put(Emberwild::ItemHolder& holder, const std::string& name, int count, float durability = -1) const;
  static std::string LongName();

  hearth_test::TempContent content;
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;

 private:
  LevelOptions m_Options;
  Emberwild::InventoryController* m_Inventory = nullptr;
  Emberwild::PlayerEventHandler* m_Player = nullptr;
  Emberwild::Anvil* m_Anvil = nullptr;
};

}  // namespace level_save_test
