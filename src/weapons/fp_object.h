#pragma once
/// A held model of the first-person view: one per item name, drawn with the item it shows.

#include <memory>
#include <string>

#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "items/item_property.h"

namespace Emberwild {

class PlayerEventHandler;
class SavableItem;

/// A player component on each held model. Weapons derive from it; it keeps the shown item's
/// "Durability" value, which every use of a weapon wears (weapons/weapon_wear.h).
class FPObject : public hearth::Behaviour {
  HEARTH_TYPE(FPObject, hearth::Behaviour)
 public:
  /// Sent when the object is drawn / holstered.
  Message<> Draw;
  Message<> Holster;
  /// The object is the drawn one.
  bool IsEnabled = false;
  /// The item it shows; null while holstered.
  std::shared_ptr<SavableItem> CorrespondingItem;
  /// Game clock of the last draw.
  float LastDrawTime = 0;
  /// The item name it answers to.
  std::string m_ObjectName = "Unnamed";
  /// View angle of the first-person camera while it is held, in degrees.
  int m_TargetFOV = 45;
  /// The shown item's own "Durability" value; null when the item has none (it never wears).
  ItemProperty::Value* m_Durability = nullptr;

  /// Shows `correspondingItem` and takes its "Durability" value; sends `Draw`.
  virtual void On_Draw(std::shared_ptr<SavableItem> correspondingItem);
  /// Lets go of the item; sends `Holster`.
  virtual void On_Holster();

  /// The player hub above this object, else the local player; null when there is none.
  PlayerEventHandler* Player() const;

 protected:
  void Awake() override;
};

}  // namespace Emberwild
