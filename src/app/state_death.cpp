// State section of the player's death and respawn.
#include <string>

#include <nlohmann/json.hpp>

#include "app/state.h"
#include "app/state_json.h"
#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "player/death_screen.h"

namespace app {
namespace {

// Reports the player's death cycle: the phase and its times, the place chosen for the respawn, and
// what the death screen shows. The data comes from two components looked up in the world, the
// death handler and then the screen, and either may be missing. Without a handler the section
// holds only "present": false; without a screen the rest is written and "screen" is null.
void WriteDeath(hearth::World& world, nlohmann::json& section) {
  auto* death = static_cast<Emberwild::PlayerDeathHandler*>(
      world.FindObjectOfType(Emberwild::PlayerDeathHandler::StaticType()));
  section["present"] = death != nullptr;
  if (death == nullptr) return;
  section["alive"] = death->Phase() == Emberwild::DeathPhase::Alive;
  section["phase"] = Emberwild::ToString(death->Phase());
  section["timeOfDeath"] = death->TimeOfDeath();
  section["returnTime"] = death->ReturnTime();
  section["now"] = world.GetClock().now;
  section["autoRespawn"] = death->m_AutoRespawn;
  section["spawn"] = {{"kind", Emberwild::ToString(death->ChosenPlace())},
                      {"spawnPoint", death->ChosenSpawnPoint()},
                      {"position", Json(death->ChosenPosition())}};
  section["spawnPoints"] = world.FindGameObjectsWithTag(Emberwild::PlayerDeathHandler::kSpawnPointTag).size();
  // Without a camera the key is still written, as null.
  section["cameraPosition"] = death->m_Camera ? Json(death->m_Camera->GetTransform().Position()) : nullptr;
  section["isPlayDeathAds"] = death->isPlayDeathAds;
  section["adOfferShown"] = death->deathAdsui && death->deathAdsui->ActiveInHierarchy();
  auto* screen = static_cast<Emberwild::DeathScreen*>(world.FindObjectOfType(Emberwild::DeathScreen::StaticType()));
  if (screen == nullptr) {
    section["screen"] = nullptr;
    return;
  }
  // Panel, fade and countdown may each be unset and then give false, 0 and an empty text, so a
  // fadeAlpha of 0 does not prove that a fade exists.
  section["screen"] = {{"shown", screen->m_Panel && screen->m_Panel->ActiveInHierarchy()},
                       {"fadeAlpha", screen->m_Fade ? screen->m_Fade->m_Color.a : 0.0f},
                       {"countdown", screen->m_Countdown ? screen->m_Countdown->m_Text : std::string()}};
}

StateSection death("death", WriteDeath);

}  // namespace
}  // namespace app
