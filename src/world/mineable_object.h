#pragma once
/// A tree or rock that tools gather from; when it loses all its health it leaves its remains
/// and is recorded for the world save.

#include <span>
#include <utility>

#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/resources.h"

namespace Emberwild {

/// What a tool is made for; a mineable object gives loot only to its own purpose.
enum class ToolPurpose { CutWood = 0, BreakRocks = 1 };

/// On a tree or rock of the world.
class MineableObject : public hearth::Behaviour {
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
  float m_CurrentHealth = 100;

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

template <>
struct hearth::EnumNames<Emberwild::ToolPurpose> {
  static std::span<const std::pair<const char*, int>> Get();
};
