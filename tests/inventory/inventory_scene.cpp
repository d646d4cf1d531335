/*
 * Builds a small level as JSON text, writes it to a temporary content root and loads it through a
 * real hearth::World, so the inventory tests run on parsed content instead of hand-wired objects.
 * Scene assembles the objects and calls Container for each spec. The constructor writes every file
 * first, then creates the world, loads "camp" and keeps borrowed pointers to the objects the
 * accessors hand out. The parts find each other by text: object paths, template names, the asset
 * name and the scene name have to agree across the JSON.
 */
#include "inventory/inventory_scene.h"

#include <gtest/gtest.h>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "support/scene_json.h"

namespace inventory_test {

// Both pickup templates name this component by its type string. Its `item` is not part of that
// JSON; ReceiveDroppedItem sets it when a drop hands an item over.
HEARTH_REGISTER(DropProbe) {}

namespace {
using Json = nlohmann::json;

// Tests calculate with these numbers, so a changed stack size or default breaks expectations
// elsewhere. With Stone at 10 a stack, for example, a slot of 7 can take 3 more. Fibre, Medicine
// and both trousers have no m_WorldObject.
constexpr const char* kDatabase = R"({ "type": "ItemDatabase",
  "m_ItemProperties": [ { "m_Name": "Durability", "m_Type": "Float" }, { "m_Name": "Defense", "m_Type": "Int" },
                        { "m_Name": "Disable Underwear", "m_Type": "None" } ],
  "m_Categories": [
    { "m_Name": "Materials", "m_Items": [
      { "m_Name": "Wood", "m_StackSize": 10, "m_WorldObject": "Pickups/Dropped" },
      { "m_Name": "Stone", "m_StackSize": 10, "m_WorldObject": "Pickups/Thrown" },
      { "m_Name": "Fibre", "m_StackSize": 20 },
      { "m_Name": "Jewel", "m_StackSize": 999, "m_WorldObject": "Pickups/Dropped" },
      { "m_Name": "Gene Box", "m_StackSize": 12, "m_WorldObject": "Pickups/Dropped" } ] },
    { "m_Name": "Gun", "m_Items": [
      { "m_Name": "Revolver", "m_StackSize": 1, "m_WorldObject": "Pickups/Dropped",
        "m_PropertyValues": [ { "m_Name": "Durability", "m_Type": "Float",
                                "m_Float": { "m_Current": 100, "m_Default": 100 } } ] } ] },
    { "m_Name": "Tools", "m_Items": [
      { "m_Name": "Stone Hatchet", "m_StackSize": 1, "m_WorldObject": "Pickups/Dropped",
        "m_PropertyValues": [ { "m_Name": "Durability", "m_Type": "Float",
                                "m_Float": { "m_Current": 100, "m_Default": 100 } } ] },
      { "m_Name": "Medicine", "m_StackSize": 5 } ] },
    { "m_Name": "Head Equipment", "m_Items": [
      { "m_Name": "Cloth Hat", "m_StackSize": 1, "m_WorldObject": "Pickups/Dropped",
        "m_PropertyValues": [ { "m_Name": "Durability", "m_Type": "Float", "m_Float": { "m_Current": 3, "m_Default": 3 } },
                              { "m_Name": "Defense", "m_Type": "Int", "m_Int": { "m_Current": 2, "m_Default": 2 } } ] } ] },
    { "m_Name": "Torso Equipment", "m_Items": [
      { "m_Name": "Jacket", "m_StackSize": 1, "m_WorldObject": "Pickups/Dropped",
        "m_PropertyValues": [ { "m_Name": "Durability", "m_Type": "Float",
                                "m_Float": { "m_Current": 50, "m_Default": 100 } } ] } ] },
    { "m_Name": "Building", "m_Items": [
      { "m_Name": "Wooden Wall", "m_StackSize": 5, "m_IsBuildable": true, "m_WorldObject": "Pickups/Dropped" } ] },
    { "m_Name": "Legs Equipment", "m_Items": [
      { "m_Name": "Cloth Trousers", "m_StackSize": 1,
        "m_PropertyValues": [ { "m_Name": "Defense", "m_Type": "Int", "m_Int": { "m_Current": 1, "m_Default": 1 } },
                              { "m_Name": "Disable Underwear", "m_Type": "None" } ] },
      { "m_Name": "Fur Trousers", "m_StackSize": 1,
        "m_PropertyValues": [ { "m_Name": "Defense", "m_Type": "Int", "m_Int": { "m_Current": 3, "m_Default": 3 } },
                              { "m_Name": "Disable Underwear", "m_Type": "None" } ] } ] } ] })";

// The refs are paths that begin at the template's own root, "/Slot", so renaming a child means
// changing its ref too. Icon and Bar turn their raycast target off, which leaves the pointer to
// the Image on the slot itself; the set-up tests expect the slot object at its centre.
constexpr const char* kSlot = R"({ "name": "Slot",
  "components": [ { "type": "RectTransform" }, { "type": "Image" },
                  { "type": "Slot", "m_ItemIcon": { "ref": "/Slot/Icon", "component": "Image" },
                    "m_StackDisplayer": { "ref": "/Slot/Stack", "component": "Text" },
                    "m_DurabilityBar": { "m_Background": { "ref": "/Slot/Durability" },
                                         "m_Bar": { "ref": "/Slot/Durability/Bar", "component": "Image" },
                                         "m_ColorGradient": { "colorKeys": [[0, 1, 0, 0], [1, 0, 1, 0]] } } } ],
  "children": [
    { "name": "Frame", "components": [ { "type": "RectTransform" } ] },
    { "name": "Icon", "components": [ { "type": "RectTransform" }, { "type": "Image", "m_RaycastTarget": false } ] },
    { "name": "Stack", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
    { "name": "Durability", "children": [
      { "name": "Bar", "components": [ { "type": "RectTransform" }, { "type": "Image", "m_RaycastTarget": false } ] } ] } ] })";

// With both anchors and the pivot at (0, 0), x and y place the lower-left corner relative to the
// parent's, and the size delta is the full width and height.
Json Rect(float x, float y, float width, float height) {
  return {{"type", "RectTransform"}, {"m_AnchorMin", {0, 0}},        {"m_AnchorMax", {0, 0}},
          {"m_Pivot", {0, 0}},       {"m_AnchoredPosition", {x, y}}, {"m_SizeDelta", {width, height}}};
}

// The refs are absolute paths, so they hold only while the container is a direct child of the
// object named "Canvas" and its slots sit under "Slots".
Json Container(const ContainerSpec& spec, float x, float y, bool windowsOpen) {
  const std::string path = "/Canvas/" + spec.name;
  Json slotTemplate = {{"name", "Slot Template"}, {"template", "GUI/TestSlot"}, {"active", false}};
  // Template and ready-made slots get the same override, so a copy made later requires the same
  // categories as the slots that were there from the start.
  if (!spec.categories.empty()) slotTemplate["overrides"] = {{"Slot", {{"m_RequiredCategories", spec.categories}}}};
  Json slots = Json::array({slotTemplate});
  for (int i = 0; i < spec.slots; ++i) {
    Json slot = {{"name", "Slot " + std::to_string(i)}, {"template", "GUI/TestSlot"}};
    if (!spec.categories.empty()) slot["overrides"] = slotTemplate["overrides"];
    slots.push_back(slot);
  }
  Json container = {{"type", "ItemContainer"},
                    {"_Name", spec.name},
                    {"m_SlotTemplate", {{"ref", path + "/Slots/Slot Template"}}},
                    {"m_SlotsParent", {{"ref", path + "/Slots"}}}};
  Json components = Json::array({Rect(x, y, 440, 300), container});
  if (!spec.window.empty()) {
    // Index 1 is the ItemContainer, after the RectTransform. The array already holds a copy of
    // `container`, so a change to the local variable would no longer reach the scene.
    components[1]["m_Window"] = {{"ref", path}};
    components.push_back({{"type", "Window"},
                          {"m_OpenTrigger", spec.window},
                          {"m_TriggerState", spec.triggerState},
                          {"m_OpenOnStart", spec.openOnStart || windowsOpen},
                          {"m_AnimationDuration", 0}});
  }
  // Anchors from (0, 0) to (1, 1) with a zero size delta stretch this object over the whole
  // container.
  Json slotsParent = {
      {"name", "Slots"},
      {"components",
       {{{"type", "RectTransform"}, {"m_AnchorMin", {0, 0}}, {"m_AnchorMax", {1, 1}}, {"m_SizeDelta", {0, 0}}},
        {{"type", "SlotGrid"}, {"m_Columns", spec.columns}}}},
      {"children", slots}};
  // Json::array is spelled out because nlohmann may read a braced list with a single element as
  // that element, or a list of pairs as an object.
  return {{"name", spec.name}, {"components", components}, {"children", Json::array({slotsParent})}};
}

Json Scene(const SceneOptions& options) {
  Json canvasChildren = Json::array();
  float x = 10, y = 10;
  for (const ContainerSpec& spec : options.containers) {
    canvasChildren.push_back(Container(spec, x, y, options.windowsOpen));
    // Side by side, then a row higher: no two containers overlap on the 1280 x 720 screen.
    x += 450;
    // x runs 10, 460, 910; the next step gives 1360, so the fourth container starts at x 10, y
    // 320. Six containers fill two rows that end at y 620. A seventh would start at y 630 and
    // reach 930, above the screen's 720.
    if (x > 1000) {
      x = 10;
      y += 310;
    }
  }
  Json controller = {
      {"type", "InventoryController"}, {"SceneName", "Camp"}, {"m_EquipmentList", options.equipmentList}};
  // Switching the option off removes only the controller's reference. The constructor still writes
  // the asset and asks for it by name, independently of this option.
  if (options.database) controller["m_ItemDatabase"] = "ItemDatabase";
  Json objects = Json::array();
  objects.push_back({{"name", "InventoryController"}, {"components", Json::array({controller})}});
  objects.push_back({{"name", "Player"},
                     {"components", Json::array({{{"type", "PlayerEventHandler"}}, {{"type", "CapsuleCollider"}}})},
                     {"children", Json::array({{{"name", "World Camera"},
                                                {"transform", {{"position", {0, 1.6, 0}}}},
                                                {"components", Json::array({{{"type", "Camera"}}})}}})}});
  objects.push_back({{"name", "EventSystem"}, {"components", Json::array({{{"type", "EventSystem"}}})}});
  objects.push_back(emberwild_test::TipWindowObject());
  Json canvas = Json::array({{{"type", "Canvas"}}, {{"type", "GUIController"}}});
  if (options.dragHandler) canvas.push_back({{"type", "ItemDragHandler"}});
  objects.push_back({{"name", "Canvas"}, {"components", canvas}, {"children", canvasChildren}});
  return {{"name", "camp"}, {"objects", objects}};
}
}  // namespace

// The equipment containers bear the names listed in `equipmentList`, and the category each
// requires is spelled as in the database. Hotbar has an empty trigger, so it gets no Window
// component, even with `windowsOpen`.
std::vector<ContainerSpec> SceneOptions::DefaultContainers() {
  return {{"Inventory", 24, {}, "InventoryOpened"},
          {"Hotbar", 6, {}, ""},
          {"Loot", 8, {}, "SpecificState", 2, false, 4},
          {"Head Equipment", 1, {"Head Equipment"}, "InventoryOpened"},
          {"Torso Equipment", 1, {"Torso Equipment"}, "InventoryOpened"}};
}

InventoryScene::InventoryScene(SceneOptions options) {
  content.Write("build.json", R"({ "scenes": ["camp"] })");
  content.Write("assets/ItemDatabase.json", kDatabase);
  content.Write("templates/GUI/TestSlot.json", kSlot);
  content.Write("templates/Pickups/Dropped.json",
                R"({ "name": "Dropped", "components": [ { "type": "DropProbe" } ] })");
  content.Write("templates/Pickups/Thrown.json",
                R"({ "name": "Thrown", "components": [ { "type": "DropProbe" }, { "type": "BoxCollider" },
                                                      { "type": "Rigidbody" } ] })");
  content.Write("scenes/camp.json", Scene(options).dump());
  // The world is declared after `content` and `log`, so it is destroyed before them.
  world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
  // A failed load reports each content error as a test failure and leaves the four pointers null.
  // ADD_FAILURE fits here because GoogleTest's fatal assertions cannot be used in a constructor.
  if (!world->LoadSceneNow("camp")) {
    for (const hearth::ContentError& error : world->LastContentErrors()) {
      ADD_FAILURE() << error.ToString();
    }
    return;
  }
  m_Inventory = Emberwild::InventoryController::Instance();
  m_Gui = Emberwild::GUIController::Instance();
  m_Player = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>();
  m_Database = static_cast<Emberwild::ItemDatabase*>(world->GetResources().LoadAsset("ItemDatabase"));
}

Emberwild::ItemContainer& InventoryScene::Container(const std::string& name) const {
  Emberwild::ItemContainer* container = m_Gui->FindContainer(name);
  EXPECT_NE(container, nullptr) << name;
  return *container;
}

// The index counts the container's slots from 0 in the order of Slots(), hidden ones included.
Emberwild::Slot& InventoryScene::SlotOf(const std::string& container, int index) const {
  return *Container(container).Slots().at(static_cast<std::size_t>(index)).Get();
}

const Emberwild::ItemData& InventoryScene::Item(const std::string& name) const {
  const Emberwild::ItemData* data = nullptr;
  EXPECT_TRUE(m_Database != nullptr && m_Database->FindItemByName(name, data)) << name;
  return *data;
}

// Each call makes a new SavableItem, so two holders filled with the same name and count still hold
// different objects. The test of removing one particular item depends on that.
void InventoryScene::Put(Emberwild::ItemHolder& holder, const std::string& name, int count) const {
  auto item = std::make_shared<Emberwild::SavableItem>(Item(name), 1);
  item->SetCurrentInStack(count);
  holder.SetItem(item);
}

std::string InventoryScene::Describe(const Emberwild::ItemHolder& holder) {
  if (!holder.HasItem()) return "-";
  return holder.CurrentItem()->Name() + " " + std::to_string(holder.CurrentItem()->CurrentInStack());
}

std::vector<std::string> InventoryScene::Describe(const std::vector<std::shared_ptr<Emberwild::ItemHolder>>& holders) {
  std::vector<std::string> lines;
  for (const auto& holder : holders) lines.push_back(Describe(*holder));
  return lines;
}

// `seconds` is a reading of the game clock, not a duration: a time already passed runs no frame.
// Since the comparison is <=, a clock standing exactly at `seconds` still gets one more step of
// 1/60.
void InventoryScene::RunUntil(double seconds) {
  while (world->GetClock().now <= seconds) world->Step(1.0 / 60);
}

}  // namespace inventory_test
