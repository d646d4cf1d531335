#pragma once
/// Eating and drinking: one unit of a held item raises the player's thirst, hunger and health
/// by the item's change properties. The hotbar's tap and the inspector's consume button share it.

namespace Emberwild {

class ItemHolder;
class PlayerEventHandler;

/// The property that makes an item edible or drinkable.
inline constexpr const char* kCanConsume = "Can Consume";

/// Consumes one unit of the holder's item when it has "Can Consume": thirst and hunger go up by
/// a fresh draw of "Thirst Change" / "Hunger Change" (Min included, Max excluded, the world's
/// generator), "Health Change" is tried on the hub's `ChangeHealth`, and "Consume Sound" plays
/// in 2D at `volume`. The last unit empties the holder and clears the widget selection; otherwise
/// the stack loses one. The needs are not clamped here: the vitals keep them within 0..100.
/// False, with nothing changed, for an empty holder or an item that cannot be consumed.
bool ConsumeOneUnit(ItemHolder& holder, PlayerEventHandler& player, float volume);

}  // namespace Emberwild
