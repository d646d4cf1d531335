#pragma once
// A small level for the anvil and weapon-wear tests, loaded from content files as a real level
// is: a database of a few repairable and unrepairable items, the inventory, the game's own
// anvil template and anvil window (nested as a level nests it), the jewel wallet with its
// label, the tip window and a player.

#include <memory>
#include <optional>
#include <string>

#include "crafting/anvil.h"
#include "crafting/anvil_gui.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"

namespace crafting_test {

struct AnvilOptions {
  bool anvil = true;
  /// The jewel wallet (a MainUi with its label).
  bool wallet = true;
  /// Stored as "myJewels" before the level loads.
  std::optional<int> storedJewels;
};

/// The level, loaded and past its first frame.
///
/// Items: "Wood" (stacks of 10), "Iron" (20), "Jewel" (9999); "Axe" (craftable: 10 Wood in 10 s,
/// durability 100), "Pistol" (craftable: 5 Iron and 3 Jewel in 4 s, durability 3), "Relic"
/// (durability 10, not craftable), "Rope" (craftable, no durability), "Knife" (craftable in
/// 0 s from 1 Wood, durability 10).
class AnvilScene {
 public:
  explicit AnvilScene(AnvilOptions options = {});

  Emberwild::Anvil& Anvil() const { return *m_Anvil; }
  Emberwild::AnvilGUI& Gui() const { return *m_Gui; }
  Emberwild::InventoryController& Inventory() const { return *m_Inventory; }
  Emberwild::PlayerEventHandler& Player() const { return *m_Player; }

  /// A new item of that name, its durability's current value set when given.
  std::shared_ptr<Emberwild::SavableItem> Make(const std::string& name, std::optional<float> durability = {}) const;
  /// Puts a new item into the anvil's input and answers it.
  std::shared_ptr<Emberwild::SavableItem> PutInInput(const std::string& name, std::optional<float> durability = {});
  /// Adds to the "Inventory" collection (first-fit).
  void Give(const std::string& name, int count) const;
  int Count(const std::string& name) const;
  /// Runs frames until the game clock has passed 0.6 s (the inventory's state gate), then
  /// interacts with the anvil as the player; answers whether the screen opened.
  bool OpenAnvil();
  /// Runs frames for this many seconds of game clock.
  void Run(double seconds) const;
  /// The required-items text and the progress bar's fill.
  std::string Text() const;
  float Fill() const;
  /// The durability's current value of an item.
  static float Durability(const Emberwild::SavableItem& item);

  hearth_test::TempContent content;
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;

 private:
  Emberwild::Anvil* m_Anvil = nullptr;
  Emberwild::AnvilGUI* m_Gui = nullptr;
  Emberwild::InventoryController* m_Inventory = nullptr;
  Emberwild::PlayerEventHandler* m_Player = nullptr;
};

}  // namespace crafting_test
