/*
 * Casts one ray per frame through the centre of the view and publishes the result on the player's
 * hub. `Update` compares the new hit with the hub's previous data to choose which raycast event
 * the target gets, then derives the closeness flag from what the hub now holds. An interaction
 * casts nothing itself: it uses the data the last `Update` left there.
 */
#include "player/raycast_manager.h"

#include <cmath>
#include <memory>

#include "framework/interactable_object.h"
#include "hearth/field_codec.h"
#include "hub/raycast_data.h"

namespace Emberwild {

HEARTH_REGISTER(RaycastManager) {
  fields.Add("m_WorldCamera", &RaycastManager::m_WorldCamera);
  fields.Add("m_RayLength", &RaycastManager::m_RayLength);
  fields.Add("m_TooCloseThreeshold", &RaycastManager::m_TooCloseThreeshold);
  fields.Add("m_LayerMask", &RaycastManager::m_LayerMask);
}

// ---------------------------------------------------------------------------------------
// First frame

void RaycastManager::Start() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  // The hub keeps its callbacks after we are gone, so each checks that we still exist.
  const hearth::Ref<RaycastManager> self(this);
  // With the manager gone the attempt still reports success, as `Try_InteractOnce` does when
  // nothing lies ahead.
  player->InteractOnce.SetTryer([self] { return !self || self->Try_InteractOnce(); });
  player->Sleep.AddStartListener([self] {
    if (self) self->OnStart_Sleep();
  });
}

// ---------------------------------------------------------------------------------------
// Every frame

void RaycastManager::Update() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  // A copy of the pointer, not a reference: it keeps the old data alive after `Set` replaces it,
  // for the comparison below.
  const std::shared_ptr<RaycastData> previous = player->RaycastData.Get();

  hearth::RaycastHit hit;
  if (Cast(hit)) {
    auto current = std::make_shared<RaycastData>(hit);
    player->RaycastData.Set(current);
    InteractableObject* target = current->InteractableObject();
    // A target chosen straight after another starts; every other frame on a target,
    // the first after a miss included, is an update.
    if (previous && target != nullptr && target != previous->InteractableObject())
      target->OnRaycastStart(*player);
    else if (target != nullptr)
      target->OnRaycastUpdate(*player);
  } else if (previous) {
    // The target hears of the end while the hub still holds its data; the data is cleared after
    // that.
    if (InteractableObject* target = previous->InteractableObject()) target->OnRaycastEnd(*player);
    player->RaycastData.Set(nullptr);
  }

  // Read back after the branches above, so a miss gives null and clears the flag. With a threshold
  // of 1, a hit at 0.6 is close and one at 1.2 is not.
  const std::shared_ptr<RaycastData>& now = player->RaycastData.Get();
  player->IsCloseToAnObject.Set(now && now->HitInfo().distance < m_TooCloseThreeshold);
}

bool RaycastManager::Cast(hearth::RaycastHit& hit) const {
  // Written as `!(x > 0)` so that a NaN length is refused along with zero and negative ones; the
  // last test refuses infinity.
  if (!m_WorldCamera || !(m_RayLength > 0) || !std::isfinite(m_RayLength)) return false;
  const hearth::Ray ray = m_WorldCamera->ViewportPointToRay({0.5f, 0.5f, 0});
  return hearth::Physics::Raycast(ray, hit, m_RayLength, m_LayerMask, hearth::QueryTriggerInteraction::Ignore);
}

// ---------------------------------------------------------------------------------------
// Handlers

bool RaycastManager::Try_InteractOnce() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return true;
  const std::shared_ptr<RaycastData>& data = player->RaycastData.Get();
  if (data && data->ObjectIsInteractable()) data->InteractableObject()->OnInteract(*player);
  return true;
}

void RaycastManager::OnStart_Sleep() {
  // Drops the target at once, so an interaction tried before the next `Update` finds nothing to
  // use.
  if (PlayerEventHandler* player = Player()) player->RaycastData.Set(nullptr);
}

}  // namespace Emberwild
