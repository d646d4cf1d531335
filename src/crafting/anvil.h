#pragma once
/// The level's repair bench: an input and a result holder and the repair of worn items.

#include <memory>

#include "framework/interactable_object.h"
#include "items/item_holder.h"

namespace Emberwild {

/// The anvil world object; its holders are made on its first frame.
class Anvil : public InteractableObject {
  HEARTH_TYPE(Anvil, InteractableObject)
 public:
  /// Made on the anvil's first frame; the level save and restore read and fill them.
  const std::shared_ptr<ItemHolder>& InputHolder() const { return m_InputHolder; }
  const std::shared_ptr<ItemHolder>& ResultHolder() const { return m_ResultHolder; }

 protected:
  void Start() override;

  std::shared_ptr<ItemHolder> m_InputHolder;
  std::shared_ptr<ItemHolder> m_ResultHolder;
};

}  // namespace Emberwild
