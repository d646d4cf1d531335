// Thousands of random adds, removals, moves, drops, hits and deaths over the collections:
// items appear only through adds and leave only where a rule takes them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hearth/random.h"
#include "hearth/ui_driver.h"
#include "inventory/inventory_keys.h"
#include "inventory/inventory_scene.h"

namespace Emberwild {
namespace {

using inventory_test::DropProbe;
using inventory_test::InventoryScene;
using Counts = std::map<std::string, long>;

const std::vector<std::string> kItems = {"Wood",     "Stone",     "Fibre",  "Jewel",       "Gene Box",     "Revolver",
                                         "Medicine", "Cloth Hat", "Jacket", "Wooden Wall", "Stone Hatchet"};
// "Nowhere" has no container and exercises the refusal path, where nothing may be added.
const std::vector<std::string> kCollections = {"Inventory",       "Hotbar", "Head Equipment",
                                               "Torso Equipment", "Loot",   "Nowhere"};
// Has to name each container that can receive items. One left out would make its contents look
// lost when the totals are compared.
const std::vector<std::string> kShown = {"Inventory", "Hotbar", "Head Equipment", "Torso Equipment", "Loot"};

// Runs random operations on a scene and keeps its own ledger of what should be held and what
// should lie in the world. Each operation updates the ledger by the rule it expects, moves leave
// it alone, and Check compares it with the scene.
class Randomized {
 public:
  // The fixed seed repeats the same sequence, so a step number in a failure message leads back to
  // the same operation.
  Randomized() : m_Rng(20240611) {
    scene.Container("Loot").Setup(m_Loot);
    scene.Player().ChangeHealth.SetTryer([](const HealthEventData&) { return true; });
  }

  // The result is used as an index, so size must not be zero; callers return early when no slot is
  // filled.
  int Pick(std::size_t size) { return m_Rng.Range(0, static_cast<int>(size)); }

  // Every slot of the shown containers with an item.
  std::vector<Slot*> FilledSlots(const std::vector<std::string>& containers) {
    std::vector<Slot*> filled;
    for (const std::string& name : containers)
      for (const hearth::Ref<Slot>& slot : scene.Container(name).Slots())
        if (slot->HasItem()) filled.push_back(slot.Get());
    return filled;
  }

  Counts Held() {
    Counts counts;
    for (Slot* slot : FilledSlots(kShown)) counts[slot->CurrentItem()->Name()] += slot->CurrentItem()->CurrentInStack();
    return counts;
  }

  Counts Dropped() {
    Counts counts;
    for (DropProbe* probe : hearth::FindObjectsOfType<DropProbe>())
      if (probe->item) counts[probe->item->Name()] += probe->item->CurrentInStack();
    return counts;
  }

  void Add() {
    const std::string& item = kItems[static_cast<std::size_t>(Pick(kItems.size()))];
    const std::string& collection = kCollections[static_cast<std::size_t>(Pick(kCollections.size()))];
    // Zero and negative amounts are included on purpose of the bounds below: they must add nothing
    // and return false.
    const int amount = m_Rng.Range(-2, 26);
    int added = -1;
    const bool result = scene.Inventory().AddItemToCollection(item, amount, collection, added);
    ASSERT_EQ(result, added > 0);
    ASSERT_LE(added, std::max(amount, 0));
    if (collection == "Nowhere") {
      ASSERT_EQ(added, 0);
    }
    // Records what really went in, not what was asked for, since a full collection may take only
    // part.
    held[item] += added;
  }

  void Remove() {
    const std::string& item = kItems[static_cast<std::size_t>(Pick(kItems.size()))];
    const int amount = m_Rng.Range(0, 30);
    const int before = scene.Inventory().GetItemCount(item);
    scene.Inventory().RemoveItems(item, amount);
    // Asking for more than there is takes what there is: 20 from a count of 7 removes 7. Only the
    // main inventory is counted, so stacks elsewhere don't change.
    const int taken = std::min(amount, before);
    ASSERT_EQ(scene.Inventory().GetItemCount(item), before - taken);
    held[item] -= taken;
  }

  void Drop() {
    std::vector<Slot*> filled = FilledSlots(kShown);
    if (filled.empty()) return;
    Slot* slot = filled[static_cast<std::size_t>(Pick(filled.size()))];
    // Holds its own reference, so the name and stack size can still be read for the ledger once
    // the slot is empty.
    const std::shared_ptr<SavableItem> item = slot->CurrentItem();
    const ItemData& data = item->ItemData();
    // Jewel stacks mirror the wallet, so they never lie in the world.
    const bool droppable =
        item->Name() != "Gene Box" && item->Name() != "Jewel" && data.m_WorldObject && !data.m_IsBuildable;
    ASSERT_EQ(scene.Inventory().Try_DropItem(item, slot), droppable) << item->Name();
    if (!droppable) {
      ASSERT_EQ(slot->CurrentItem(), item);
      return;
    }
    ASSERT_FALSE(slot->HasItem());
    held[item->Name()] -= item->CurrentInStack();
    dropped[item->Name()] += item->CurrentInStack();
  }

  // Shift-clicks a filled slot through the UI. The ledger isn't touched, because a move, or a
  // click that finds no room, must leave the totals as they were.
  void Move() {
    std::vector<Slot*> filled = FilledSlots({"Inventory", "Hotbar", "Loot"});
    if (filled.empty()) return;
    Slot* slot = filled[static_cast<std::size_t>(Pick(filled.size()))];
    InventoryKeys::LeftShift = true;
    std::string error;
    hearth::ClickWidget(slot->GetGameObject(), error);
    // The key flag is static, so it is released here rather than left pressed for later clicks.
    InventoryKeys::Reset();
  }

  void MoveAll() {
    const bool intoLoot = Pick(2) == 0;
    ItemContainer& from = scene.Container(intoLoot ? "Hotbar" : "Loot");
    // A target without enough room must leave the rest in the source; otherwise the totals would
    // no longer match.
    scene.Container(intoLoot ? "Loot" : "Inventory").AddAllFrom(from);
  }

  void TakeOne() {
    std::vector<Slot*> filled = FilledSlots(kShown);
    if (filled.empty()) return;
    const std::shared_ptr<SavableItem> item = filled[static_cast<std::size_t>(Pick(filled.size()))]->CurrentItem();
    ASSERT_TRUE(scene.Inventory().TryRemoveItem(item));
    held[item->Name()] -= item->CurrentInStack();
  }

  // Adjusts the ledger before the hit, because a piece that breaks is gone afterwards. Every hit
  // here is damage, so a worn piece at 1 or less breaks, while an item without durability is
  // skipped.
  void Hit() {
    for (const auto& holder : scene.Inventory().m_EquipmentHolders) {
      if (!holder->HasItem()) continue;
      const ItemProperty::Value* durability = holder->CurrentItem()->GetPropertyValue("Durability");
      if (durability != nullptr && durability->Float().Current() <= 1)
        held[holder->CurrentItem()->Name()] -= holder->CurrentItem()->CurrentInStack();
    }
    HealthEventData data;
    data.Delta = -m_Rng.Range(0.1f, 30.0f);
    ASSERT_TRUE(scene.Player().ChangeHealth.Try(data));
  }

  void Die() {
    // Loot is left out, as death must not touch it. The losses are counted before the event
    // empties the holders.
    for (Slot* slot : FilledSlots({"Inventory", "Hotbar", "Head Equipment", "Torso Equipment"}))
      if (!IsKeptOnDeath(slot->CurrentItem()->Name()))
        held[slot->CurrentItem()->Name()] -= slot->CurrentItem()->CurrentInStack();
    scene.Player().Death.Send();
  }

  void Check(int step) {
    // Ledger entries that return to zero stay in the map, while the scene has no entry for an
    // absent item, so zeros are dropped before comparing. The copy leaves the ledger itself
    // unchanged.
    auto nonZero = [](Counts counts) {
      std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
      return counts;
    };
    ASSERT_EQ(nonZero(Held()), nonZero(held)) << "step " << step;
    ASSERT_EQ(nonZero(Dropped()), nonZero(dropped)) << "step " << step;
    // Totals alone could hide one instance shown in two slots, so addresses are collected and a
    // repeat fails.
    std::set<const SavableItem*> seen;
    for (Slot* slot : FilledSlots(kShown)) {
      const SavableItem& item = *slot->CurrentItem();
      ASSERT_TRUE(seen.insert(&item).second) << "one item in two holders, step " << step;
      ASSERT_GE(item.CurrentInStack(), 0) << "step " << step;
      ASSERT_LE(item.CurrentInStack(), item.ItemData().m_StackSize) << "step " << step;
      ASSERT_EQ(slot->m_StackDisplayer->IsEnabled(), item.CurrentInStack() > 1) << "step " << step;
      if (item.CurrentInStack() > 1) {
        ASSERT_EQ(slot->m_StackDisplayer->m_Text, StackText(item.CurrentInStack()));
      }
    }
  }

  InventoryScene scene;
  std::vector<std::shared_ptr<ItemHolder>> m_Loot = {std::make_shared<ItemHolder>(), std::make_shared<ItemHolder>(),
                                                     std::make_shared<ItemHolder>(), std::make_shared<ItemHolder>()};
  Counts held, dropped;
  std::map<std::string, int> done;

 private:
  hearth::Rng m_Rng;
};

TEST(InventoryRandomized, NoItemIsMadeOrLostExceptWhereARuleSaysSo) {
  Randomized run;
  // Add is listed three times, giving it three chances in nine to keep the scene stocked against
  // the operations that take items away.
  const std::vector<std::pair<const char*, void (Randomized::*)()>> operations = {
      {"add", &Randomized::Add},          {"add", &Randomized::Add},          {"add", &Randomized::Add},
      {"remove", &Randomized::Remove},    {"drop", &Randomized::Drop},        {"move", &Randomized::Move},
      {"move all", &Randomized::MoveAll}, {"take one", &Randomized::TakeOne}, {"hit", &Randomized::Hit}};
  for (int step = 0; step < 4000; ++step) {
    // Death comes at steps 499, 999 and so on to 3999, eight times in all, which is enough for the
    // minimum count at the end.
    const bool death = step % 500 == 499;
    const auto& [name, operation] = operations[static_cast<std::size_t>(run.Pick(operations.size()))];
    if (death)
      run.Die();
    else
      (run.*operation)();
    ++run.done[death ? "death" : name];
    // An ASSERT inside an operation returns only from that operation, so the loop has to stop
    // itself before Check adds follow-on failures.
    if (::testing::Test::HasFatalFailure()) FAIL() << "during " << (death ? "death" : name) << " at step " << step;
    run.Check(step);
    if (::testing::Test::HasFatalFailure()) FAIL() << "after " << (death ? "death" : name) << " at step " << step;
  }
  // Each kind of operation ran often enough to mean something.
  for (const auto& [name, count] : run.done) {
    EXPECT_GT(count, 5) << name;
  }
  // Counts distinct item names in the world, not objects.
  EXPECT_GT(run.Dropped().size(), 3u);
}

}  // namespace
}  // namespace Emberwild
