#pragma once
/// One entry of a loot table: an item of the database, its relative weight and its amounts.

#include <string>

#include "hearth/field_codec.h"
#include "hearth/math.h"

namespace hearth {
class GameObject;
}  // namespace hearth

namespace Emberwild {

struct LootItem {
  HEARTH_STRUCT(LootItem)
  /// An item database name.
  std::string m_ItemName;
  /// Relative weight among the table's entries.
  float m_SpawnChance = 1;
  /// Amounts from the minimum up to but not including the maximum (the minimum when equal).
  int m_MinAmount = 1;
  int m_MaxAmount = 1;

  /// A random amount of the range; never below 0, whatever the content gives.
  int RandomAmount() const;
  /// Adds ceiling(a random amount × `amountFactor`) to the "Inventory" collection and answers
  /// through `added` how many went in (0 with nothing to add, a full bag or no inventory).
  void AddToInventory(int& added, float amountFactor) const;
  /// The item's world object made at the position, its pick-up holding a random amount; null
  /// for an unknown item or one without a world object.
  hearth::GameObject* CreatePickup(hearth::Vector3 position, hearth::Quaternion rotation) const;
};

}  // namespace Emberwild
