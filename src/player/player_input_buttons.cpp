/*
 * Carries presses on the canvas to the local player's input handler and shows the buttons that
 * apply at the moment. A bound button calls `Forward`, which looks the handler up at each press,
 * so no player is held on to here. Each frame `Update` shows or hides the controls as a group,
 * passes on a held attack button, and then switches the conditional buttons by `Holds`.
 */
#include "player/player_input_buttons.h"

#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "player/player_input_handler.h"

namespace Emberwild {

namespace {
PlayerInputHandler* LocalInput() {
  PlayerEventHandler* player = GameController::LocalPlayer();
  return player != nullptr ? player->GetComponent<PlayerInputHandler>() : nullptr;
}

// A panel's button applies only when the handler has the panel.
bool PanelIs(const hearth::Ref<hearth::GameObject> PlayerInputHandler::*panel, bool shown) {
  PlayerInputHandler* input = LocalInput();
  // False whichever state was asked about, so without the panel neither its open nor its close
  // button shows.
  if (input == nullptr || !(input->*panel)) return false;
  return (input->*panel)->ActiveSelf() == shown;
}
}  // namespace

bool PlayerInputButtons::Holds(ButtonWhen when) {
  InventoryController* inventory = InventoryController::Instance();
  // Without an inventory it counts as closed, so the buttons that need it closed can still show.
  const bool inventoryClosed = inventory == nullptr || inventory->IsClosed();
  PlayerEventHandler* player = GameController::LocalPlayer();
  switch (when) {
    case ButtonWhen::Always: return true;
    case ButtonWhen::InventoryOpen: return !inventoryClosed;
    case ButtonWhen::InventoryClosed: return inventoryClosed;
    case ButtonWhen::Building: return player != nullptr && player->SelectBuildable.Active();
    case ButtonWhen::Placing: return player != nullptr && inventoryClosed && player->SelectedBuildable.Get();
    case ButtonWhen::GameTaskShown: return PanelIs(&PlayerInputHandler::GameTask, true);
    case ButtonWhen::GameTaskHidden: return PanelIs(&PlayerInputHandler::GameTask, false);
    case ButtonWhen::SettingShown: return PanelIs(&PlayerInputHandler::Setting, true);
    case ButtonWhen::SettingHidden: return PanelIs(&PlayerInputHandler::Setting, false);
    case ButtonWhen::GuideShown: return PanelIs(&PlayerInputHandler::zhiyin, true);
    case ButtonWhen::GuideHidden: return PanelIs(&PlayerInputHandler::zhiyin, false);
    case ButtonWhen::ViewFree: return inventoryClosed && (player == nullptr || !player->ViewLocked.Get());
  }
  // A value with no case above leaves its button shown.
  return true;
}

bool PlayerInputButtons::TouchControlsShown() {
  return !hearth::Input::MousePresent() || hearth::Input::LastInputWasTouch();
}

void PlayerInputButtons::Update() {
  const bool shown = TouchControlsShown();
  hearth::CanvasGroup& group = Group();
  // Hidden through the group, not by deactivating this object, whose `Update` has to keep running
  // to notice the next touch.
  group.m_Alpha = shown ? 1.0f : 0.0f;
  group.m_Interactable = shown;
  // Transparent controls would otherwise still catch clicks meant for what lies behind them.
  group.m_BlocksRaycasts = shown;
  hearth::Button* attack = m_AttackButton.Get();
  // Polled every frame because continuous attack needs repeated calls; the `shown` test keeps
  // hidden controls from attacking.
  if (shown && attack != nullptr && attack->IsActiveAndEnabled() && attack->IsPointerDown())
    if (PlayerInputHandler* input = LocalInput()) input->AttackHeld();
  // Inactive children are included, or a button once hidden would not be found again to be shown.
  for (ButtonCondition* condition : GetGameObject().GetComponentsInChildren<ButtonCondition>(true)) {
    hearth::GameObject& button = condition->GetGameObject();
    const bool applies = Holds(condition->m_ShowWhen);
    if (button.ActiveSelf() != applies) button.SetActive(applies);
  }
}

hearth::CanvasGroup& PlayerInputButtons::Group() {
  // An existing group is used before a new one is added, so the returned reference has an object
  // behind it.
  if (!m_Group) {
    m_Group = GetComponent<hearth::CanvasGroup>();
    if (!m_Group) m_Group = GetGameObject().AddComponent<hearth::CanvasGroup>();
  }
  return *m_Group;
}

// With the handler as a template argument, each instantiation is a method without parameters that
// can be registered by name.
template <void (PlayerInputHandler::*Handler)()>
void PlayerInputButtons::Forward() {
  if (PlayerInputHandler* input = LocalInput()) (input->*Handler)();
}

HEARTH_REGISTER(ButtonCondition) { fields.Add("m_ShowWhen", &ButtonCondition::m_ShowWhen); }

HEARTH_REGISTER(PlayerInputButtons) {
  using B = PlayerInputButtons;
  using H = PlayerInputHandler;
  fields.Add("m_AttackButton", &B::m_AttackButton);
  // `AttackHeld` has no entry here, since `Update` calls it directly.
  fields.Handler("attack", &B::Forward<&H::attack>);
  fields.Handler("AimTouch", &B::Forward<&H::AimTouch>);
  fields.Handler("OpenBag", &B::Forward<&H::OpenBag>);
  fields.Handler("closebag", &B::Forward<&H::closebag>);
  fields.Handler("OpenBox", &B::Forward<&H::OpenBox>);
  fields.Handler("OpenRepair", &B::Forward<&H::OpenRepair>);
  fields.Handler("SelectBuilda", &B::Forward<&H::SelectBuilda>);
  fields.Handler("PlaceBuilding", &B::Forward<&H::PlaceBuilding>);
  fields.Handler("CloseBuild", &B::Forward<&H::CloseBuild>);
  fields.Handler("Jump", &B::Forward<&H::Jump>);
  fields.Handler("Run", &B::Forward<&H::Run>);
  fields.Handler("OpenSetting", &B::Forward<&H::OpenSetting>);
  fields.Handler("CloseSetting", &B::Forward<&H::CloseSetting>);
  fields.Handler("OpenGameTask", &B::Forward<&H::OpenGameTask>);
  fields.Handler("CloseGameTask", &B::Forward<&H::CloseGameTask>);
  fields.Handler("openZhiyin", &B::Forward<&H::openZhiyin>);
  fields.Handler("closezhiyin", &B::Forward<&H::closezhiyin>);
}

}  // namespace Emberwild
