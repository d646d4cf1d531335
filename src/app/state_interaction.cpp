// The interaction state sections: what the view ray hits, and what the crosshair shows.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/state.h"
#include "app/state_json.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "hub/raycast_data.h"
#include "player/crosshair_manager.h"
#include "player/interaction_prompt.h"
#include "player/raycast_manager.h"

namespace app {
namespace {

// One writer reports the raycast result held by the player's event handler, the other the
// crosshair manager's current crosshair and messages. Neither casts a ray or changes what it
// reads, so the sections show the state as the game last left it. Both write "present" first and
// stop early when their main object is missing. Prompt looks up the prompt subject for the hit
// object and turns a missing text into null.
nlohmann::json Prompt(const hearth::GameObject& object) {
  const std::optional<std::string> text = Emberwild::PromptText(Emberwild::FindPromptSubject(object));
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

void WriteView(hearth::World&, nlohmann::json& section) {
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  // "present" also asks for a RaycastManager, but only a missing player ends the function. A
  // player without the manager therefore prints false here and still gets all the keys below.
  section["present"] = player != nullptr && player->GetComponent<Emberwild::RaycastManager>() != nullptr;
  if (player == nullptr) return;
  const std::shared_ptr<Emberwild::RaycastData>& data = player->RaycastData.Get();
  // Data without an object is allowed for: "hit" is then true while "object" and "name" are null.
  const hearth::GameObject* object = data ? data->GameObject() : nullptr;
  section["hit"] = data != nullptr;
  section["object"] = object != nullptr ? nlohmann::json(object->Path()) : nlohmann::json(nullptr);
  section["name"] = object != nullptr ? nlohmann::json(object->Name()) : nlohmann::json(nullptr);
  section["interactable"] = data != nullptr && data->ObjectIsInteractable();
  // object is non-null only when data is, so testing object covers the data-> call as well. The
  // next line relies on the same rule.
  section["prompt"] = object != nullptr && data->ObjectIsInteractable() ? Prompt(*object) : nlohmann::json(nullptr);
  section["opensScreen"] = object != nullptr && data->ObjectIsInteractable() && Emberwild::HasInventoryTrigger(*object);
  section["distance"] = data ? nlohmann::json(data->HitInfo().distance) : nlohmann::json(nullptr);
  section["point"] = data ? Json(data->HitInfo().point) : nlohmann::json(nullptr);
  // Read from the player and not from the ray data, so it has a value even when nothing is hit.
  section["isCloseToAnObject"] = player->IsCloseToAnObject.Get();
}

void WriteCrosshair(hearth::World& world, nlohmann::json& section) {
  auto* manager = static_cast<Emberwild::CrosshairManager*>(world.FindObjectOfType(Emberwild::CrosshairManager::StaticType()));
  section["present"] = manager != nullptr;
  if (manager == nullptr) return;
  const Emberwild::CrosshairData* current = manager->CurrentCrosshair();
  // Without a current crosshair "item" is null and the keys "type" and "color" are left out
  // altogether.
  if (current == nullptr) {
    section["item"] = nullptr;
  } else {
    // The default crosshair is a member of the manager and is recognised by its address, so it
    // prints "default" whatever its m_ItemName holds.
    section["item"] = current == &manager->m_DefaultCrosshair ? "default" : current->m_ItemName;
    // Any type other than Dynamic prints as "Simple", so a further type would need its own case
    // here.
    section["type"] = current->m_Type == Emberwild::CrosshairType::Dynamic ? "Dynamic" : "Simple";
    section["color"] = Json(current->Color());
  }
  section["shown"] = current != nullptr && current->IsActive();
  const Emberwild::MessageForPlayer* prompt = manager->m_GrabMessage.Get();
  section["promptShown"] = prompt != nullptr && prompt->Shown();
  // The text is printed even while the message is hidden, so it has to be read together with
  // "promptShown".
  section["promptText"] = prompt != nullptr ? nlohmann::json(prompt->Text()) : nlohmann::json(nullptr);
  section["openHintShown"] = manager->m_OpenMessage && manager->m_OpenMessage->ActiveSelf();
  section["openHintText"] =
      manager->m_OpenMessageText ? nlohmann::json(manager->m_OpenMessageText->m_Text) : nlohmann::json(nullptr);
}

StateSection view("view", WriteView);
StateSection crosshair("crosshair", WriteCrosshair);

}  // namespace
}  // namespace app
