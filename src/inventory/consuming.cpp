/*
 * Applies one unit of a consumable item to the player and takes it from its holder. The effects
 * come first and the stack is reduced last, since the item's properties are needed throughout.
 */
#include "inventory/consuming.h"

#include "hearth/audio.h"
#include "hearth/ui_event_system.h"
#include "hub/health_event_data.h"
#include "hub/player_event_handler.h"
#include "items/item_holder.h"
#include "items/savable_item.h"

namespace Emberwild {

namespace {

constexpr const char* kThirstChange = "Thirst Change";
constexpr const char* kHungerChange = "Hunger Change";
constexpr const char* kHealthChange = "Health Change";
constexpr const char* kConsumeSound = "Consume Sound";

void Raise(Value<float>& need, const ItemProperty::Value* change) {
  // A missing property leaves the need as it is and draws no random number.
  if (change != nullptr) need.Set(need.Get() + static_cast<float>(change->RandomInt().RandomValue()));
}

void ClearSelection() {
  hearth::EventSystem* system = hearth::EventSystem::Current();
  // Left alone while a selection change is already under way, so that one is not started inside
  // another.
  if (system != nullptr && !system->AlreadySelecting()) system->SetSelectedGameObject(nullptr);
}

}  // namespace

bool ConsumeOneUnit(ItemHolder& holder, PlayerEventHandler& player, float volume) {
  // Held by value: emptying the holder below must not end the item while it is read.
  const std::shared_ptr<SavableItem> item = holder.CurrentItem();
  if (item == nullptr || !item->HasProperty(kCanConsume)) return false;
  // Drawn in this order, so a seed gives the same meal every time.
  Raise(player.Thirst, item->GetPropertyValue(kThirstChange));
  Raise(player.Hunger, item->GetPropertyValue(kHungerChange));
  if (const ItemProperty::Value* health = item->GetPropertyValue(kHealthChange)) {
    HealthEventData change;
    change.Delta = static_cast<float>(health->RandomInt().RandomValue());
    // The result is not looked at: the unit is used up whether or not the health change is
    // accepted.
    player.ChangeHealth.Try(change);
  }
  if (const ItemProperty::Value* sound = item->GetPropertyValue(kConsumeSound))
    hearth::Audio::PlayClip2D(sound->Sound().Get(), volume);
  // A stack of 3 becomes 2, while a count of 1 or lower empties the holder.
  if (item->CurrentInStack() <= 1) {
    holder.SetItem(nullptr);
    ClearSelection();
  } else {
    item->SetCurrentInStack(item->CurrentInStack() - 1);
  }
  return true;
}

}  // namespace Emberwild
