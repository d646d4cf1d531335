// The soak: a seeded player that only makes legal moves, and the checks after each of them.
#include "app/soak.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "app/driver.h"
#include "app/soak_rules.h"
#include "hearth/game_object.h"
#include "hearth/preferences.h"
#include "hearth/random.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "levels/startup_items.h"
#include "persistence/level_save.h"
#include "persistence/world_save.h"
#include "storage/pref_arrays.h"
#include "world/item_pickup.h"
#include "world/mainline_sys.h"

namespace app {
namespace {

using soak::Allowance;
using soak::Section;
using soak::Totals;

// What each building piece costs (docs/building.md); the placeable items cost themselves when
// held, and what crafting one costs when chosen with the plan in hand.
const std::map<std::string, std::vector<std::pair<std::string, int>>> kPieceCosts = {
    {"Foundation", {{"Wood", 6}, {"Stone", 4}}},
    {"Pillar", {{"Wood", 2}}},
    {"Wall", {{"Wood Plank", 4}}},
    {"Door Frame", {{"Wood Plank", 3}}},
    {"Window", {{"Wood Plank", 3}, {"Glass", 1}}},
    {"Door", {{"Wood Plank", 2}, {"Iron Ingot", 1}}},
    {"Floor", {{"Wood Plank", 4}}},
    {"Roof (Wood)", {{"Wood Plank", 5}}},
    {"Roof (Metal)", {{"Metal Sheet", 4}}},
    {"Outer Stairs", {{"Wood", 4}}},
    {"Inner Stairs", {{"Wood Plank", 6}}},
    {"Campfire", {{"Campfire", 1}, {"Stone", 6}, {"Wood", 4}}},
    {"Furnace", {{"Furnace", 1}, {"Stone", 20}, {"Clay", 8}}},
};

// The inverse of LexLine for one word. A word stays bare when it is not empty and has no blank,
// tab, quote, hash or backslash; otherwise it is wrapped in quotes with quotes and backslashes
// escaped. Roof (Wood) needs the quotes because of its space, and an empty word becomes "" so that
// it still counts as an argument.
std::string Quote(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"#\\") == std::string::npos) return word;
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Fixed notation with four decimals keeps exponents out of the script: 5 becomes 5.0000. The
// driver runs this same rounded text, so the recorded line and the played one agree.
std::string Number(double value) {
  std::ostringstream text;
  text.precision(4);
  text << std::fixed << value;
  return text.str();
}

// ---------------------------------------------------------------- what the game offers

// The item database as the soak needs it.
struct Catalogue {
  std::vector<std::string> names;           // every item but "Jewel"
  std::map<std::string, int> stackSizes;
  std::vector<std::string> fuels;           // "Fuel Time"
  std::vector<std::string> burnables;       // "Burn Time" and "Burn Result"
  std::set<std::string> burnResults;
  std::vector<std::string> worn;            // "Durability": what the anvil repairs
  std::set<std::string> consumables;        // "Can Consume"
  struct Recipe {
    std::string name;
    std::string category;                   // its database category
    std::vector<std::pair<std::string, int>> ingredients;  // per unit
  };
  std::vector<Recipe> recipes;              // every craftable item
};

// Sorts the items into lists by the names of their properties; one item may land in several. It
// runs once per soak, and the moves then pick from these lists without asking the database again.
Catalogue ReadCatalogue(const Emberwild::ItemDatabase& database) {
  Catalogue catalogue;
  for (const std::string& name : database.GetAllItemNames()) {
    const Emberwild::ItemData* data = nullptr;
    // Jewels stay out of the names the moves draw from; CheckJewels watches them separately after
    // each action.
    if (name == "Jewel" || !database.FindItemByName(name, data) || data == nullptr) continue;
    catalogue.names.push_back(name);
    catalogue.stackSizes[name] = data->StackSize();
    bool burnTime = false;
    std::string burnResult;
    for (const Emberwild::ItemProperty::Value& value : data->PropertyValues()) {
      if (value.Name() == "Fuel Time") catalogue.fuels.push_back(name);
      if (value.Name() == "Burn Time") burnTime = true;
      if (value.Name() == "Burn Result") burnResult = value.String();
      if (value.Name() == "Durability") catalogue.worn.push_back(name);
      if (value.Name() == "Can Consume") catalogue.consumables.insert(name);
    }
    // An item counts as burnable only with both properties, since the result's name is needed to
    // allow for what a station turns it into.
    if (burnTime && !burnResult.empty()) {
      catalogue.burnables.push_back(name);
      catalogue.burnResults.insert(burnResult);
    }
    if (data->IsCraftable()) {
      Catalogue::Recipe recipe{name, data->Category(), {}};
      for (const Emberwild::RequiredItem& ingredient : data->Recipe().RequiredItems())
        recipe.ingredients.emplace_back(ingredient.Name(), ingredient.Amount());
      catalogue.recipes.push_back(std::move(recipe));
    }
  }
  return catalogue;
}

// ---------------------------------------------------------------- one action

struct Action {
  // Decides what RunAction compares afterwards: Items holds the change in totals against the
  // allowance, Saved compares the level with the store, Restored compares the started level with
  // what the store held, and Left compares no item totals. The jewel check runs for all four.
  enum class Check { Items, Saved, Restored, Left };
  std::string name;
  std::vector<std::string> lines;
  Allowance allowed;
  Check check = Check::Items;
  std::string level;  // the level an enter goes to
};

// The random player: reads the state and picks a legal next move.
class SoakPlayer {
 public:
  // The player draws from a generator of its own, seeded with the run's seed. Its choices also
  // depend on the state it reads, so the same moves come back only if the world answers the same
  // way.
  SoakPlayer(hearth::World& world, std::uint64_t seed, Catalogue catalogue)
      : m_World(world), m_Random(seed), m_Catalogue(std::move(catalogue)) {}

  Action Next();

 private:
  // Gives 0 for an empty range instead of passing it to the generator. Pick uses the result as an
  // index, so it has to stay below n.
  int Below(int n) { return n <= 0 ? 0 : m_Random.Range(0, n); }
  bool Chance(float p) { return m_Random.Value() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& list) {
    // The list must hold at least one element: for an empty one Below gives 0, which is no valid
    // index. Moves that gather their candidates from the state therefore test for empty first.
    return list[static_cast<std::size_t>(Below(static_cast<int>(list.size())))];
  }
  // The inventory section being present is what stands for being in a level; without it Next can
  // only enter one.
  bool InLevel() { return Section(m_World, "inventory").value("present", false); }
  std::string SceneName() { return Section(m_World, "scene")["name"].get<std::string>(); }

  void AllowTime(Action& action, double seconds);
  Action Enter(const std::string& level);
  Action Leave();
  Action AddItem();
  Action RemoveItem();
  Action ToggleInventory();
  Action MoveSlot();
  Action Build();
  Action DestroyPiece();
  Action Save();
  Action WorldSave();
  Action CompleteTask();
  Action Pickup();
  Action Mine();
  Action Step();
  Action Hurt();
  Action Station();
  Action AnvilWork();
  Action Craft();

  hearth::World& m_World;
  hearth::Rng m_Random;
  Catalogue m_Catalogue;
};

// Time passing burns what stations hold and finishes repairs; a hurt player's worn pieces wear.
void SoakPlayer::AllowTime(Action& action, double seconds) {
  // The length matters only in being above zero: 0.01 and 30 seconds give the same allowances.
  // They are read from the state while the action is being planned, before its lines run.
  if (seconds <= 0) return;
  for (const nlohmann::json& station : Section(m_World, "stations")) {
    // The bounds of 10000 stand for "as much as it likes", since how much burns is not worked out
    // here. An empty place has a name that is not a string and is skipped.
    for (const char* place : {"fuel", "input"})
      if (station[place]["name"].is_string()) action.allowed.Allow(station[place]["name"], -10000, 0);
  }
  // Every known burn result may rise, whatever the stations hold at the moment, so the link
  // between one input and its result is not checked here.
  for (const std::string& result : m_Catalogue.burnResults) action.allowed.Allow(result, 0, 10000);
  const nlohmann::json anvil = Section(m_World, "anvil");
  if (anvil.value("present", false)) {
    // A repair in progress may take its costs, and the piece on the anvil may count one less or
    // one more.
    for (const nlohmann::json& cost : anvil["required"]) action.allowed.Allow(cost["name"], -10000, 0);
    if (anvil["input"].is_object()) action.allowed.Allow(anvil["input"]["name"], -1, 1);
  }
  const nlohmann::json equipment = Section(m_World, "equipment");
  if (equipment.value("present", false))
    for (const nlohmann::json& slot : equipment["slots"])
      if (slot["name"].is_string()) action.allowed.Allow(slot["name"], -1, 0);
}

Action SoakPlayer::Next() {
  // Outside a level the other moves have no state to work on, so the weights below apply only
  // inside one.
  if (!InLevel()) return Enter(Chance(0.5f) ? "forest" : "snow");
  struct Choice {
    int weight;
    Action (SoakPlayer::*make)();
  };
  static constexpr Choice kChoices[] = {
      {10, &SoakPlayer::AddItem}, {5, &SoakPlayer::RemoveItem},   {5, &SoakPlayer::ToggleInventory},
      {18, &SoakPlayer::MoveSlot}, {7, &SoakPlayer::Build},        {2, &SoakPlayer::DestroyPiece},
      {5, &SoakPlayer::Save},     {3, &SoakPlayer::WorldSave},     {2, &SoakPlayer::CompleteTask},
      {3, &SoakPlayer::Pickup},   {2, &SoakPlayer::Mine},          {3, &SoakPlayer::Leave},
      {5, &SoakPlayer::Step},     {3, &SoakPlayer::Hurt},          {5, &SoakPlayer::Station},
      {4, &SoakPlayer::AnvilWork}, {6, &SoakPlayer::Craft},
  };
  // A weighted draw: the weights add up to 88, so AddItem comes up 10 times in 88. A draw of 12 is
  // not below 10, leaves 2, and 2 is below the next weight of 5, so RemoveItem is made. A new move
  // needs only a row in the table, but it shifts what existing seeds play.
  int total = 0;
  for (const Choice& choice : kChoices) total += choice.weight;
  int draw = Below(total);
  for (const Choice& choice : kChoices) {
    if (draw < choice.weight) return (this->*choice.make)();
    draw -= choice.weight;
  }
  return Step();
}

// ---------------------------------------------------------------- moves: levels

Action EnterAction(const std::string& level) {
  // A free function because Play needs this action before a SoakPlayer can exist: the player's
  // catalogue comes from the forest's inventory. The "step 1" lets the start run, and RunAction
  // reads the store between the two lines.
  Action action;
  action.name = "enter " + level;
  action.lines = {"enter " + level, "step 1"};
  action.check = Action::Check::Restored;
  action.level = level;
  return action;
}

Action SoakPlayer::Enter(const std::string& level) { return EnterAction(level); }

Action SoakPlayer::Leave() {
  Action action{.name = "leave", .lines = {"leave"}};
  // The level map holds no items: what the level held is checked when it is entered again.
  action.check = Action::Check::Left;
  // Most leaves go straight into a level again within the same action, which turns the check into
  // Restored. Otherwise the world stays outside a level and the next call of Next enters one.
  if (Chance(0.7f)) {
    const std::string level = Chance(0.5f) ? "forest" : "snow";
    action.lines.push_back("enter " + level);
    action.lines.push_back("step 1");
    action.check = Action::Check::Restored;
    action.level = level;
  }
  return action;
}

// ---------------------------------------------------------------- moves: the bag

Action SoakPlayer::AddItem() {
  const std::string name = Pick(m_Catalogue.names);
  // Goes up to one and a half stacks, so that an add can spill over into a second slot: a stack
  // size of 20 gives 1 to 30, a stack size of 1 gives just 1. The max keeps the range valid for a
  // stack size of 0.
  const int amount = 1 + Below(std::max(1, m_Catalogue.stackSizes[name] * 3 / 2));
  const std::string collection = Chance(0.75f) ? "Inventory" : "Hotbar";
  Action action{.name = "add-item", .lines = {"add-item " + collection + " " + Quote(name) + " " + std::to_string(amount)}};
  // The range starts at 0 because the container may have room for only part of the amount, or
  // none.
  action.allowed.Allow(name, 0, amount);
  return action;
}

Action SoakPlayer::RemoveItem() {
  std::vector<std::string> held;
  for (const nlohmann::json& slot : soak::Field(m_World, "inventory", "slots"))
    if (slot["name"].is_string()) held.push_back(slot["name"]);
  // The empty test comes first, so Pick never sees an empty list here. One time in ten the name
  // comes from the whole catalogue, which also tries items the bag may not hold. An item filling
  // three slots is listed three times and so is three times as likely.
  const std::string name = held.empty() || Chance(0.1f) ? Pick(m_Catalogue.names) : Pick(held);
  const int amount = 1 + Below(20);
  Action action{.name = "remove-item", .lines = {"remove-item " + Quote(name) + " " + std::to_string(amount)}};
  // Asking for more than is held is a legal move: any loss from nothing up to the amount passes.
  action.allowed.Allow(name, -amount, 0);
  return action;
}

Action SoakPlayer::ToggleInventory() {
  // Picks the line that flips the state as it is now, before the 0.6 seconds pass. Those seconds
  // count as time, hence the allowance.
  const bool closed = Section(m_World, "inventoryState").value("isClosed", true);
  Action action{.name = "toggle inventory", .lines = {"step 0.6", closed ? "open-inventory" : "close-inventory"}};
  AllowTime(action, 0.6);
  return action;
}

// Drags, splits and shift-clicks between the open containers' slots.
Action SoakPlayer::MoveSlot() {
  const nlohmann::json inventoryState = Section(m_World, "inventoryState");
  if (inventoryState.value("isClosed", true)) return ToggleInventory();
  struct Place {
    std::string container;
    int index;
    nlohmann::json name;
    int count;
  };
  std::vector<Place> places;
  std::vector<Place> full;
  // Bag and hotbar slots share one container name and differ by index, while each equipment slot
  // is a container of its own with the single index 0. `places` gets every slot as a possible
  // target; `full` gets just those with an item, as possible sources.
  const auto addFrom = [&](const nlohmann::json& section, const std::string& container, bool equipment) {
    if (!section.value("present", false)) return;
    for (const nlohmann::json& slot : section["slots"]) {
      const std::string name = equipment ? slot["container"].get<std::string>() : container;
      const int index = equipment ? 0 : slot["index"].get<int>();
      Place place{name, index, slot["name"], slot["count"].get<int>()};
      places.push_back(place);
      if (slot["name"].is_string()) full.push_back(place);
    }
  };
  std::set<std::string> open;
  for (const nlohmann::json& container : inventoryState["containers"])
    if (container["isOpen"].get<bool>()) open.insert(container["name"].get<std::string>());
  if (open.contains("Inventory")) addFrom(Section(m_World, "inventory"), "Inventory", false);
  if (open.contains("Hotbar")) addFrom(Section(m_World, "hotbar"), "Hotbar", false);
  addFrom(Section(m_World, "equipment"), "", true);
  // Equipment names are known only slot by slot, so closed ones are filtered out here and not
  // before the call as for the bag and hotbar.
  std::erase_if(places, [&](const Place& place) { return !open.contains(place.container); });
  std::erase_if(full, [&](const Place& place) { return !open.contains(place.container); });
  if (full.empty()) return AddItem();
  const Place& from = Pick(full);
  const std::string source = Quote(from.container) + " " + std::to_string(from.index);
  Action action{.name = "move"};
  // Of ten draws, 0 to 2 shift-click, 3 drops, 4 and 5 split and 6 to 9 drag. Apart from food used
  // from the hotbar these add no allowance, so a move that loses or doubles an item shows up in
  // the totals.
  const int kind = Below(10);
  if (kind < 3) {
    action.name = "shift-click";
    action.lines = {"press-slot " + source + " shift", "release-slot " + source + " shift"};
    // The release over a hotbar slot uses what is left there: food is eaten, one at a time.
    if (from.container == "Hotbar" && from.name.is_string() && m_Catalogue.consumables.contains(from.name.get<std::string>()))
      action.allowed.Allow(from.name.get<std::string>(), -1, 0);
  } else if (kind < 4) {
    action.name = "drop";
    // Dropped into the world or put back, the item is still counted: on the ground or in its slot.
    action.lines = {"drag-slot " + source + " at " + std::to_string(200 + Below(800)) + " " + std::to_string(100 + Below(500))};
  } else {
    // The target may be filled, empty or the source slot itself, so swaps, merges and drags that
    // lead nowhere are all tried.
    const Place& to = Pick(places);
    action.name = kind < 6 ? "split drag" : "drag";
    action.lines = {"drag-slot " + source + " " + Quote(to.container) + " " + std::to_string(to.index) +
                    (kind < 6 ? " split" : "") + (Chance(0.2f) ? " right" : "")};
  }
  return action;
}

// ---------------------------------------------------------------- moves: building

Action SoakPlayer::Build() {
  // Foundation and Wall are listed twice to come up 2 times in 13 each. Every name here must be a
  // key of kPieceCosts, because the lookups below use at(), which throws for an unknown one.
  static const std::vector<std::string> kPieces = {"Foundation", "Foundation", "Wall", "Wall", "Pillar",
                                                   "Floor", "Roof (Wood)", "Roof (Metal)", "Door Frame",
                                                   "Window", "Outer Stairs", "Campfire", "Furnace"};
  const std::string piece = Pick(kPieces);
  Action action{.name = "build " + piece};
  // Enough to pay now and then, by rule: these adds are allowed below.
  if (Chance(0.5f)) {
    for (const auto& [item, count] : kPieceCosts.at(piece)) {
      action.lines.push_back("add-item Inventory " + Quote(item) + " " + std::to_string(count));
      // Together with the cost allowed further down, the range reaches both ways. For a
      // Foundation, Wood may change by -6 to 6: up 6 if the wood is given and the placing fails, 0
      // if it is given and spent, down 6 if the piece is paid from the bag alone.
      action.allowed.Allow(item, 0, count);
    }
  }
  const nlohmann::json player = Section(m_World, "player");
  const bool alive = player.value("present", false);
  // Without a player the aim is scattered around the origin, so the move still yields well-formed
  // lines.
  const nlohmann::json position = alive ? player["position"] : nlohmann::json{0, 0, 0};
  const double x = position[0].get<double>() + m_Random.Range(-4.0f, 4.0f);
  const double y = position[1].get<double>() + m_Random.Range(-0.5f, 3.0f);
  const double z = position[2].get<double>() + m_Random.Range(-4.0f, 4.0f);
  action.lines.push_back("build " + Quote(piece));
  action.lines.push_back("aim " + Number(x) + " " + Number(y) + " " + Number(z));
  action.lines.push_back("step 0.1");
  // Turns by a multiple of 45 degrees, from 0 to 315.
  if (Chance(0.2f)) action.lines.push_back("rotate " + std::to_string(Below(8) * 45));
  action.lines.push_back("place");
  // In the other cases the piece stays chosen, so later moves also run with a plan in hand.
  if (Chance(0.3f)) action.lines.push_back("build none");
  action.allowed.Allow("Building Plan", 0, 1);
  // The cost is allowed whether or not the piece gets placed; a refused or impossible placement
  // simply leaves the range unused.
  for (const auto& [item, count] : kPieceCosts.at(piece)) action.allowed.Allow(item, -count, 0);
  AllowTime(action, 0.1);
  return action;
}

Action SoakPlayer::DestroyPiece() {
  // Collects ids of pieces in the Placed state only. With none standing, it builds instead, which
  // gives later draws something to destroy.
  std::vector<int> ids;
  for (const nlohmann::json& building : soak::Field(m_World, "buildings", "list"))
    for (const nlohmann::json& piece : building["pieces"])
      if (piece["state"] == "Placed") ids.push_back(piece["id"].get<int>());
  if (ids.empty()) return Build();
  Action action{.name = "destroy-piece", .lines = {"destroy-piece " + std::to_string(Pick(ids))}};
  return action;
}

// ---------------------------------------------------------------- moves: saves and tasks

Action SoakPlayer::Save() {
  Action action{.name = "save", .lines = {Chance(0.5f) ? "save full" : "save bag"}};
  // Both kinds of save get the same check: afterwards the store must hold what the level holds.
  action.check = Action::Check::Saved;
  return action;
}

Action SoakPlayer::WorldSave() {
  auto* inventory = static_cast<Emberwild::InventoryController*>(
      m_World.FindObjectOfType(Emberwild::InventoryController::StaticType()));
  auto* boxes = static_cast<Emberwild::MainlineSys*>(m_World.FindObjectOfType(Emberwild::MainlineSys::StaticType()));
  // The world saves are called on the components directly. Kind 0 saves the buildings and 1 the
  // stones; kind 2 calls saveGene, or saves the stones when there is no MainlineSys. With neither
  // component the move becomes a step.
  const int kind = Below(3);
  Action action{.name = "world save"};
  if (kind == 2 && boxes != nullptr)
    action.lines = {"call " + Quote(boxes->GetGameObject().Path()) + " MainlineSys saveGene"};
  else if (inventory != nullptr)
    action.lines = {"call " + Quote(inventory->GetGameObject().Path()) + " InventoryController " +
                    (kind == 0 ? "SaveBuildData" : "saveStonesData")};
  else
    return Step();
  return action;
}

Action SoakPlayer::CompleteTask() {
  Action action{.name = "complete-task", .lines = {"complete-task " + std::to_string(Below(5))}};
  return action;
}

Action SoakPlayer::Pickup() {
  std::vector<Emberwild::ItemPickup*> pickups;
  for (hearth::Component* component : m_World.FindObjectsOfType(Emberwild::ItemPickup::StaticType()))
    pickups.push_back(static_cast<Emberwild::ItemPickup*>(component));
  if (pickups.empty()) return Mine();
  Emberwild::ItemPickup& pickup = *Pick(pickups);
  // The item set on the pickup goes before its default name. Its amount is not read here, so the
  // allowance below has a wide upper bound, but it lets no other item change.
  const std::string name = pickup.ItemToAdd ? pickup.ItemToAdd->Name() : pickup.m_DefaultItem;
  Action action{.name = "pickup " + name, .lines = {"pickup " + Quote(pickup.GetGameObject().Path())}};
  action.allowed.Allow(name, 0, 10000);
  // A gene box saves and may complete the collection; its own saves are checked by the next restore.
  return action;
}

Action SoakPlayer::Mine() {
  const nlohmann::json world = Section(m_World, "world");
  Action action{.name = "mine"};
  // Half the draws try a tree; the others, and those that find no tree, try a mineable. If trees
  // are left but no mineables, a draw that did not choose trees ends as a step. No allowance is
  // added, so felling and mining must leave the totals as they were.
  if (Chance(0.5f) && !world["standingTrees"].empty()) {
    action.lines = {"fell-tree " + std::to_string(Pick(world["standingTrees"].get<std::vector<int>>()))};
  } else if (!world["mineables"].empty()) {
    const std::vector<nlohmann::json> mineables = world["mineables"].get<std::vector<nlohmann::json>>();
    action.lines = {"destroy " + std::to_string(Pick(mineables)["id"].get<int>())};
  } else {
    return Step();
  }
  return action;
}

// ---------------------------------------------------------------- moves: crafting

// Orders through the crafting panel's buttons (with the ingredients given now and then), or
// cancels an order. Neither changes the totals: what an order takes is counted in the queue.
Action SoakPlayer::Craft() {
  const nlohmann::json crafting = Section(m_World, "crafting");
  if (!crafting.value("present", false) || m_Catalogue.recipes.empty()) return Step();
  // The panel's buttons are clicked only in the Normal state; in another one the move toggles the
  // inventory and leaves the order to a later draw.
  if (Section(m_World, "inventoryState").value("state", "") != "Normal") return ToggleInventory();
  const nlohmann::json& elements = crafting["queue"]["elements"];
  if (!elements.empty() && Chance(0.3f)) {
    const nlohmann::json& element = elements[static_cast<std::size_t>(Below(static_cast<int>(elements.size())))];
    return Action{.name = "cancel " + element["item"].get<std::string>(),
                  .lines = {"click " + Quote(element["path"].get<std::string>() + "/Cancel")}};
  }
  const Catalogue::Recipe& recipe = Pick(m_Catalogue.recipes);
  // Looks for the menu button whose category list names the recipe's database category. If several
  // do, the last one wins; if none does, the recipe cannot be reached through the panel and the
  // move becomes a step.
  std::string button;
  for (const nlohmann::json& category : crafting["menu"]["categories"])
    for (const nlohmann::json& name : category["categories"])
      if (name == recipe.category) button = category["path"].get<std::string>();
  if (button.empty()) return Step();
  const int amount = 1 + Below(3);
  Action action{.name = "craft " + recipe.name};
  if (Chance(0.5f)) {
    // Ingredients are per unit, so an item needed 4 times in an order of 3 is given 12 times. They
    // are added before the clicks, so that they are there when the order is made.
    for (const auto& [item, count] : recipe.ingredients) {
      if (item == "Jewel") continue;
      action.lines.push_back("add-item Inventory " + Quote(item) + " " + std::to_string(count * amount));
      action.allowed.Allow(item, 0, count * amount);
    }
  }
  const std::string panel = "/Canvas/Crafting Window";
  action.lines.push_back("click " + Quote(button));
  action.lines.push_back("click " + Quote(panel + "/Recipes/List/Recipe Slot (" + recipe.name + ")"));
  // The count begins at one, so an order of 3 clicks Plus twice and an order of 1 not at all. The
  // category and recipe must be chosen before these clicks, and Craft comes last.
  for (int i = 1; i < amount; ++i) action.lines.push_back("click " + Quote(panel + "/Inspector/Plus"));
  action.lines.push_back("click " + Quote(panel + "/Inspector/Craft"));
  return action;
}

// ---------------------------------------------------------------- moves: time and the body

Action SoakPlayer::Step() {
  // Four steps in five are short, 0.1 to 2.0 seconds; the rest take 5 to 34, long enough for more
  // burning, repairing and crafting within one action.
  const double seconds = Chance(0.8f) ? 0.1 + Below(20) * 0.1 : 5 + Below(30);
  Action action{.name = "step", .lines = {"step " + Number(seconds)}};
  if (Chance(0.2f)) action.lines.insert(action.lines.begin(), "time " + std::to_string(Below(24)));
  // Inserted at the front after the time line, so with both the order is teleport, time, step. The
  // x and z values run from -15 to 14.
  if (Chance(0.2f))
    action.lines.insert(action.lines.begin(), "teleport " + std::to_string(Below(30) - 15) + " 1 " +
                                                  std::to_string(Below(30) - 15));
  AllowTime(action, seconds);
  return action;
}

Action SoakPlayer::Hurt() {
  Action action{.name = "hurt"};
  // Kind 0 heals and 1 lands; both 2 and 3 do damage, so half the draws hurt directly. A death
  // this causes needs no allowance here, since RunAction notices it and accepts losses.
  const int kind = Below(4);
  if (kind == 0) action.lines = {"heal " + std::to_string(Below(60))};
  else if (kind == 1) action.lines = {"land " + std::to_string(Below(20))};
  else action.lines = {"damage " + std::to_string(Below(45))};
  AllowTime(action, 0.01);
  return action;
}

Action SoakPlayer::Station() {
  const nlohmann::json stations = Section(m_World, "stations");
  if (stations.empty()) return Step();
  // The position in the state's list doubles as the station number in the command.
  const int index = Below(static_cast<int>(stations.size()));
  const std::string station = std::to_string(index);
  Action action{.name = "station"};
  const int kind = Below(5);
  // Kind 0 puts fuel, 1 and 2 put something burnable, 3 switches the fire and 4 opens the station.
  // What is put in comes from outside the bag, so the total may rise by up to the count.
  if (kind < 3) {
    const bool fuel = kind == 0;
    const std::string item = Pick(fuel ? m_Catalogue.fuels : m_Catalogue.burnables);
    const int count = 1 + Below(12);
    action.lines = {"station-put " + station + (fuel ? " fuel " : " input ") + Quote(item) + " " + std::to_string(count)};
    action.allowed.Allow(item, 0, count);
  } else if (kind == 3) {
    action.lines = {"station-fire " + station + (Chance(0.7f) ? " on" : " off")};
    AllowTime(action, 0.01);
  } else {
    action.lines = {"step 0.6", "open-station " + station};
    AllowTime(action, 0.6);
  }
  return action;
}

Action SoakPlayer::AnvilWork() {
  if (!Section(m_World, "anvil").value("present", false)) return Step();
  Action action{.name = "anvil"};
  const int kind = Below(4);
  if (kind < 2) {
    const std::string item = Pick(m_Catalogue.worn);
    action.lines = {"anvil-put " + Quote(item) + " " + std::to_string(Below(60))};
    action.allowed.Allow(item, 0, 1);
    // Putting a new piece in may push out the one already there, which is why that one may drop by
    // one. If both have the same name, the ranges widen to -1 to 1.
    const nlohmann::json input = Section(m_World, "anvil")["input"];
    if (input.is_object()) action.allowed.Allow(input["name"], -1, 0);
    AllowTime(action, 0.01);
  } else if (kind == 2) {
    // The repair spends what it needs: give it now and then.
    for (const nlohmann::json& cost : soak::Field(m_World, "anvil", "required")) {
      // Jewels come only from rewards, through the wallet.
      if (cost["name"] == "Jewel") continue;
      action.lines.push_back("add-item Inventory " + Quote(cost["name"]) + " " + std::to_string(cost["needs"].get<int>()));
      // Only the gift needs a range here. AllowTime below lets the required items fall, so either
      // outcome passes: the cost is spent, or the given items stay.
      action.allowed.Allow(cost["name"], 0, cost["needs"].get<int>());
    }
    action.lines.push_back("anvil-repair");
    AllowTime(action, 0.01);
  } else {
    action.lines = {"step 0.6", "open-anvil"};
    AllowTime(action, 0.6);
  }
  return action;
}

// ---------------------------------------------------------------- checks of saves and restores

// The level's starting items that a start adds beside what the store restores.
Totals StartingItems(hearth::World& world, const nlohmann::json& storedBeforeStart) {
  // Gives the items by which a started level may exceed its save. CheckRestore adds them to the
  // stored totals, so an item missing or counted twice here would look like a fault of the
  // restore.
  Totals totals;
  auto* startup = static_cast<Emberwild::StartupItems*>(world.FindObjectOfType(Emberwild::StartupItems::StaticType()));
  if (startup == nullptr) return totals;
  const nlohmann::json& inventory = storedBeforeStart["inventory"];
  // The bag's starting items count only when nothing was stored for it: no inventory object, or
  // neither names nor counts in it. A bag saved empty but with its arrays present is not a first
  // visit.
  const bool firstVisit = !inventory.is_object() || (inventory["names"].is_null() && inventory["counts"].is_null());
  if (firstVisit)
    for (const Emberwild::ItemToAdd& item : startup->m_InventoryItems)
      if (item.Name() != "Jewel" && item.Count() > 0) totals[item.Name()] += item.Count();
  // The hotbar's starting items go into the holders its restore left free.
  const nlohmann::json hotbar = Section(world, "hotbar");
  int free = 0;
  const nlohmann::json& storedHotbar = storedBeforeStart["hotbar"];
  const std::size_t holders = hotbar.value("present", false) ? hotbar["slots"].size() : 0;
  // The live hotbar is used for its number of slots only; what fills them comes from the store.
  // With 5 slots and the stored names Axe and "null", the first is taken, the second is free and
  // the three beyond the stored list are free, so 4 are left.
  for (std::size_t i = 0; i < holders; ++i) {
    const bool stored = storedHotbar.is_object() && storedHotbar["names"].is_array() && i < storedHotbar["names"].size();
    const std::string name = stored && storedHotbar["names"][i].is_string() ? storedHotbar["names"][i].get<std::string>() : "";
    if (name.empty() || name == "null" || name == "Jewel" || name == "Gene Box") ++free;
  }
  // Each starting item takes one free holder whatever its count, in list order, until none is
  // left. Items with no count take no holder.
  for (const Emberwild::ItemToAdd& item : startup->m_HotbarItems) {
    if (free == 0) break;
    if (item.Count() <= 0) continue;
    totals[item.Name()] += item.Count();
    --free;
  }
  return totals;
}

// Reads the names of the saved pieces straight from the store, building by building. A multiset
// keeps repeats, so losing one of two walls is noticed, while the order of the pieces does not
// matter.
std::multiset<std::string> StoredPieces(hearth::World& world) {
  std::multiset<std::string> pieces;
  auto* inventory = static_cast<Emberwild::InventoryController*>(
      world.FindObjectOfType(Emberwild::InventoryController::StaticType()));
  if (inventory == nullptr) return pieces;
  const std::string& level = inventory->SceneName;
  const int count = world.Prefs().GetInt(Emberwild::LevelKeys::Level(level, Emberwild::WorldKeys::BuildingCount));
  for (int b = 0; b < count; ++b)
    for (const std::string& name : Emberwild::PrefArrays::GetStringArray(
             Emberwild::WorldKeys::Building(level, b, Emberwild::WorldKeys::BuildName), world.Prefs()))
      pieces.insert(name);
  return pieces;
}

// The live counterpart of StoredPieces: the same template names, taken from the state. Pieces not
// in the Placed state are left out.
std::multiset<std::string> StandingPieces(hearth::World& world) {
  std::multiset<std::string> pieces;
  for (const nlohmann::json& building : soak::Field(world, "buildings", "list"))
    for (const nlohmann::json& piece : building["pieces"])
      if (piece["state"] == "Placed") pieces.insert(piece["template"].get<std::string>());
  return pieces;
}

// A multiset is walked in sorted order, so the two lists in a message can be compared side by
// side, as in [Floor, Wall, Wall].
std::string Describe(const std::multiset<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += (text.empty() ? "" : ", ") + piece;
  return "[" + text + "]";
}

// ---------------------------------------------------------------- the run

class SoakRunner {
 public:
  explicit SoakRunner(const SoakOptions& options)
      : m_Options(options), m_Driver(m_Out, DriverOptions{.contentRoot = options.contentRoot}) {
    m_Run.seed = options.seed;
  }

  SoakRun Play();

 private:
  hearth::World& World() { return m_Driver.World(); }
  bool RunLine(const std::string& line);
  void Violation(const std::string& what) {
    // Keeps the first violation only. Later checks of the same action may fail as a consequence
    // and must not replace the cause.
    if (!m_Run.violation) m_Run.violation = SoakViolation{m_Run.actions, what};
  }
  void RunAction(Action& action);
  void CheckRestore(const nlohmann::json& storedBeforeStart, const std::multiset<std::string>& piecesBeforeStart,
                    const std::vector<int>& stonesBeforeStart);

  SoakOptions m_Options;
  // Declared before the driver, which is built on this stream: members are constructed in order of
  // declaration, so the stream has to come first. It also outlives the driver on destruction.
  std::ostringstream m_Out;
  Driver m_Driver;
  SoakRun m_Run;
  // Counts lines given to the driver. The script also holds comments, so its own line numbers run
  // ahead of this.
  int m_Line = 0;
};

bool SoakRunner::RunLine(const std::string& line) {
  m_Run.script.push_back(line);
  ++m_Run.lines;
  // The stream keeps everything printed during the run, so the length before the line marks where
  // this line's answer begins.
  const std::size_t printedBefore = m_Out.str().size();
  if (m_Driver.RunLine(line, ++m_Line)) return true;
  // A script stops at its first error: the refused line stays as a comment, with the answer.
  const std::string printed = m_Out.str().substr(printedBefore);
  m_Run.script.back() = "# refused: " + line;
  // Only the first line of the answer is kept, since a second would stand in the script without a
  // leading '#'. Without a line break, find gives npos and substr takes the whole answer.
  m_Run.script.push_back("#   " + printed.substr(0, printed.find('\n')));
  ++m_Run.refused;
  return false;
}

SoakRun SoakRunner::Play() {
  const std::vector<std::string> start = {"seed " + std::to_string(m_Options.seed)};
  for (const std::string& line : start) RunLine(line);
  if (!m_Options.storeFile.empty()) {
    // A leftover database, with SQLite's write-ahead log and shared-memory files, would hand an
    // earlier run's saves to this one. The error code is ignored because the files are usually not
    // there.
    std::error_code ignored;
    std::filesystem::remove(m_Options.storeFile, ignored);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(m_Options.storeFile.string() + suffix, ignored);
    if (!RunLine("prefs file " + Quote(m_Options.storeFile.string()))) {
      Violation("the store file could not be opened");
      return m_Run;
    }
  }
  // The first action is fixed, not drawn: the forest has to be loaded before its inventory can
  // supply the item database for the catalogue.
  Action first = EnterAction("forest");
  Emberwild::InventoryController* inventory = nullptr;
  {
    m_Run.actions = 1;
    m_Run.script.push_back("# action 1: " + first.name);
    RunAction(first);
    inventory = static_cast<Emberwild::InventoryController*>(
        World().FindObjectOfType(Emberwild::InventoryController::StaticType()));
  }
  if (inventory == nullptr || inventory->Database() == nullptr) {
    Violation("the forest has no inventory with an item database");
    return m_Run;
  }
  // The player keeps a reference to the world, so World() has to stay the same object until the
  // loop ends.
  SoakPlayer player(World(), m_Options.seed, ReadCatalogue(*inventory->Database()));
  // The first enter counts as an action, so a limit of 300 leaves 299 for the player. The number
  // goes up before RunAction because Violation records it.
  while (!m_Run.violation && m_Run.actions < m_Options.actions) {
    Action action = player.Next();
    ++m_Run.actions;
    m_Run.script.push_back("# action " + std::to_string(m_Run.actions) + ": " + action.name);
    RunAction(action);
  }
  if (m_Run.violation) m_Run.script.push_back("# broken at action " + std::to_string(m_Run.violation->action) + ": " +
                                             m_Run.violation->what);
  // Goes into the script only and is not run here, so that playing the script ends by printing the
  // state.
  m_Run.script.push_back("state");
  return m_Run;
}

bool Alive(hearth::World& world) {
  // A missing vitals section counts as not alive, so going from a living player to no player at
  // all also reads as a death in RunAction.
  const nlohmann::json vitals = Section(world, "vitals");
  return vitals.value("present", false) && vitals.value("alive", false);
}

// Any action may let time pass: a unit finished turns what its order took into its result.
void AllowCrafting(hearth::World& world, Allowance& allowed) {
  const nlohmann::json crafting = Section(world, "crafting");
  if (!crafting.contains("queue")) return;
  // Summed per name first: an allowance widens to the largest of its ranges, not their sum.
  std::map<std::string, int> taken;
  std::map<std::string, int> results;
  for (const nlohmann::json& pending : crafting["queue"]["pending"])
    taken[pending["name"].get<std::string>()] += pending["count"].get<int>();
  for (const nlohmann::json& element : crafting["queue"]["elements"])
    results[element["item"].get<std::string>()] += element["remaining"].get<int>();
  // Two pending entries of 2 and 3 Wood allow Wood to fall by 5, not just 3. An order with 3 units
  // remaining lets its result rise by up to 3.
  for (const auto& [name, count] : taken) allowed.Allow(name, -count, 0);
  for (const auto& [name, count] : results) allowed.Allow(name, 0, count);
}

void SoakRunner::RunAction(Action& action) {
  // Takes the totals, runs the lines, takes them again and judges the difference. The allowance
  // for crafting and everything compared later must be read before the first line runs, as the
  // lines change both.
  AllowCrafting(World(), action.allowed);
  const Totals before = soak::ItemTotals(World());
  const bool aliveBefore = Alive(World());
  const nlohmann::json diedBefore = Section(World(), "death")["timeOfDeath"];
  nlohmann::json storedBeforeStart;
  std::multiset<std::string> piecesBeforeStart;
  std::vector<int> stonesBeforeStart;
  bool refused = false;
  for (const std::string& line : action.lines) {
    const bool entering = line.rfind("enter ", 0) == 0;
    // RunLine stands on the left so that it is always called: after a refusal the remaining lines
    // still run, and one refusal marks the whole action.
    refused = !RunLine(line) || refused;
    if (entering) {
      // The store as the start will read it: the level is loaded, its first frame not yet run.
      storedBeforeStart = Section(World(), "levelSave");
      piecesBeforeStart = StoredPieces(World());
      // The state's list is only the fallback; with an inventory at hand the ids are read from the
      // store under that level's key, so the check compares against what was saved.
      stonesBeforeStart = Section(World(), "world")["minedIds"].get<std::vector<int>>();
      auto* inventory = static_cast<Emberwild::InventoryController*>(
          World().FindObjectOfType(Emberwild::InventoryController::StaticType()));
      if (inventory != nullptr)
        stonesBeforeStart = Emberwild::PrefArrays::GetIntArray(
            Emberwild::LevelKeys::Level(inventory->SceneName, Emberwild::WorldKeys::DestroyStones), World().Prefs());
    }
  }
  // The hook runs after the lines and before the second count, so whatever it changes is judged as
  // if the action had done it.
  if (m_Options.tamper) m_Options.tamper(World(), m_Run.actions, action.name);
  const Totals after = soak::ItemTotals(World());
  // A death empties the bag by rule (what is kept stays; the check of that is the game tests').
  if (aliveBefore && !Alive(World())) action.allowed.anyDecrease = true;
  // A long step may hold a death and the return after it: alive at both ends, the bag emptied.
  if (Section(World(), "death")["timeOfDeath"] != diedBefore) action.allowed.anyDecrease = true;
  if (const std::string jewels = soak::CheckJewels(World()); !jewels.empty()) Violation("jewels: " + jewels);
  switch (action.check) {
    case Action::Check::Items:
      // A refused action is held to its normal allowance, not to zero change, because lines before
      // or after the refused one may well have worked.
      if (const std::string problems = soak::CheckTotals(before, after, action.allowed); !problems.empty())
        Violation(std::string(refused ? "a refused " : "") + action.name + " changed the items: " + problems);
      break;
    case Action::Check::Saved: {
      if (refused) {
        // Here the empty allowance replaces the action's own: a refused save must leave the totals
        // exactly as they were.
        if (const std::string problems = soak::CheckTotals(before, after, {}); !problems.empty())
          Violation("a refused save changed the items: " + problems);
        break;
      }
      // Compares the totals after the action with the store, not with those before it, so a save
      // has to hold the whole level and not merely leave it unchanged.
      const Totals stored = soak::StoredTotals(Section(World(), "levelSave"));
      if (const std::string problems = soak::CompareTotals(after, stored, "held"); !problems.empty())
        Violation("the save does not hold what the level holds: " + problems);
      break;
    }
    case Action::Check::Restored:
      if (!refused) CheckRestore(storedBeforeStart, piecesBeforeStart, stonesBeforeStart);
      break;
    case Action::Check::Left:
      break;
  }
}

void SoakRunner::CheckRestore(const nlohmann::json& storedBeforeStart,
                              const std::multiset<std::string>& piecesBeforeStart,
                              const std::vector<int>& stonesBeforeStart) {
  // The level has already run its start, so its totals are the stored items plus whatever the
  // start added. The two sides have to match without an allowance.
  Totals expected = soak::StoredTotals(storedBeforeStart);
  for (const auto& [name, count] : StartingItems(World(), storedBeforeStart)) expected[name] += count;
  const Totals restored = soak::ItemTotals(World());
  if (const std::string problems = soak::CompareTotals(expected, restored, "saved (and starting)"); !problems.empty())
    Violation("the restore differs from the save: " + problems);
  const std::multiset<std::string> standing = StandingPieces(World());
  if (standing != piecesBeforeStart)
    Violation("the buildings restored " + Describe(standing) + ", the save held " + Describe(piecesBeforeStart));
  const std::vector<int> mined = Section(World(), "world")["minedIds"].get<std::vector<int>>();
  // Checks one direction only: each saved stone must be mined again, while further mined ids are
  // accepted.
  for (const int id : stonesBeforeStart)
    if (std::find(mined.begin(), mined.end(), id) == mined.end())
      Violation("the mined stone " + std::to_string(id) + " was saved but not restored");
}

// ---------------------------------------------------------------- the command

bool ParseCount(const std::string& text, long long& value) {
  // The whole word has to be a number: "12x" stops before the end and fails, "-3" parses but is
  // refused for its sign, and a number too large for long long reports an error.
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return problem == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0;
}

}  // namespace

SoakRun RunSoak(const SoakOptions& options) {
  // Each run gets a new runner with its own driver, destroyed before this returns, so the caller
  // can then deal with the store file.
  SoakRunner runner(options);
  return runner.Play();
}

int RunSoakCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  long long seed = 1, seeds = 0, minutes = 0, actions = 300;
  std::filesystem::path folder = ".";
  bool fileStore = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool hasValue = i + 1 < words.size();
    long long* number = word == "--seed" ? &seed : word == "--seeds" ? &seeds : word == "--minutes" ? &minutes
                        : word == "--actions" ? &actions : nullptr;
    // An option with a missing or malformed value fails this test and falls through to the usage
    // and exit code 2. A broken rule gives 1, a full run 0.
    if (number != nullptr && hasValue && ParseCount(words[i + 1], *number)) {
      ++i;
    } else if (word == "--out" && hasValue) {
      folder = words[++i];
    } else if (word == "--file-store") {
      fileStore = true;
    } else {
      err << "usage: emberwild soak [--seed N] [--seeds N] [--minutes M] [--actions N] [--out DIR] [--file-store]\n"
             "  runs seeds N, N+1, ... (one seed without --seeds or --minutes), each for N actions (300)\n";
      return 2;
    }
  }
  // With neither limit the loop below would not end, so one seed is run. With both, whichever is
  // reached first stops it.
  if (seeds == 0 && minutes == 0) seeds = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(minutes);
  long long totalActions = 0, totalLines = 0, totalRefused = 0, ran = 0;
  auto lastReport = std::chrono::steady_clock::now();
  for (std::uint64_t current = static_cast<std::uint64_t>(seed);; ++current) {
    if (seeds > 0 && ran >= seeds) break;
    // Looked at between runs only, so a run begun just before the deadline still plays all its
    // actions.
    if (minutes > 0 && std::chrono::steady_clock::now() >= deadline) break;
    SoakOptions options{.seed = current, .actions = static_cast<int>(actions)};
    // One seed in four keeps its saves in an SQLite file, so both stores are soaked.
    if (fileStore || current % 4 == 0) options.storeFile = folder / ("soak-" + std::to_string(current) + ".sqlite3");
    const SoakRun run = RunSoak(options);
    std::error_code ignored;
    // After a violation the database stays beside the script for study; its two side files go in
    // either case.
    if (!options.storeFile.empty() && !run.violation) std::filesystem::remove(options.storeFile, ignored);
    for (const char* suffix : {"-wal", "-shm"})
      if (!options.storeFile.empty()) std::filesystem::remove(options.storeFile.string() + suffix, ignored);
    ++ran;
    totalActions += run.actions;
    totalLines += run.lines;
    totalRefused += run.refused;
    if (run.violation) {
      // The first broken rule ends the command, so at most one script is written and later seeds
      // are not tried.
      const std::filesystem::path script = folder / ("soak-" + std::to_string(current) + ".ews");
      std::ofstream file(script);
      for (const std::string& line : run.script) file << line << '\n';
      out << "soak: seed " << current << " broke a rule at action " << run.violation->action << ": "
          << run.violation->what << "\n  script: " << script.string() << "\n";
      out << "soak: " << ran << " seed(s), " << totalActions << " actions, " << totalLines << " lines, "
          << totalRefused << " refused, 1 violation\n";
      return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    // With a number of seeds each run is reported; with only a time limit, at most one report
    // comes every 30 seconds.
    if (now - lastReport >= std::chrono::seconds(30) || seeds > 0) {
      out << "soak: " << ran << " seed(s) (last " << current << "), " << totalActions << " actions, " << totalLines
          << " lines, " << totalRefused << " refused, 0 violations\n";
      out.flush();
      lastReport = now;
    }
  }
  out << "soak: done: " << ran << " seed(s), " << totalActions << " actions, " << totalLines << " lines, "
      << totalRefused << " refused, 0 violations\n";
  return 0;
}

}  // namespace app
