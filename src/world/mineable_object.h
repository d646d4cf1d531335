#pragma once
/// A tree or rock that tools gather from; when it loses all its health it leaves its remains
/// and is recorded for the world save.

#include <span>
#include <string>
#include <vector>

#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/resources.h"
#include "hub/damageable.h"
#include "world/loot_item.h"

namespace Emberwild {

/// On a tree or rock of the world.
class MineableObject : public hearth::Behaviour, public IToolTarget {
  HEARTH_TYPE(MineableObject, hearth::Behaviour)
 public:
  /// Sent once, when the object is destroyed by `DestroyObject` (the tree manager listens).
  Message<> Destroyed;

  ToolPurpose m_RequiredToolPurpose = ToolPurpose::CutWood;
  /// Share of damage that is absorbed, 0..1.
  float m_Resistance = 0.5f;
  /// The remains left in its place; may be empty.
  hearth::TemplateRef m_DestroyedObject;
  /// Where the remains appear, in the object's space.
  hearth::Vector3 m_DestroyedObjectOffset;
  /// What a gathering blow can give; one entry is drawn per blow by its weight.
  std::vector<LootItem> m_Loot;
  bool m_ShowGatherMessage = true;
  hearth::Color m_MessageColor{1, 0.92f, 0.016f, 1};
  /// The colour of the item name inside the gather message.
  hearth::Color m_LootNameColor{0.5f, 0.5f, 0.5f, 1};
  float m_CurrentHealth = 100;

  /// The gather message of `added` of `itemName`.
  static std::string GatherMessage(hearth::Color nameColor, const std::string& itemName, int added);

  /// A blow of a tool: a tool with the required purpose gathers (`GiveLootToPlayer` with the
  /// efficiency) and wears the object down by the blow's damage; any other tool does nothing.
  /// Answers the health taken.
  float OnToolHit(std::span<const ToolPurpose> toolPurposes, float damage, float efficiency) override;
  /// Adds one drawn loot entry to the "Inventory" and shows the gather message when any went in.
  /// Answers how many were added.
  int GiveLootToPlayer(float amountFactor);
  /// The loot entries' weights, in order.
  std::vector<float> GetLootProbabilities() const;

  /// The health left.
  float Health() const { return m_CurrentHealth; }
  /// Takes the part of the damage its resistance lets through; destroys it once nothing is left.
  void ReceiveDamage(float damage);
  /// Leaves the remains, destroys the scene object, sends `Destroyed` and records the
  /// identifier in the inventory controller's `destroyStones`. Does nothing a second time.
  void DestroyObject();
  /// Whether `DestroyObject` has run.
  bool IsDestroyed() const { return m_IsDestroyed; }

 private:
  bool m_IsDestroyed = false;
};

/// A terrain tree made choppable by the tree manager; it knows its index in the terrain's list.
class MineableTree : public MineableObject {
  HEARTH_TYPE(MineableTree, MineableObject)
 public:
  /// The tree's index in the terrain's tree list; -1 for a tree not made by a tree manager.
  int m_TreeIndex = -1;
};

}  // namespace Emberwild
