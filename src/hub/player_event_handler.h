#pragma once
/// The player's event hub: every part of the player talks through these members.

#include <deque>
#include <memory>

#include "hearth/transform.h"
#include "hub/entity_event_handler.h"
#include "hub/raycast_data.h"

namespace Emberwild {

class SavableItem;
class SleepingBag;
namespace Building {
class BuildingPiece;
}  // namespace Building

/// The hub on the player's root object; its members are created with it and live as long.
class PlayerEventHandler : public EntityEventHandler {
  HEARTH_TYPE(PlayerEventHandler, EntityEventHandler)
 public:
  /// Where the player last slept; a respawn place.
  Value<hearth::Vector3> LastSleepPosition{hearth::Vector3::Zero()};
  Value<float> Stamina{100};
  Value<float> Thirst{100};
  Value<float> Hunger{100};
  /// Sum of the "Defense" property of the worn pieces.
  Value<int> Defense{0};
  Value<hearth::Vector2> MovementInput{hearth::Vector2()};
  Value<hearth::Vector2> LookInput{hearth::Vector2()};
  Value<hearth::Vector3> LookDirection{hearth::Vector3::Zero()};
  /// Looking around is frozen while true.
  Value<bool> ViewLocked{false};
  Value<float> MovementSpeedFactor{1};
  /// The ladders the player is near.
  std::deque<hearth::Ref<hearth::Transform>> NearLadders;
  /// What the interaction ray hits; null when nothing.
  Value<std::shared_ptr<Emberwild::RaycastData>> RaycastData{nullptr};
  /// One interaction with the object ahead; the interaction ray is the tryer.
  Attempt<> InteractOnce;
  Value<bool> InteractContinuously{false};
  Value<bool> IsCloseToAnObject{false};
  /// Hold another item; the flag asks for an instant change.
  Attempt<std::shared_ptr<SavableItem>, bool> ChangeEquippedItem;
  Value<std::shared_ptr<SavableItem>> EquippedItem{nullptr};
  /// Removes the held item from the hotbar.
  Attempt<> DestroyEquippedItem;
  Attempt<hearth::Ref<SleepingBag>> StartSleeping;
  Activity Sleep;
  Activity Walk;
  Attempt<> AttackOnce;
  Attempt<> AttackContinuously;
  Value<bool> CanShowObjectPreview{false};
  /// Places the previewed building piece; the builder is the tryer.
  Attempt<> PlaceObject;
  Value<float> ScrollValue{0};
  Value<hearth::Ref<Building::BuildingPiece>> SelectedBuildable{nullptr};
  /// The building-piece selection is open.
  Activity SelectBuildable;
  /// Turns the building preview; the argument is the turning sign.
  Attempt<float> RotateObject;
  Activity Run;
  Activity Crouch;
  Activity Jump;
  Activity Aim;
};

}  // namespace Emberwild
