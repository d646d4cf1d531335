/*
 * Turns a loot table entry into an amount added straight to the bag or an object instantiated in
 * the world. Both paths draw from RandomAmount and so share its floor of zero; neither reads the
 * spawn weight.
 */
#include "world/loot_item.h"

#include <cmath>
#include <limits>

#include "hearth/game_object.h"
#include "hearth/random.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "inventory/inventory_controller.h"
#include "items/item_data.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "world/item_pickup.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(LootItem) {
  fields.Add("m_ItemName", &LootItem::m_ItemName).Names(kItemNames);
  fields.Add("m_SpawnChance", &LootItem::m_SpawnChance);
  fields.Add("m_MinAmount", &LootItem::m_MinAmount);
  fields.Add("m_MaxAmount", &LootItem::m_MaxAmount);
}

int LootItem::RandomAmount() const {
  // An equal or reversed range skips the draw: 4 to 2 gives 4.
  if (m_MaxAmount <= m_MinAmount) return std::max(m_MinAmount, 0);
  return std::max(hearth::Random::Range(m_MinAmount, m_MaxAmount), 0);
}

void LootItem::AddToInventory(int& added, float amountFactor) const {
  added = 0;
  // Rounding up keeps small shares: 3 × 0.5 = 1.5 gives 2. The negated test below also catches
  // NaN, and the upper bound must be checked before the cast to int.
  const double scaled = std::ceil(static_cast<double>(RandomAmount()) * amountFactor);
  // A factor from content may be anything; an amount past what a stack count holds is no amount.
  if (!(scaled > 0) || scaled > std::numeric_limits<int>::max()) return;
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr) return;
  inventory->AddItemToCollection(m_ItemName, static_cast<int>(scaled), "Inventory", added);
}

hearth::GameObject* LootItem::CreatePickup(hearth::Vector3 position, hearth::Quaternion rotation) const {
  const ItemDatabase* database = GameController::ItemDatabase();
  const ItemData* data = nullptr;
  if (database == nullptr || !database->FindItemByName(m_ItemName, data) || data == nullptr) return nullptr;
  if (!data->WorldObject()) return nullptr;
  hearth::GameObject* object = hearth::Instantiate(*data->WorldObject(), position, rotation);
  if (object == nullptr) return nullptr;
  if (auto* pickup = object->GetComponent<ItemPickup>()) {
    const int amount = RandomAmount();
    // Only the amount is set here. A pick-up that already made its stack takes it directly;
    // otherwise MakeDefaultItem reads the default amount later.
    if (pickup->ItemToAdd)
      pickup->ItemToAdd->SetCurrentInStack(amount);
    else
      pickup->m_DefaultAmount = amount;
  }
  return object;
}

}  // namespace Emberwild
