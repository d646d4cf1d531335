// State section of the item inspector: the slot it shows, the texts and picture it shows and
// which of its buttons are shown.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "hearth/ui_button.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"
#include "inventory/item_container.h"
#include "inventory/item_inspector.h"
#include "inventory/slot.h"
#include "items/savable_item.h"

namespace app {
namespace {

// Describes the item inspector found in the world: the slot and item it points at, then what its
// labels, icon, durability bar and buttons show. WriteInspector stops after "present" when there
// is no inspector. Otherwise it writes every key, and the helpers turn an unset reference into
// null or false. TextOf thereby keeps an unset label, which is null, apart from a label whose text
// is empty.
nlohmann::json TextOf(const hearth::Ref<hearth::Text>& label) {
  return label ? nlohmann::json(label->m_Text) : nlohmann::json(nullptr);
}

// A button whose own object is on but sits under an inactive parent does not count as shown,
// because the whole hierarchy is asked.
bool Shown(const hearth::Ref<hearth::Button>& button) {
  return button && button->GetGameObject().ActiveInHierarchy();
}

// The inspected slot as its container names it and its place among the container's slots.
nlohmann::json SlotJson(const Emberwild::Slot& slot) {
  const Emberwild::ItemContainer* container = slot.Parent();
  // Stays -1 when the slot has no container or is not among its container's slots.
  int index = -1;
  // The match is by address, not by content, so two slots holding the same item are not confused.
  // The container's third slot gives 2.
  if (container != nullptr)
    for (std::size_t i = 0; i < container->Slots().size(); ++i)
      if (container->Slots()[i].Get() == &slot) index = static_cast<int>(i);
  return {{"container", container != nullptr ? nlohmann::json(container->Name()) : nlohmann::json(nullptr)},
          {"index", index}};
}

void WriteInspector(hearth::World& world, nlohmann::json& section) {
  auto* inspector =
      static_cast<Emberwild::ItemInspector*>(world.FindObjectOfType(Emberwild::ItemInspector::StaticType(), true));
  section["present"] = inspector != nullptr;
  if (inspector == nullptr) return;
  const Emberwild::Slot* slot = inspector->InspectedSlot.Get();
  // The shared_ptr keeps the item alive until the section is written. An inspected slot that is
  // empty gives a "slot" object with a null "item".
  const std::shared_ptr<Emberwild::SavableItem> item = slot != nullptr ? slot->CurrentItem() : nullptr;
  section["open"] = inspector->m_Window && inspector->m_Window->IsOpen();
  section["slot"] = slot != nullptr ? SlotJson(*slot) : nlohmann::json(nullptr);
  section["item"] = item != nullptr ? nlohmann::json(item->Name()) : nlohmann::json(nullptr);
  section["name"] = TextOf(inspector->m_ItemName);
  section["mainDescription"] = TextOf(inspector->m_MainDescription);
  section["secondaryDescription"] = TextOf(inspector->m_SecondaryDescription);
  section["magazine"] = TextOf(inspector->m_Magazine);
  section["icon"] = inspector->m_Icon ? nlohmann::json(inspector->m_Icon->m_Sprite.texture) : nlohmann::json(nullptr);
  const Emberwild::DurabilityBar& bar = inspector->m_DurabilityBar;
  // The number is printed only while the bar is active, so a value left in a bar that is off does
  // not pass for the item's durability.
  section["durability"] = bar.Active() ? nlohmann::json(bar.m_Durability) : nlohmann::json(nullptr);
  section["buttons"] = {{"drop", Shown(inspector->m_DropButton)},
                        {"consume", Shown(inspector->m_ConsumeButton)},
                        {"dismantle", Shown(inspector->m_DismantleButton)}};
  section["lastConsumeTime"] = inspector->m_LastConsumeTime;
}

StateSection inspectorSection("inspector", WriteInspector);

}  // namespace
}  // namespace app
