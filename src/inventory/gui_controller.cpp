/*
 * Serves the screens' shared lookups: the local player, the item containers below this object by
 * name, and whether the pointer is over an area that keeps the selection. Player and containers
 * are fetched on demand, so callers need not wait for Awake.
 */
#include "inventory/gui_controller.h"

#include <string>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/ui_event_system.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/item_container.h"

namespace Emberwild {

HEARTH_REGISTER(GUIController) { fields.Add("m_SelectionBlockers", &GUIController::m_SelectionBlockers); }

void GUIController::Awake() {
  m_Player = GameController::LocalPlayer();
  // Called only to fill the list early; the result is not needed here.
  Containers();
}

PlayerEventHandler* GUIController::Player() {
  // A player created after this controller is taken on first use instead.
  if (!m_Player) m_Player = GameController::LocalPlayer();
  return m_Player.Get();
}

// The inventory controller may ask before this component is created, as it may come first in the scene.
const std::vector<hearth::Ref<ItemContainer>>& GUIController::Containers() {
  if (!m_Gathered) {
    // A separate flag, so that an empty result is remembered too. Containers added below this
    // object afterwards are not picked up.
    m_Gathered = true;
    for (ItemContainer* container : GetGameObject().GetComponentsInChildren<ItemContainer>(true))
      m_Containers.emplace_back(container);
  }
  return m_Containers;
}

ItemContainer* GUIController::FindContainer(std::string_view name) {
  // Destroyed containers leave empty references in the list, hence the check before the name is
  // read. The first match wins.
  for (const hearth::Ref<ItemContainer>& container : Containers())
    if (container && container->Name() == name) return container.Get();
  return nullptr;
}

// For callers that expect the container to exist; FindContainer gives the same answer without the
// warning.
ItemContainer* GUIController::GetContainer(std::string_view name) {
  ItemContainer* container = FindContainer(name);
  if (container == nullptr) hearth::Log::Warning("No container with the name " + std::string(name) + " found!");
  return container;
}

bool GUIController::MouseOverSelectionKeeper() const {
  const hearth::EventSystem* system = hearth::EventSystem::Current();
  if (system == nullptr || !system->HasPointer()) return false;
  for (const hearth::Ref<hearth::RectTransform>& blocker : m_SelectionBlockers) {
    // A hidden blocker must not keep the selection, even though its rectangle still covers the
    // point.
    if (!blocker || !blocker->GetGameObject().ActiveInHierarchy()) continue;
    if (blocker->ContainsScreenPoint(system->PointerPosition())) return true;
  }
  return false;
}

hearth::Canvas* GUIController::Canvas() const { return GetComponentInParent<hearth::Canvas>(true); }

}  // namespace Emberwild
