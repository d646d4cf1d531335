/*
 * Counts the player's items and jewels and reports each broken rule as text, an empty string
 * meaning that all held. The live side reads the driver's JSON sections through Section; the
 * stored side reads a level save's parallel lists of names and counts. Both fill the same kind of
 * Totals map, so live and stored items can be compared directly. CheckTotals needs totals taken on
 * both sides of an action and an Allowance widened for what that action may change. Jewels are
 * left out of the totals and checked apart, against the wallet.
 */
#include "app/soak_rules.h"

#include <set>

#include "app/state.h"

namespace app::soak {
namespace {

// Compared exactly with the item names in the sections and saves: it both keeps jewels out of the
// totals and finds the stray ones.
constexpr const char* kJewel = "Jewel";

// Both totals are built through here, so callers may pass empty slots unchecked: a null name or a
// count of zero or less adds nothing. The same name in several slots is summed, so Wood 5 and Wood
// 3 give 8.
void Add(Totals& totals, const nlohmann::json& name, int count) {
  if (!name.is_string() || count <= 0) return;
  const std::string text = name.get<std::string>();
  if (text.empty() || text == "null" || text == kJewel) return;
  totals[text] += count;
}

// Null or text counts as 0, which Add then drops.
int Count(const nlohmann::json& value) { return value.is_number() ? value.get<int>() : 0; }

void AddSlots(Totals& totals, const nlohmann::json& section) {
  if (!section.value("present", false)) return;
  for (const nlohmann::json& slot : section["slots"]) Add(totals, slot["name"], Count(slot["count"]));
}

// Jewels in every place but the bag, where the wallet's mirror lives.
int JewelsOutsideTheBag(hearth::World& world) {
  int jewels = 0;
  for (const char* name : {"hotbar", "equipment"}) {
    const nlohmann::json section = Section(world, name);
    if (!section.value("present", false)) continue;
    for (const nlohmann::json& slot : section["slots"])
      if (slot["name"] == kJewel) jewels += Count(slot["count"]);
  }
  for (const nlohmann::json& station : Section(world, "stations")) {
    for (const char* place : {"fuel", "input"})
      if (station[place]["name"] == kJewel) jewels += Count(station[place]["count"]);
    for (const nlohmann::json& loot : station["loot"])
      if (loot["name"] == kJewel) jewels += Count(loot["count"]);
  }
  // The anvil's places carry no count, so a jewel in one of them is a single jewel.
  const nlohmann::json anvil = Section(world, "anvil");
  for (const char* place : {"input", "result"})
    if (anvil.value("present", false) && anvil[place].is_object() && anvil[place]["name"] == kJewel) ++jewels;
  return jewels;
}

}  // namespace

// An unknown name gives JSON null: WriteState leaves an empty object and operator[] adds a null
// entry to it.
nlohmann::json Section(hearth::World& world, const std::string& name) {
  nlohmann::json state;
  WriteState(world, name, state);
  return state[name];
}

// Null stands both for a missing field and for a section that is not an object, such as the
// "stations" array.
nlohmann::json Field(hearth::World& world, const std::string& section, const std::string& field) {
  nlohmann::json written = Section(world, section);
  return written.is_object() && written.contains(field) ? written[field] : nlohmann::json();
}

Totals ItemTotals(hearth::World& world) {
  Totals totals;
  AddSlots(totals, Section(world, "inventory"));
  AddSlots(totals, Section(world, "hotbar"));
  AddSlots(totals, Section(world, "equipment"));
  for (const nlohmann::json& station : Section(world, "stations")) {
    Add(totals, station["fuel"]["name"], Count(station["fuel"]["count"]));
    Add(totals, station["input"]["name"], Count(station["input"]["count"]));
    for (const nlohmann::json& loot : station["loot"]) Add(totals, loot["name"], Count(loot["count"]));
  }
  const nlohmann::json anvil = Section(world, "anvil");
  if (anvil.value("present", false)) {
    // An empty place is written as null, so the object check has to come before the name is read.
    if (anvil["input"].is_object()) Add(totals, anvil["input"]["name"], 1);
    if (anvil["result"].is_object()) Add(totals, anvil["result"]["name"], 1);
  }
  // What an unfinished craft order took is still the player's: the saves keep it in the bag.
  const nlohmann::json crafting = Section(world, "crafting");
  if (crafting.contains("queue"))
    for (const nlohmann::json& pending : crafting["queue"]["pending"]) Add(totals, pending["name"], Count(pending["count"]));
  // A dropped item is still the player's: on the ground until it is picked up again.
  const nlohmann::json lyingInTheWorld = Section(world, "world");
  for (const nlohmann::json& lying : lyingInTheWorld["dropped"]) Add(totals, lying["item"], Count(lying["count"]));
  return totals;
}

Totals StoredTotals(const nlohmann::json& levelSave) {
  Totals totals;
  // Names and counts are parallel lists: names Wood and Stone with the single count 5 give Wood 5
  // and leave Stone out. An uncounted list, as the equipment's, takes one item per name.
  const auto addLists = [&](const nlohmann::json& lists, bool counted) {
    if (!lists.is_object() || !lists["names"].is_array()) return;
    const nlohmann::json& names = lists["names"];
    const nlohmann::json counts = counted && lists["counts"].is_array() ? lists["counts"] : nlohmann::json::array();
    for (std::size_t i = 0; i < names.size(); ++i)
      Add(totals, names[i], counted ? (i < counts.size() ? Count(counts[i]) : 0) : 1);
  };
  // The save is const, so operator[] cannot add a missing key: each section read here must exist,
  // though a null one is skipped.
  addLists(levelSave["inventory"], true);
  addLists(levelSave["hotbar"], true);
  addLists(levelSave["equipment"], false);
  addLists(levelSave["dropped"], true);
  const nlohmann::json& anvil = levelSave["anvil"];
  if (anvil.is_object()) {
    Add(totals, anvil["input"], 1);
    Add(totals, anvil["result"], 1);
  }
  if (levelSave["stations"].is_array()) {
    for (const nlohmann::json& station : levelSave["stations"]) {
      Add(totals, station["input"], Count(station["inputCount"]));
      Add(totals, station["fuel"], Count(station["fuelCount"]));
      if (!station["loot"].is_array() || !station["lootCounts"].is_array()) continue;
      for (std::size_t i = 0; i < station["loot"].size() && i < station["lootCounts"].size(); ++i)
        Add(totals, station["loot"][i], Count(station["lootCounts"][i]));
    }
  }
  return totals;
}

// A new range starts at 0..0 and only ever widens, so no change stays allowed. Allow(-3, -1) gives
// -3..0, and a following Allow(2, 5) gives -3..5.
void Allowance::Allow(const std::string& name, int low, int high) {
  auto [entry, added] = ranges.try_emplace(name, 0, 0);
  entry->second.first = std::min(entry->second.first, low);
  entry->second.second = std::max(entry->second.second, high);
}

// Names from both sides are joined first, so an item that vanished or newly appeared is checked
// too. Wood going from 10 to 7 with a range of -2..0 reports "Wood changed by -3 (allowed -2..0);
// ".
std::string CheckTotals(const Totals& before, const Totals& after, const Allowance& allowed) {
  std::set<std::string> names;
  for (const auto& [name, count] : before) names.insert(name);
  for (const auto& [name, count] : after) names.insert(name);
  std::string problems;
  for (const std::string& name : names) {
    const auto was = before.find(name);
    const auto now = after.find(name);
    const int delta = (now != after.end() ? now->second : 0) - (was != before.end() ? was->second : 0);
    if (delta == 0) continue;
    const auto range = allowed.ranges.find(name);
    if (range != allowed.ranges.end() && delta >= range->second.first && delta <= range->second.second) continue;
    // Passes a loss even beyond the name's range, but a gain still needs a range that covers it.
    if (allowed.anyDecrease && delta < 0) continue;
    problems += name + " changed by " + std::to_string(delta);
    if (range != allowed.ranges.end())
      problems += " (allowed " + std::to_string(range->second.first) + ".." + std::to_string(range->second.second) + ")";
    problems += "; ";
  }
  return problems;
}

std::string CheckJewels(hearth::World& world) {
  std::string problems;
  const int outside = JewelsOutsideTheBag(world);
  if (outside != 0) problems += std::to_string(outside) + " jewel(s) outside the bag; ";
  const nlohmann::json jewels = Section(world, "jewels");
  // Read before "present" is looked at, so the section needs a numeric count in either case;
  // get<int> throws on null.
  const int wallet = jewels["count"].get<int>();
  if (wallet < 0) problems += "the wallet is negative (" + std::to_string(wallet) + "); ";
  if (jewels.value("present", false)) {
    // Each stack must equal the whole wallet, not a share of it: with a wallet of 7, stacks of 7
    // and 7 pass, while 3 and 4 are both reported.
    for (const nlohmann::json& stack : jewels["stacks"])
      if (stack.get<int>() != wallet)
        problems += "a jewel stack of " + stack.dump() + " beside a wallet of " + std::to_string(wallet) + "; ";
    // A value that was never stored agrees only with a wallet of 0.
    if (jewels["stored"].is_null() ? wallet != 0 : jewels["stored"].get<int>() != wallet)
      problems += "\"myJewels\" is " + jewels["stored"].dump() + " beside a wallet of " + std::to_string(wallet) + "; ";
  }
  return problems;
}

// Unlike CheckTotals it takes no allowance. Wood 5 expected but absent, with `what` as "saved",
// gives "Wood: saved 5, found 0; ".
std::string CompareTotals(const Totals& expected, const Totals& actual, const std::string& what) {
  std::set<std::string> names;
  for (const auto& [name, count] : expected) names.insert(name);
  for (const auto& [name, count] : actual) names.insert(name);
  std::string problems;
  for (const std::string& name : names) {
    const int want = expected.contains(name) ? expected.at(name) : 0;
    const int have = actual.contains(name) ? actual.at(name) : 0;
    if (want != have) problems += name + ": " + what + " " + std::to_string(want) + ", found " + std::to_string(have) + "; ";
  }
  return problems;
}

}  // namespace app::soak
