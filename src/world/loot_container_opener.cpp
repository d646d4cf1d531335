/*
 * Links the inventory controller's loot request to the panel that displays it. Start hands the
 * controller a tryer bound to this component, a later attempt switches the inventory state and
 * then fills the panel, and OnDestroy takes the tryer back through the reference kept from Start,
 * because the bound pointer must not outlive the component.
 */
#include "world/loot_container_opener.h"

#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "world/loot_object.h"

namespace Emberwild::GUISystem {

HEARTH_REGISTER(LootContainerOpener) { fields.Add("m_ItemContainer", &LootContainerOpener::m_ItemContainer); }

namespace {
using LootTryer = Callback<bool(hearth::Ref<LootObject>)>;
}  // namespace

void LootContainerOpener::Start() {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr) return;
  if (!m_ItemContainer) {
    hearth::Log::Error("[LootContainerOpener] - No \"Loot\" container is set; loot containers will not open.");
    return;
  }
  m_Inventory = inventory;
  inventory->OpenLootContainer.SetTryer(LootTryer::Bind<&LootContainerOpener::Try_OpenLootContainer>(this));
}

void LootContainerOpener::OnDestroy() {
  if (InventoryController* inventory = m_Inventory.Get()) inventory->OpenLootContainer.SetTryer(nullptr);
}

bool LootContainerOpener::Try_OpenLootContainer(hearth::Ref<LootObject> loot) {
  InventoryController* inventory = m_Inventory.Get();
  if (inventory == nullptr || !loot || !m_ItemContainer || !inventory->IsClosed()) return false;
  // The last step that can refuse, so a refusal leaves the panel and the current container as they
  // were.
  if (!inventory->SetState.Try(ET::InventoryState::Loot)) return false;
  m_CurLootObject = loot;
  m_ItemContainer->Setup(loot->ItemHolders());
  return true;
}

}  // namespace Emberwild::GUISystem
