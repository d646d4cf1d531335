/*
 * Keeps one crosshair as the current one and drives it from player events: a change of equipped
 * item picks it, aiming and the inventory show or hide it, and every frame its tint follows what
 * the ray hits. Changes of the ray's data also decide the open hint and the prompt line. Start
 * hides everything first, then subscribes, then selects; without a player it stops after hiding,
 * and Update does nothing. The player and inventory found there are kept so that OnDestroy
 * unsubscribes from the same objects.
 */
#include "player/crosshair_manager.h"

#include <optional>

#include "framework/language.h"
#include "hearth/field_codec.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "hub/raycast_data.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"
#include "player/dynamic_crosshair.h"
#include "player/interaction_prompt.h"

namespace Emberwild {

namespace {
using ChangeListener = Callback<void()>;
constexpr float kMovingSpeed = 0.1f;
}  // namespace

HEARTH_REGISTER(CrosshairManager) {
  fields.Add("m_OpenMessage", &CrosshairManager::m_OpenMessage);
  fields.Add("m_OpenMessageText", &CrosshairManager::m_OpenMessageText);
  fields.Add("m_GrabMessage", &CrosshairManager::m_GrabMessage);
  fields.Add("m_DefaultCrosshair", &CrosshairManager::m_DefaultCrosshair);
  fields.Add("m_CustomCrosshairs", &CrosshairManager::m_CustomCrosshairs);
  fields.Add("m_OpenGraphicHideTime", &CrosshairManager::m_OpenGraphicHideTime);
}

// ---------------------------------------------------------------------------------------
// First frame

void CrosshairManager::Start() {
  if (m_OpenMessageText)
    m_OpenMessageText->m_Text = PrefersEnglish(GetWorld().Prefs()) ? kOpenHintEnglish : kOpenHintChinese;
  // Only the chosen crosshair shows; content may leave any of them on.
  m_DefaultCrosshair.SetActive(false);
  for (const CrosshairData& crosshair : m_CustomCrosshairs) crosshair.SetActive(false);
  ShowOpenMessage(false);
  if (m_GrabMessage) m_GrabMessage->Toggle(false);

  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  m_Listened = player;
  player->EquippedItem.AddChangeListener(ChangeListener::Bind<&CrosshairManager::OnChanged_EquippedItem>(this));
  player->RaycastData.AddChangeListener(ChangeListener::Bind<&CrosshairManager::OnChanged_RaycastObject>(this));
  // Activities cannot drop a callback, so each checks that this screen still exists.
  const hearth::Ref<CrosshairManager> self(this);
  player->Aim.AddStartListener([self] {
    if (self) self->OnStart_Aim();
  });
  player->Aim.AddStopListener([self] {
    if (self) self->OnStop_Aim();
  });
  m_Inventory = InventoryController::Instance();
  if (m_Inventory)
    m_Inventory->State.AddChangeListener(ChangeListener::Bind<&CrosshairManager::OnChanged_InventoryState>(this));
  // Nothing in hand still shows the default, so the centre is marked from the start.
  if (!InventoryOpen()) SelectCrosshair();
}

void CrosshairManager::OnDestroy() {
  if (m_Listened) {
    m_Listened->EquippedItem.RemoveChangeListener(ChangeListener::Bind<&CrosshairManager::OnChanged_EquippedItem>(this));
    m_Listened->RaycastData.RemoveChangeListener(ChangeListener::Bind<&CrosshairManager::OnChanged_RaycastObject>(this));
  }
  if (m_Inventory)
    m_Inventory->State.RemoveChangeListener(ChangeListener::Bind<&CrosshairManager::OnChanged_InventoryState>(this));
}

// ---------------------------------------------------------------------------------------
// Every frame

void CrosshairManager::Update() {
  if (m_CurrentCrosshair == nullptr || !m_Listened) return;
  const std::shared_ptr<RaycastData>& data = m_Listened->RaycastData.Get();
  const hearth::GameObject* hit = data ? data->GameObject() : nullptr;
  const bool onEntity = hit != nullptr && HasCreatureHitBox(*hit);
  // Written every frame, because showing a crosshair sets no colour: one that shares its image
  // with the previous one would otherwise keep the old tint.
  m_CurrentCrosshair->SetColor(onEntity ? m_CurrentCrosshair->m_OnEntityColor : m_CurrentCrosshair->m_NormalColor);
  if (m_CurrentCrosshair->m_Type == CrosshairType::Dynamic) UpdateSpread(*m_Listened, *m_CurrentCrosshair);
}

void CrosshairManager::UpdateSpread(PlayerEventHandler& player, const CrosshairData& crosshair) {
  if (!crosshair.m_Crosshair) return;
  // The first state that applies wins: airborne before run, run before crouch, crouch before walk.
  // With the default distances a jump out of a run gives 28 rather than 22, and moving while
  // crouched stays at 6 rather than 14.
  float spread = crosshair.m_IdleDistance;
  if (!player.IsGrounded.Get() || player.Jump.Active())
    spread = crosshair.m_JumpDistance;
  else if (player.Run.Active())
    spread = crosshair.m_RunDistance;
  else if (player.Crouch.Active())
    spread = crosshair.m_CrouchDistance;
  else if (player.Walk.Active() || player.Velocity.Get().Magnitude() > kMovingSpeed)
    spread = crosshair.m_WalkDistance;
  crosshair.m_Crosshair->SetTargetSpread(spread);
}

// ---------------------------------------------------------------------------------------
// Handlers

const CrosshairData& CrosshairManager::CrosshairFor(const std::string& itemName) const {
  // An empty name never matches, so bare hands get the default even if a custom entry was left
  // without a name; with duplicate names the earlier entry wins.
  for (const CrosshairData& crosshair : m_CustomCrosshairs)
    if (!itemName.empty() && crosshair.m_ItemName == itemName) return crosshair;
  return m_DefaultCrosshair;
}

void CrosshairManager::OnChanged_EquippedItem() {
  if (InventoryOpen()) return;
  SelectCrosshair();
}

// The current pointer refers to m_DefaultCrosshair or to an element of m_CustomCrosshairs, so that
// list must not grow or be replaced while a crosshair is in use.
void CrosshairManager::SelectCrosshair() {
  // The old one is hidden before the new one is shown; simple crosshairs may share an image, and
  // the other order would switch off the picture just shown.
  if (m_CurrentCrosshair != nullptr) m_CurrentCrosshair->SetActive(false);
  m_CurrentCrosshair = nullptr;
  // The nullptr branch makes this expression a new shared_ptr, so the reference holds its own
  // share of the item until the method ends.
  const std::shared_ptr<SavableItem>& item = m_Listened ? m_Listened->EquippedItem.Get() : nullptr;
  m_CurrentCrosshair = &CrosshairFor(item ? item->Name() : std::string());
  m_CurrentCrosshair->SetActive(true);
}

void CrosshairManager::OnStart_Aim() {
  if (m_CurrentCrosshair != nullptr && m_CurrentCrosshair->m_HideWhenAiming) m_CurrentCrosshair->SetActive(false);
}

void CrosshairManager::OnStop_Aim() {
  // Aiming can stop while the inventory is open; the crosshair then stays hidden until the
  // inventory closes.
  if (m_CurrentCrosshair != nullptr && !InventoryOpen()) m_CurrentCrosshair->SetActive(true);
}

void CrosshairManager::OnChanged_InventoryState() {
  const bool open = InventoryOpen();
  if (m_CurrentCrosshair != nullptr) m_CurrentCrosshair->SetActive(!open);
  ShowOpenMessage(false);
  // The ray's next hit would hide the prompt a frame late; a screen opening hides it now.
  if (open && m_GrabMessage) m_GrabMessage->Toggle(false);
}

void CrosshairManager::OnChanged_RaycastObject() {
  if (InventoryOpen()) {
    ShowOpenMessage(false);
    if (m_GrabMessage) m_GrabMessage->Toggle(false);
    return;
  }
  const std::shared_ptr<RaycastData>& data = m_Listened ? m_Listened->RaycastData.Get() : nullptr;
  // Only an interactable object counts as a target; anything else leaves this null, which hides
  // both the open hint and the prompt.
  const hearth::GameObject* target = data && data->ObjectIsInteractable() ? data->GameObject() : nullptr;
  ShowOpenMessage(target != nullptr && HasInventoryTrigger(*target));

  if (!m_GrabMessage) return;
  // A target may still have no prompt, in which case the line is hidden while the open hint can
  // stay.
  const std::optional<std::string> prompt = target != nullptr ? PromptText(FindPromptSubject(*target)) : std::nullopt;
  if (!prompt) {
    m_GrabMessage->Toggle(false);
    return;
  }
  m_GrabMessage->Toggle(true);
  m_GrabMessage->SetText(*prompt);
}

bool CrosshairManager::InventoryOpen() const { return m_Inventory && !m_Inventory->IsClosed(); }

void CrosshairManager::ShowOpenMessage(bool show) {
  if (m_OpenMessage) m_OpenMessage->SetActive(show);
}

}  // namespace Emberwild
