/*
 * Binds a held model to the item it shows. Drawing stores shared ownership of the item together
 * with a raw pointer into it, and holstering gives up both, so the two members must change
 * together. Each message goes out last, when its listeners can already read the finished state.
 */
#include "weapons/fp_object.h"

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "items/item_database.h"
#include "items/savable_item.h"

namespace Emberwild {

HEARTH_REGISTER(FPObject) {
  fields.Add("m_ObjectName", &FPObject::m_ObjectName).Names(kItemNames);
  fields.Add("m_TargetFOV", &FPObject::m_TargetFOV);
}

void FPObject::Awake() { GetGameObject().SetActive(true); }

void FPObject::On_Draw(std::shared_ptr<SavableItem> correspondingItem) {
  CorrespondingItem = std::move(correspondingItem);
  IsEnabled = true;
  LastDrawTime = static_cast<float>(GetWorld().GetClock().now);
  // Reassigned on every draw, so drawing a second item without a holster in between cannot leave
  // the first item's value behind.
  m_Durability = CorrespondingItem && CorrespondingItem->Initialized()
                     ? CorrespondingItem->GetPropertyValue("Durability")
                     : nullptr;
  Draw.Send();
}

void FPObject::On_Holster() {
  CorrespondingItem.reset();
  // The value lives in the item: it must not be reached once the item is let go.
  m_Durability = nullptr;
  IsEnabled = false;
  Holster.Send();
}

PlayerEventHandler* FPObject::Player() const {
  if (auto* player = GetComponentInParent<PlayerEventHandler>(true)) return player;
  return GameController::LocalPlayer();
}

}  // namespace Emberwild
