#pragma once
/// What a blow, a shot or an arrow can land on: the damage contract every weapon kind uses,
/// and the tool contract through which a tool gathers from what it strikes.

#include <span>
#include <utility>

#include "hearth/field_codec.h"
#include "hub/health_event_data.h"

namespace hearth {
class GameObject;
}  // namespace hearth

namespace Emberwild {

/// What a tool is made for; a mineable object gives loot only to its own purpose.
enum class ToolPurpose { CutWood = 0, BreakRocks = 1 };

/// Something that takes damage from a weapon (a creature's or the player's hit box).
class IDamageable {
 public:
  virtual void ReceiveDamage(const HealthEventData& data) = 0;

 protected:
  ~IDamageable() = default;
};

/// Something a tool gathers from (a tree, a rock).
class IToolTarget {
 public:
  /// Answers the health the blow took (0 when the tool is not of its kind).
  virtual float OnToolHit(std::span<const ToolPurpose> toolPurposes, float damage, float efficiency) = 0;

 protected:
  ~IToolTarget() = default;
};

/// The first enabled component of `object` that is a `T` (`IDamageable`, `IToolTarget`), or null.
template <class T>
T* FindOnObject(const hearth::GameObject* object);

}  // namespace Emberwild

template <>
struct hearth::EnumNames<Emberwild::ToolPurpose> {
  static std::span<const std::pair<const char*, int>> Get();
};
