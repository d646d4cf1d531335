#pragma once
/// The side of a dropped world object that takes the item it carries.

#include <memory>

namespace Emberwild {

class SavableItem;

/// A component of a world object that carries a dropped item: the pick-up derives from it
/// too, so a drop hands over the very item instance (count and property values with it).
class ItemDropReceiver {
 public:
  virtual ~ItemDropReceiver() = default;
  /// The item this world object now carries.
  virtual void ReceiveDroppedItem(std::shared_ptr<SavableItem> item) = 0;
};

}  // namespace Emberwild
