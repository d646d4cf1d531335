/*
 * Builds a throwaway content folder holding a small item database and a generated "forge" scene,
 * loads it into a real world and keeps pointers to the components that the tests drive. The
 * constructor's order matters: content is copied and written before the world is created, and
 * stored preferences are set before the scene loads. The pointers are looked up after one frame
 * and stay null if loading fails. The helpers then work through those pointers, creating items,
 * filling the inventory, interacting with the anvil and stepping the clock, so they need a level
 * that loaded.
 */
#include "crafting/anvil_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "hearth/preferences.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "support/game_content.h"

namespace crafting_test {

namespace {
using Json = nlohmann::json;

// The amounts, durations and default durabilities here are the basis of the numbers expected in
// the tests, so changing one changes costs and times there. An Axe at 75 of 100, for example, is a
// quarter worn and takes 2.5 of its 10 seconds. Relic has durability but no recipe and Rope a
// recipe but no durability, so each misses one condition for repair.
constexpr const char* kDatabase = R"({ "type": "ItemDatabase",
  "m_ItemProperties": [ { "m_Name": "Durability", "m_Type": "Float" } ],
  "m_Categories": [
    { "m_Name": "Materials", "m_Items": [
      { "m_Name": "Wood", "m_StackSize": 10 },
      { "m_Name": "Iron", "m_StackSize": 20 },
      { "m_Name": "Jewel", "m_StackSize": 9999 },
      { "m_Name": "Rope", "m_StackSize": 5, "m_IsCraftable": true,
        "m_Recipe": { "m_Duration": 3, "m_RequiredItems": [ { "m_Name": "Wood", "m_Amount": 2 } ] } } ] },
    { "m_Name": "Tools", "m_Items": [
      { "m_Name": "Axe", "m_IsCraftable": true,
        "m_PropertyValues": [ { "m_Name": "Durability", "m_Float": { "m_Current": 100, "m_Default": 100 } } ],
        "m_Recipe": { "m_Duration": 10, "m_RequiredItems": [ { "m_Name": "Wood", "m_Amount": 10 } ] } },
      { "m_Name": "Knife", "m_IsCraftable": true,
        "m_PropertyValues": [ { "m_Name": "Durability", "m_Float": { "m_Current": 10, "m_Default": 10 } } ],
        "m_Recipe": { "m_Duration": 0, "m_RequiredItems": [ { "m_Name": "Wood", "m_Amount": 1 } ] } },
      { "m_Name": "Relic",
        "m_PropertyValues": [ { "m_Name": "Durability", "m_Float": { "m_Current": 10, "m_Default": 10 } } ] } ] },
    { "m_Name": "Gun", "m_Items": [
      { "m_Name": "Pistol", "m_IsCraftable": true,
        "m_PropertyValues": [ { "m_Name": "Durability", "m_Float": { "m_Current": 3, "m_Default": 3 } } ],
        "m_Recipe": { "m_Duration": 4, "m_RequiredItems": [ { "m_Name": "Iron", "m_Amount": 5 },
                                                            { "m_Name": "Jewel", "m_Amount": 3 } ] } } ] } ] })";

// Builds the level as JSON. The options leave out whole objects, and canvasHasAnvilWindow tells
// whether the canvas template already brings its own anvil window.
Json Scene(const AnvilOptions& options, bool canvasHasAnvilWindow) {
  Json objects = Json::array();
  objects.push_back({{"name", "InventoryController"},
                     {"components", Json::array({{{"type", "InventoryController"},
                                                  {"SceneName", "Forge"},
                                                  {"m_ItemDatabase", "ItemDatabase"}}})}});
  objects.push_back({{"name", "Player"},
                     {"components", Json::array({{{"type", "PlayerEventHandler"}}})},
                     {"children", Json::array({{{"name", "Held"}}})}});
  // The label is made even without a wallet. MainUi refers to it by the path /Canvas/Jewels, so
  // its name and its place under the canvas must stay in step with that reference.
  Json canvasChildren = Json::array({{{"name", "Jewels"}, {"components", Json::array({{{"type", "Text"}}})}}});
  if (!canvasHasAnvilWindow) canvasChildren.push_back({{"name", "Anvil Window"}, {"template", "GUI/AnvilWindow"}});
  objects.push_back({{"name", "Canvas"}, {"template", "GUI/Canvas"}, {"children", canvasChildren}});
  if (options.wallet)
    objects.push_back(
        {{"name", "MainUi"},
         {"components",
          Json::array({{{"type", "MainUi"}, {"Jewels", {{"ref", "/Canvas/Jewels"}, {"component", "Text"}}}}})}});
  // Without this object there is no anvil for the constructor to find, and the Anvil() accessor
  // must not be called.
  if (options.anvil)
    objects.push_back({{"name", "Anvil"}, {"template", "Crafting/Anvil"}, {"transform", {{"position", {2, 0, 3}}}}});
  return {{"name", "forge"}, {"objects", objects}};
}

// Once the game's canvas nests the anvil window itself, a second one must not be added.
bool NestsAnvilWindow(const std::filesystem::path& canvas) {
  // A plain text search is enough, since nesting the window means naming its template. A file that
  // can't be opened reads as empty text and answers false, so the scene then adds the window.
  std::ifstream in(canvas);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("GUI/AnvilWindow") != std::string::npos;
}

}  // namespace

AnvilScene::AnvilScene(AnvilOptions options) {
  // The canvas template names sound assets of the game.
  emberwild_test::CopyGameContentFolders(content.Root(), {"templates", "assets"});
  // The scene name must match both the file written below and the name passed to LoadSceneNow.
  content.Write("build.json", R"({ "scenes": ["forge"] })");
  // Written after the copy, so that a database of the same name among the copied assets can't
  // replace this one.
  content.Write("assets/ItemDatabase.json", kDatabase);
  const bool nested = NestsAnvilWindow(std::filesystem::path(content.Root()) / "templates/GUI/Canvas.json");
  content.Write("scenes/forge.json", Scene(options, nested).dump());
  world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
  // Set before the scene loads, so that components starting with the level already find the stored
  // count.
  if (options.storedJewels) world->Prefs().SetInt("myJewels", *options.storedJewels);
  // Reports every content error as a test failure and leaves early, with the component pointers
  // still null.
  if (!world->LoadSceneNow("forge")) {
    for (const hearth::ContentError& error : world->LastContentErrors()) {
      ADD_FAILURE() << error.ToString();
    }
    return;
  }
  world->Step(1.0 / 60);
  m_Anvil = hearth::FindObjectOfType<Emberwild::Anvil>();
  m_Gui = hearth::FindObjectOfType<Emberwild::AnvilGUI>();
  m_Inventory = Emberwild::InventoryController::Instance();
  m_Player = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>();
}

// Expectations here record a failure without ending the test, because the function has to return a
// value. An unknown name therefore fails the test and answers null.
std::shared_ptr<Emberwild::SavableItem> AnvilScene::Make(const std::string& name, std::optional<float> durability) const {
  const Emberwild::ItemData* data = nullptr;
  EXPECT_TRUE(m_Inventory->Database()->FindItemByName(name, data)) << name;
  if (data == nullptr) return nullptr;
  auto item = std::make_shared<Emberwild::SavableItem>(*data, 1);
  if (durability) {
    Emberwild::ItemProperty::Value* value = item->GetPropertyValue("Durability");
    EXPECT_NE(value, nullptr) << name << " has no durability";
    // Replaces the current value and keeps the default, so Make("Axe", 40) gives an axe at 40 of
    // 100.
    if (value != nullptr)
      value->SetValue(Emberwild::ItemProperty::Type::Float,
                      Emberwild::ItemProperty::Float(*durability, value->Float().Default()));
  }
  return item;
}

// Answers the same instance that the holder received, so a test can compare pointers and follow
// the item from the input to the result place.
std::shared_ptr<Emberwild::SavableItem> AnvilScene::PutInInput(const std::string& name, std::optional<float> durability) {
  auto item = Make(name, durability);
  m_Anvil->InputHolder()->SetItem(item);
  return item;
}

void AnvilScene::Give(const std::string& name, int count) const {
  int added = 0;
  EXPECT_TRUE(m_Inventory->AddItemToCollection(name, count, "Inventory", added)) << name;
  // Catches a partial addition too, for example when the collection has no room for the whole
  // count.
  EXPECT_EQ(added, count) << name;
}

int AnvilScene::Count(const std::string& name) const { return m_Inventory->GetItemCount(name); }

bool AnvilScene::OpenAnvil() {
  // Waits just for what is missing: at 0.3 s on the clock it runs 0.31 s more, and past 0.61 s it
  // runs nothing.
  Run(std::max(0.0, 0.61 - world->GetClock().now));
  m_Anvil->OnInteract(*m_Player);
  return m_Inventory->State.Is(Emberwild::ET::InventoryState::Anvil);
}

void AnvilScene::Run(double seconds) const {
  // The end is fixed on entry and whole frames are stepped until it is reached, so a run may
  // overshoot by part of a frame. The small tolerance in the loop keeps rounding from adding one:
  // half a second is 30 frames, not 31.
  const double until = world->GetClock().now + seconds;
  while (world->GetClock().now + 1e-9 < until) world->Step(1.0 / 60);
}

std::string AnvilScene::Text() const { return m_Gui->m_RequiredItemsText->m_Text; }

float AnvilScene::Fill() const { return m_Gui->m_ProgressBar->FillAmount(); }

float AnvilScene::Durability(const Emberwild::SavableItem& item) {
  const Emberwild::ItemProperty::Value* value = item.GetPropertyValue("Durability");
  // The fallback lies far from the durabilities used in the tests, so an item without the property
  // fails the comparison instead of passing for an empty one.
  return value != nullptr ? value->Float().Current() : -1000;
}

}  // namespace crafting_test
