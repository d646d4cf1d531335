// The worn clothes' state section: what each equipment place holds, what the character model
// shows of it, and the defence the pieces add up to.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/character_equipment.h"
#include "inventory/inventory_controller.h"

namespace app {
namespace {

// One entry per equipment place, in the order of the controller's list.
nlohmann::json Worn(const Emberwild::InventoryController* inventory) {
  // Without a controller the list is empty rather than null, so readers can loop over it either
  // way.
  nlohmann::json worn = nlohmann::json::array();
  if (inventory == nullptr) return worn;
  const auto& holders = inventory->GetEquipmentHolders();
  // Place names and holders are paired by index, so the loop ends with the shorter of the two: 5
  // holders and 4 names give 4 entries.
  for (std::size_t i = 0; i < holders.size() && i < static_cast<std::size_t>(inventory->m_EquipmentList.Count()); ++i) {
    const auto& item = holders[i]->CurrentItem();
    worn.push_back({{"place", inventory->m_EquipmentList[static_cast<int>(i)]},
                    {"item", item ? nlohmann::json(item->Name()) : nlohmann::json(nullptr)}});
  }
  return worn;
}

// Fills two lists in one pass: the return value has every piece of the model, and `shown` gets the
// item names of the visible ones appended. The caller must pass an array or null, as push_back
// throws on other types.
nlohmann::json Pieces(const Emberwild::CharacterEquipment& model, nlohmann::json& shown) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const Emberwild::CharacterEquipment::EquipmentPiece& piece : model.m_EquipmentPieces) {
    const hearth::GameObject* object = piece.Object();
    // ActiveSelf is the object's own flag, so a piece counts as shown even under an inactive
    // parent.
    const bool visible = object != nullptr && object->ActiveSelf();
    if (visible) shown.push_back(piece.ItemName());
    pieces.push_back({{"item", piece.ItemName()},
                      {"object", object != nullptr ? nlohmann::json(object->Path()) : nlohmann::json(nullptr)},
                      {"shown", visible},
                      {"following", !piece.CorrespondingHolder.expired()}});
  }
  return pieces;
}

void WriteCharacter(hearth::World& world, nlohmann::json& section) {
  auto* inventory = Emberwild::InventoryController::Instance();
  auto* model = static_cast<Emberwild::CharacterEquipment*>(
      world.FindObjectOfType(Emberwild::CharacterEquipment::StaticType(), true));
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  // "worn" and "defence" come before the model check, so they are there even when no character
  // model is found.
  section["worn"] = Worn(inventory);
  section["defence"] = player != nullptr ? nlohmann::json(player->Defense.Get()) : nlohmann::json(nullptr);
  section["present"] = model != nullptr;
  if (model == nullptr) return;
  nlohmann::json shown = nlohmann::json::array();
  section["model"] = model->GetGameObject().Path();
  section["pieces"] = Pieces(*model, shown);
  // Must follow the call to Pieces, which fills `shown`; the assignment copies it, so names added
  // later would be lost.
  section["shown"] = shown;
  section["underwear"] = model->m_Underwear ? nlohmann::json(model->m_Underwear->ActiveSelf()) : nlohmann::json(nullptr);
}

StateSection character("character", WriteCharacter);

}  // namespace
}  // namespace app
