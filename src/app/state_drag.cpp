// The state sections "drag" (the item a drag carries and its copy under the pointer) and
// "itemName" (the name shown above the slot under the pointer).
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "hearth/canvas_group.h"
#include "hearth/game_object.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "inventory/slot_name_tip.h"
#include "items/savable_item.h"
#include "world/item_drag_handler.h"

namespace app {
namespace {

// Describes the item drag and the slot name tip for two state sections. Each writer looks up its
// component, records "present" first and stops there when none is found. SlotJson identifies a
// slot by its container's name and its position in that container, and the name tip's writer uses
// it for the slot being shown.
nlohmann::json SlotJson(const Emberwild::Slot& slot) {
  const Emberwild::ItemContainer* container = slot.Parent();
  // Stays -1 when the slot has no container or the container does not list it. The search below
  // compares addresses, not contents, so the third slot gives 2 even if others hold the same item.
  int index = -1;
  if (container != nullptr)
    for (std::size_t i = 0; i < container->Slots().size(); ++i)
      if (container->Slots()[i].Get() == &slot) index = static_cast<int>(i);
  return {{"container", container != nullptr ? nlohmann::json(container->Name()) : nlohmann::json(nullptr)},
          {"index", index}};
}

void WriteDrag(hearth::World& world, nlohmann::json& section) {
  auto* handler =
      static_cast<Emberwild::ItemDragHandler*>(world.FindObjectOfType(Emberwild::ItemDragHandler::StaticType(), true));
  section["present"] = handler != nullptr;
  if (handler == nullptr) return;
  section["dragging"] = handler->IsDragging();
  const std::shared_ptr<Emberwild::SavableItem>& item = handler->DraggedItem();
  section["item"] = item ? nlohmann::json(item->Name()) : nlohmann::json(nullptr);
  section["count"] = item ? item->CurrentInStack() : 0;
  hearth::RectTransform* copy = handler->DraggedCopy();
  // Has to come before the readings below, which all go through the copy.
  if (copy == nullptr) {
    section["copy"] = nullptr;
    return;
  }
  const hearth::Vector2 center = copy->ScreenCenter();
  const auto* group = copy->GetComponent<hearth::CanvasGroup>();
  // Only the x scale is reported, and a copy without a canvas group counts as fully opaque.
  section["copy"] = {{"center", {center.x, center.y}},
                     {"scale", copy->GetTransform().LocalScale().x},
                     {"alpha", group != nullptr ? group->m_Alpha : 1.0f}};
}

void WriteItemName(hearth::World& world, nlohmann::json& section) {
  auto* tip = static_cast<Emberwild::SlotNameTip*>(world.FindObjectOfType(Emberwild::SlotNameTip::StaticType(), true));
  section["present"] = tip != nullptr;
  if (tip == nullptr) return;
  const Emberwild::Slot* slot = tip->ShownSlot();
  section["shown"] = slot != nullptr;
  section["slot"] = slot != nullptr ? SlotJson(*slot) : nlohmann::json(nullptr);
  section["text"] = slot != nullptr && tip->m_Label ? nlohmann::json(tip->m_Label->m_Text) : nlohmann::json(nullptr);
  // Unlike "slot" and "text", which become null, "center" is missing altogether when no slot is
  // shown or the panel is unset.
  if (slot != nullptr && tip->m_Panel) {
    const hearth::Vector2 center = tip->m_Panel->ScreenCenter();
    section["center"] = {center.x, center.y};
  }
}

StateSection drag("drag", WriteDrag);
StateSection itemName("itemName", WriteItemName);

}  // namespace
}  // namespace app
