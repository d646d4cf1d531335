// State sections of the player, the tip window, the on-screen messages and the sounds.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "app/state_json.h"
#include "framework/message_displayer.h"
#include "framework/tipsys.h"
#include "hearth/audio.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace app {
namespace {

// Writes four state sections: the player's vitals, motion and activities, the tip window, the
// message lines, and the played sounds. None of the writers uses the world it is handed; each
// reaches its source through a static accessor. The unnamed parameter keeps their signature the
// same as that of the writers that do search the world. The player and tip sections start with
// "present" and end there when their source is null.
void WritePlayer(hearth::World&, nlohmann::json& section) {
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  section["present"] = player != nullptr;
  if (player == nullptr) return;
  hearth::Transform& transform = player->GetTransform();
  section["position"] = Json(transform.Position());
  section["euler"] = Json(transform.EulerAngles());
  section["health"] = player->Health.Get();
  section["stamina"] = player->Stamina.Get();
  section["thirst"] = player->Thirst.Get();
  section["hunger"] = player->Hunger.Get();
  section["defense"] = player->Defense.Get();
  section["isGrounded"] = player->IsGrounded.Get();
  section["velocity"] = Json(player->Velocity.Get());
  section["movementInput"] = Json(player->MovementInput.Get());
  section["lookInput"] = Json(player->LookInput.Get());
  section["viewLocked"] = player->ViewLocked.Get();
  section["movementSpeedFactor"] = player->MovementSpeedFactor.Get();
  section["lastSleepPosition"] = Json(player->LastSleepPosition.Get());
  section["activities"] = {{"sleep", player->Sleep.Active()},   {"walk", player->Walk.Active()},
                           {"run", player->Run.Active()},       {"crouch", player->Crouch.Active()},
                           {"jump", player->Jump.Active()},     {"aim", player->Aim.Active()},
                           {"selectBuildable", player->SelectBuildable.Active()}};
}

void WriteTips(hearth::World&, nlohmann::json& section) {
  Emberwild::Tipsys* tips = Emberwild::Tipsys::Instance();
  section["present"] = tips != nullptr;
  if (tips == nullptr) return;
  // The window and the text object are tested separately, since either may be unset while the
  // Tipsys exists; they then read as not visible and as empty text.
  section["visible"] = tips->Tipwindow && tips->Tipwindow->ActiveSelf();
  section["text"] = tips->tipText ? tips->tipText->m_Text : "";
}

void WriteMessages(hearth::World&, nlohmann::json& section) {
  nlohmann::json lines = nlohmann::json::array();
  // There is no "present" key here: a missing displayer and one without lines both give an empty
  // array.
  if (Emberwild::MessageDisplayer* displayer = Emberwild::MessageDisplayer::Instance()) {
    for (const Emberwild::MessageLine& line : displayer->Lines())
      lines.push_back(
          {{"text", line.text}, {"color", Json(line.color)}, {"alpha", line.alpha}, {"lineHeight", line.lineHeight}});
  }
  section["lines"] = lines;
}

void WriteSounds(hearth::World&, nlohmann::json& section) {
  nlohmann::json played = nlohmann::json::array();
  for (const hearth::SoundPlay& sound : hearth::Audio::Played()) {
    nlohmann::json entry = {{"clip", sound.clip}, {"volume", sound.volume}, {"pitch", sound.pitch},
                            {"time", sound.time}, {"spatial", sound.spatial}};
    // Position and source are optional keys: the position is written for spatial sounds only, the
    // source only when it has a name. A reader has to test for them.
    if (sound.spatial) entry["position"] = Json(sound.position);
    if (!sound.source.empty()) entry["source"] = sound.source;
    played.push_back(entry);
  }
  section["played"] = played;
}

StateSection player("player", WritePlayer);
StateSection tips("tips", WriteTips);
StateSection messages("messages", WriteMessages);
StateSection sounds("sounds", WriteSounds);

}  // namespace
}  // namespace app
