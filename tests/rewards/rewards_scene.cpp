/*
 * Builds a small level as JSON from the options, writes it with its database, slot template and
 * settings into a temporary content folder, and loads it through a hearth::World. The constructor
 * does all of this in a fixed order: content files, world, stored preferences, scene load, then
 * lookup of the objects that the accessors hand out. The remaining methods read the loaded scene
 * and preferences back, or change the inventory and step the world.
 */
#include "rewards/rewards_scene.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hearth/ads.h"
#include "hearth/preferences.h"
#include "inventory/gui_controller.h"
#include "items/item_database.h"
#include "support/scene_json.h"

namespace rewards_test {

namespace {
using Json = nlohmann::json;

constexpr const char* kDatabase = R"({ "type": "ItemDatabase",
  "m_Categories": [ { "m_Name": "Materials", "m_Items": [
    { "m_Name": "Wood", "m_StackSize": 10 },
    { "m_Name": "Jewel", "m_StackSize": 9999 } ] } ] })";

constexpr const char* kSlot =
    R"({ "name": "Slot", "components": [ { "type": "RectTransform" }, { "type": "Slot" } ] })";

// The slot paths in m_SlotTemplate and m_SlotsParent spell out the names used here, so a renamed
// object needs its reference changed too. The six active slots match m_InventorySize in Scene().
Json InventoryContainer() {
  // Json::array keeps the outer list an array; a bare brace list whose elements are all pairs
  // starting with a string would become an object.
  Json slots = Json::array({{{"name", "Slot Template"}, {"template", "GUI/TestSlot"}, {"active", false}}});
  for (int i = 0; i < 6; ++i) slots.push_back({{"name", "Slot " + std::to_string(i)}, {"template", "GUI/TestSlot"}});
  return {
      {"name", "Inventory"},
      {"components", Json::array({{{"type", "RectTransform"}},
                                  {{"type", "ItemContainer"},
                                   {"_Name", "Inventory"},
                                   {"m_SlotTemplate", {{"ref", "/Canvas/Inventory/Slots/Slot Template"}}},
                                   {"m_SlotsParent", {{"ref", "/Canvas/Inventory/Slots"}}}}})},
      {"children",
       Json::array(
           {{{"name", "Slots"}, {"components", Json::array({{{"type", "RectTransform"}}})}, {"children", slots}}})}};
}

// Turning off label or mapPanel drops only the reference held by MainUi. The Jewels and Map
// objects stay in the canvas, so Map() still has an object to return.
Json Scene(const RewardsOptions& options) {
  Json canvasChildren = Json::array();
  if (options.inventory) canvasChildren.push_back(InventoryContainer());
  // The "-" is a placeholder: while Label() returns it, no code has written another text to the
  // label.
  canvasChildren.push_back({{"name", "Jewels"}, {"components", Json::array({{{"type", "Text"}, {"m_Text", "-"}}})}});
  canvasChildren.push_back({{"name", "Map"}, {"active", false}});
  canvasChildren.push_back({{"name", "Death Ads"}});
  Json mainUi = {{"type", "MainUi"}};
  if (options.label) mainUi["Jewels"] = {{"ref", "/Canvas/Jewels"}, {"component", "Text"}};
  if (options.mapPanel) mainUi["mymap"] = {{"ref", "/Canvas/Map"}};
  Json ads = {{"type", "RewardedAdsScript"}, {"testMode", options.testMode}};
  // The key is left out rather than written as an empty string, so the script gets no game id from
  // the scene.
  if (!options.gameId.empty()) ads["gameId"] = options.gameId;
  if (options.adsPlayer) ads["player"] = {{"ref", "/Player"}};

  Json objects = Json::array();
  if (options.inventory)
    objects.push_back({{"name", "InventoryController"},
                       {"components", Json::array({{{"type", "InventoryController"},
                                                    {"SceneName", "Camp"},
                                                    {"m_ItemDatabase", "ItemDatabase"},
                                                    {"m_InventorySize", 6},
                                                    {"m_HotbarSize", 0}}})}});
  objects.push_back({{"name", "Player"},
                     {"components", Json::array({{{"type", "PlayerEventHandler"}},
                                                 {{"type", "PlayerDeathHandler"},
                                                  {"deathAdsui", {{"ref", "/Canvas/Death Ads"}}}}})}});
  objects.push_back(emberwild_test::TipWindowObject());
  objects.push_back({{"name", "Canvas"},
                     {"components", Json::array({{{"type", "Canvas"}}, {{"type", "GUIController"}}})},
                     {"children", canvasChildren}});
  objects.push_back({{"name", "MainUi"}, {"components", Json::array({mainUi})}});
  objects.push_back({{"name", "RewardedAds"}, {"components", Json::array({ads})}});
  return {{"name", options.sceneName}, {"objects", objects}};
}
}  // namespace

RewardsScene::RewardsScene(RewardsOptions options) {
  // The ads state is not owned by this scene's world, so it is reset before the world exists.
  hearth::Ads::Reset();
  content.Write("build.json", Json{{"scenes", {options.sceneName}}}.dump());
  content.Write("assets/ItemDatabase.json", kDatabase);
  content.Write("templates/GUI/TestSlot.json", kSlot);
  content.Write("scenes/" + options.sceneName + ".json", Scene(options).dump());
  if (!options.settings.empty()) content.Write("settings.json", options.settings);
  world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
  // Preferences are reached through the world but must be in place before the scene loads. The
  // test is for presence, so a stored 0 is written and differs from an absent key.
  if (options.storedJewels) world->Prefs().SetInt("myJewels", *options.storedJewels);
  if (options.language) world->Prefs().SetString("Language", *options.language);
  // ASSERT macros cannot be used in a constructor, so errors are added as non-fatal failures. The
  // pointers below then stay null, and accessors such as Ui() must not be called.
  if (!world->LoadSceneNow(options.sceneName)) {
    for (const hearth::ContentError& error : world->LastContentErrors()) {
      ADD_FAILURE() << error.ToString();
    }
    return;
  }
  m_Ui = Emberwild::MainUi::Instance();
  m_Ads = hearth::FindObjectOfType<Emberwild::RewardedAdsScript>();
  // Null when the inventory option is off; Holders() and Put() need it, while JewelStacks() checks
  // for it.
  m_Inventory = Emberwild::InventoryController::Instance();
  m_Death = hearth::FindObjectOfType<Emberwild::PlayerDeathHandler>();
  // Scene() creates the map inactive, hence the lookup that includes inactive objects.
  m_Map = world->FindIncludingInactive("/Canvas/Map");
  m_DeathPanel = world->Find("/Canvas/Death Ads");
  m_Tips = Emberwild::Tipsys::Instance();
}

const std::vector<std::shared_ptr<Emberwild::ItemHolder>>& RewardsScene::Holders() const {
  return m_Inventory->m_InventoryCollection;
}

// Writes to the holder directly, without the controller's own adding of items. An unknown name
// ends only this helper, not the calling test, and at() throws for an index outside the holders.
void RewardsScene::Put(int index, const std::string& name, int count) const {
  const Emberwild::ItemData* data = nullptr;
  ASSERT_TRUE(m_Inventory->Database()->FindItemByName(name, data)) << name;
  auto item = std::make_shared<Emberwild::SavableItem>(*data, 1);
  item->SetCurrentInStack(count);
  Holders().at(static_cast<std::size_t>(index))->SetItem(item);
}

// Jewels of 50 in holder 0 and 7 in holder 2 give {50, 7}: empty holders and other items leave no
// entry.
std::vector<int> RewardsScene::JewelStacks() const {
  std::vector<int> stacks;
  if (m_Inventory == nullptr) return stacks;
  for (const auto& holder : Holders())
    if (holder->HasItem() && holder->CurrentItem()->Name() == "Jewel")
      stacks.push_back(holder->CurrentItem()->CurrentInStack());
  return stacks;
}

std::string RewardsScene::Label() const {
  hearth::GameObject* label = world->Find("/Canvas/Jewels");
  return label != nullptr ? label->GetComponent<hearth::Text>()->m_Text : "";
}

// GetInt alone could not tell a stored 0 from a missing key, so HasKey is asked first.
std::optional<int> RewardsScene::Stored() const {
  if (!world->Prefs().HasKey("myJewels")) return std::nullopt;
  return world->Prefs().GetInt("myJewels");
}

std::string RewardsScene::Tip() const {
  if (m_Tips == nullptr || !m_Tips->Tipwindow->ActiveSelf()) return "";
  return m_Tips->tipText->m_Text;
}

// The 1.0 matters: 1 / 60 in integers would be a step of zero.
void RewardsScene::Frame() const { world->Step(1.0 / 60); }

}  // namespace rewards_test
