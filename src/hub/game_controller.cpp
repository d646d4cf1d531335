/*
 * Answers class-wide lookups from static references that `Awake` fills and that can outlast the
 * world they were filled in. Every getter but `ItemDatabase` therefore checks that what it relies
 * on belongs to the current world. The player, camera and sound lookups search again when their
 * cached object fails that check.
 */
#include "hub/game_controller.h"

#include "framework/audio_utils.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "hub/surface_database.h"
#include "items/item_database.h"

namespace Emberwild {

HEARTH_REGISTER(GameController) {
  fields.Add("m_ItemDatabase", &GameController::m_ItemDatabase);
  fields.Add("m_SurfaceDatabase", &GameController::m_SurfaceDatabase);
}

namespace {
// A live object of a test's previous world is not this world's.
template <class T>
bool InCurrentWorld(const hearth::Ref<T>& ref) {
  // An empty reference fails first, so `GetWorld` is asked only of a live object; with no current
  // world the address is compared with null and fails too.
  return ref && &ref->GetWorld() == hearth::World::CurrentOrNull();
}
}  // namespace

// The last controller to wake wins, since it overwrites whatever an earlier one stored.
void GameController::Awake() {
  s_Current = this;
  s_ItemDatabase = m_ItemDatabase;
  s_Audio = GetComponentInChildren<AudioUtils>();
  s_LocalPlayer = hearth::FindObjectOfType<PlayerEventHandler>();
}

PlayerEventHandler* GameController::LocalPlayer() {
  if (InCurrentWorld(s_LocalPlayer)) return s_LocalPlayer.Get();
  s_LocalPlayer.Reset();
  if (hearth::World::CurrentOrNull() == nullptr) return nullptr;
  // A search that finds nothing leaves the reference empty, so the next call searches again.
  s_LocalPlayer = hearth::FindObjectOfType<PlayerEventHandler>();
  return s_LocalPlayer.Get();
}

hearth::Camera* GameController::WorldCamera() {
  PlayerEventHandler* player = LocalPlayer();
  if (player == nullptr) return nullptr;
  hearth::Transform& root = player->GetTransform();
  // The cached camera counts only while it still sits under this player.
  if (s_WorldCamera && s_WorldCamera->GetTransform().IsChildOf(root)) return s_WorldCamera.Get();
  // Cleared before the search, so a player without the named holder yields null and not an earlier
  // player's camera.
  s_WorldCamera.Reset();
  if (hearth::Transform* holder = root.FindDeep("World Camera"))
    s_WorldCamera = holder->GetGameObject().GetComponent<hearth::Camera>();
  return s_WorldCamera.Get();
}

Emberwild::ItemDatabase* GameController::ItemDatabase() { return s_ItemDatabase.Get(); }

AudioUtils* GameController::Audio() {
  if (InCurrentWorld(s_Audio)) return s_Audio.Get();
  s_Audio.Reset();
  if (InCurrentWorld(s_Current)) s_Audio = s_Current->GetComponentInChildren<AudioUtils>();
  return s_Audio.Get();
}

Emberwild::SurfaceDatabase* GameController::SurfaceDatabase() {
  return InCurrentWorld(s_Current) ? s_Current->m_SurfaceDatabase.Get() : nullptr;
}

HitLog* GameController::Hits() { return InCurrentWorld(s_Current) ? &s_Current->m_Hits : nullptr; }

}  // namespace Emberwild
