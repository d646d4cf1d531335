/*
 * Copies the real templates into a temporary content root, adds a generated scene and item
 * database, then loads the scene into a fresh world. Lookup helpers hand out stations, windows and
 * items from that world, stack helpers fill holders, and the run helpers advance the clock in
 * fixed frames. Everything looked up belongs to the world, so references must not outlive the
 * scene object.
 */
#pragma once
// A small level with smelting stations, loaded from content files as a real level is: a test
// item database, the game's own station and window templates, an inventory controller, a
// canvas with the furnace and campfire windows, a game controller with its sound helpers and a
// player. Header-only, so the driver's tests use it too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "crafting/smelting_station.h"
#include "crafting/smelting_station_gui.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "support/game_content.h"

namespace crafting_test {

/// Items: "Log" (Fuel Time 10, stacks of 10), "Coal" (Fuel Time 30, stacks of 20), "Ore"
/// (Burn Time 5, gives "Ingot", stacks of 10), "Ingot" (stacks of 3), "Sand" (Burn Time 2,
/// gives "Glass"), "Glass", "Pebble" (nothing special).
inline const char* kSmeltingDatabase = R"({ "type": "ItemDatabase",
  "m_ItemProperties": [ { "m_Name": "Fuel Time", "m_Type": "Float" }, { "m_Name": "Burn Time", "m_Type": "Float" },
                        { "m_Name": "Burn Result", "m_Type": "String" } ],
  "m_Categories": [
    { "m_Name": "Fuel", "m_Items": [
      { "m_Name": "Log", "m_StackSize": 10,
        "m_PropertyValues": [ { "m_Name": "Fuel Time", "m_Float": { "m_Current": 10, "m_Default": 10 } } ] },
      { "m_Name": "Coal", "m_StackSize": 20,
        "m_PropertyValues": [ { "m_Name": "Fuel Time", "m_Float": { "m_Current": 30, "m_Default": 30 } } ] } ] },
    { "m_Name": "Materials", "m_Items": [
      { "m_Name": "Ore", "m_StackSize": 10,
        "m_PropertyValues": [ { "m_Name": "Burn Time", "m_Float": { "m_Current": 5, "m_Default": 5 } },
                              { "m_Name": "Burn Result", "m_String": "Ingot" } ] },
      { "m_Name": "Ingot", "m_StackSize": 3 },
      { "m_Name": "Sand", "m_StackSize": 10,
        "m_PropertyValues": [ { "m_Name": "Burn Time", "m_Float": { "m_Current": 2, "m_Default": 2 } },
                              { "m_Name": "Burn Result", "m_String": "Glass" } ] },
      { "m_Name": "Glass", "m_StackSize": 10 },
      { "m_Name": "Pebble", "m_StackSize": 10 } ] } ] })";

/// What the level is made of.
struct SmeltingOptions {
  // When off, the canvas keeps its EventSystem and gets no station windows. Tests that set their
  // own tryers on the opening attempts use this.
  bool windows = true;
  // When off, no Player object is added, and Player() relies on there being one.
  bool player = true;
};

/// The level, loaded and one frame in: "/Furnace" (a furnace) and "/Campfire" (a campfire).
class SmeltingScene {
 public:
  // The order matters: the templates, the database and the scene must all be written before the
  // world loads the scene, because the scene refers to the others by name.
  explicit SmeltingScene(SmeltingOptions options = {}) {
    const std::filesystem::path game = emberwild_test::GameContentRoot();
    for (const char* file : {"templates/GUI/Slot.json", "templates/GUI/FurnaceWindow.json",
                             "templates/GUI/CampfireWindow.json", "templates/Crafting/Furnace.json",
                             "templates/Crafting/Campfire.json", "assets/Audio/Fire.json"}) {
      std::ifstream in(game / file);
      std::stringstream text;
      text << in.rdbuf();
      // A file that could not be opened also reads as empty text, so a missing template is
      // reported by its own name and not only through the failed scene load.
      EXPECT_FALSE(text.str().empty()) << file;
      content.Write(file, text.str());
    }
    content.Write("build.json", R"({ "scenes": ["forge"] })");
    content.Write("assets/ItemDatabase.json", kSmeltingDatabase);
    content.Write("scenes/forge.json", Scene(options).dump());
    world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
    // A constructor cannot use the ASSERT macros, so each content error is added as a failure and
    // the constructor returns early, with `database` still null.
    if (!world->LoadSceneNow("forge")) {
      for (const hearth::ContentError& error : world->LastContentErrors()) {
        ADD_FAILURE() << error.ToString();
      }
      return;
    }
    // Stations make their holders on their first frame. This step lets a test use InputSlot(),
    // FuelSlot() and LootSlots() as soon as the scene is constructed.
    world->Step(kFrame);
    database = static_cast<Emberwild::ItemDatabase*>(world->GetResources().LoadAsset("ItemDatabase"));
  }

  static constexpr double kFrame = 1.0 / 60;

  Emberwild::SmeltingStation& Station(const std::string& name) const {
    // The name is the path of a root object. Inactive objects are found too, so the lookup does
    // not depend on the object's state.
    hearth::GameObject* object = world->FindIncludingInactive("/" + name);
    EXPECT_NE(object, nullptr) << name;
    return *object->GetComponent<Emberwild::SmeltingStation>();
  }
  Emberwild::SmeltingStationGUI& Window(const std::string& name) const {
    hearth::GameObject* object = world->FindIncludingInactive("/Canvas/" + name);
    EXPECT_NE(object, nullptr) << name;
    return *object->GetComponent<Emberwild::SmeltingStationGUI>();
  }
  Emberwild::InventoryController& Inventory() const { return *Emberwild::InventoryController::Instance(); }
  Emberwild::PlayerEventHandler& Player() const { return *hearth::FindObjectOfType<Emberwild::PlayerEventHandler>(); }

  const Emberwild::ItemData& Item(const std::string& name) const {
    const Emberwild::ItemData* data = nullptr;
    EXPECT_TRUE(database != nullptr && database->FindItemByName(name, data)) << name;
    return *data;
  }
  /// A new stack of `count` of an item.
  std::shared_ptr<Emberwild::SavableItem> Stack(const std::string& name, int count) const {
    // Each stack has clocks of its own: burning one Log down to 8 leaves another at 10.
    auto item = std::make_shared<Emberwild::SavableItem>(Item(name), 1);
    item->SetCurrentInStack(count);
    return item;
  }
  /// Puts a new stack straight into a holder and answers it.
  std::shared_ptr<Emberwild::SavableItem> Put(Emberwild::ItemHolder& holder, const std::string& name, int count) const {
    auto item = Stack(name, count);
    // The caller keeps a share in the item, so a test can still read its count and clocks after
    // the station has emptied the holder.
    holder.SetItem(item);
    return item;
  }
  static float Clock(const Emberwild::SavableItem& item, const char* property) {
    const Emberwild::ItemProperty::Value* value = item.GetPropertyValue(property);
    // An item without the property reads as -1, which a clock counting down to 0 does not reach,
    // so a wrong property name cannot pass for an empty clock.
    return value != nullptr ? value->Float().Current() : -1;
  }
  double Now() const { return world->GetClock().now; }
  /// Runs whole frames for `seconds` of game clock (rounded to frames).
  void Run(double seconds) const {
    // For example, 5.05 s gives 303 frames, three more than 5 s. Tests use such a margin to get
    // just past an event without reaching the next tenth of a second.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  /// Runs frames until the game clock passes `seconds`.
  void RunUntil(double seconds) const {
    while (world->GetClock().now <= seconds) world->Step(kFrame);
  }

  // Declared before the world and so destroyed after it: the files under the content root outlast
  // the world that reads them.
  hearth_test::TempContent content;
  // Made before the world as well, so messages from loading are captured too. A test that counts
  // messages has to clear it first.
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;
  // Owned by the world's resources, not by this class. It stays null when the scene does not load.
  Emberwild::ItemDatabase* database = nullptr;

 private:
  static nlohmann::json Scene(const SmeltingOptions& options) {
    using Json = nlohmann::json;
    Json objects = Json::array();
    objects.push_back({{"name", "InventoryController"},
                       {"components", Json::array({{{"type", "InventoryController"},
                                                    {"m_ItemDatabase", "ItemDatabase"},
                                                    {"SceneName", "Camp"}}})}});
    objects.push_back({{"name", "GameController"},
                       {"components", Json::array({{{"type", "GameController"}, {"m_ItemDatabase", "ItemDatabase"}},
                                                   {{"type", "AudioUtils"}}})}});
    if (options.player) {
      // The player starts well away from both stations, at x = 20, and has to be moved to be hurt
      // by a fire. The capsule's centre at 0.9 with a height of 1.8 puts its lower end at the
      // object's own height.
      objects.push_back(
          {{"name", "Player"},
           {"transform", {{"position", {20, 0, 0}}}},
           {"components", Json::array({{{"type", "PlayerEventHandler"}},
                                       {{"type", "CapsuleCollider"}, {"m_Center", {0, 0.9, 0}}, {"m_Height", 1.8},
                                        {"m_Radius", 0.35}},
                                       {{"type", "Rigidbody"}, {"m_IsKinematic", true}}})}});
    }
    Json canvas = Json::array();
    canvas.push_back({{"name", "EventSystem"}, {"components", Json::array({{{"type", "EventSystem"}}})}});
    if (options.windows) {
      // Window() finds these by the path "/Canvas/" plus the name, so the names here and in the
      // tests must agree.
      canvas.push_back({{"name", "Furnace Window"}, {"template", "GUI/FurnaceWindow"}});
      canvas.push_back({{"name", "Campfire Window"}, {"template", "GUI/CampfireWindow"}});
    }
    objects.push_back({{"name", "Canvas"},
                       {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}},
                                                   {{"type", "GUIController"}}})},
                       {"children", canvas}});
    // The furnace is listed before the campfire, and the test of station numbering relies on that
    // order.
    objects.push_back({{"name", "Furnace"}, {"template", "Crafting/Furnace"}, {"transform", {{"position", {0, 0, 5}}}}});
    objects.push_back({{"name", "Campfire"}, {"template", "Crafting/Campfire"}, {"transform", {{"position", {5, 0, 5}}}}});
    return {{"name", "forge"}, {"objects", objects}};
  }
};

}  // namespace crafting_test
