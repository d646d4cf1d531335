// The state sections "buildings" (every building with its pieces) and "preview" (the builder's
// preview piece).
#include <nlohmann/json.hpp>

#include "app/building_commands.h"
#include "app/state.h"
#include "app/state_json.h"
#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/player_builder.h"
#include "building/socket.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "hub/player_event_handler.h"

namespace app {
namespace {

using Emberwild::Building::BuildingHolder;
using Emberwild::Building::BuildingPiece;
using Emberwild::Building::PlayerBuilder;

// An array in the order x, y, z, w. This name hides app::Json inside the unnamed namespace, which
// is why the vectors and colours below are written with app:: in front.
nlohmann::json Json(hearth::Quaternion q) { return {q.x, q.y, q.z, q.w}; }

nlohmann::json PathOrNull(const BuildingPiece* piece) {
  // Both branches are made json so that the conditional has one type and a missing piece becomes
  // JSON null.
  return piece != nullptr ? nlohmann::json(piece->GetGameObject().Path()) : nlohmann::json(nullptr);
}

// Describes one child of a building. The transform values are local, relative to the building's
// root, while WriteBuildings gives the root's own position from Position().
nlohmann::json Piece(const hearth::Transform& child) {
  const hearth::GameObject& object = child.GetGameObject();
  nlohmann::json entry = {{"name", object.Name()},
                          {"template", BuildingPiece::TemplateName(object.Name())},
                          {"id", object.GetInstanceID()},
                          {"position", app::Json(child.LocalPosition())},
                          {"rotation", Json(child.LocalRotation())},
                          {"euler", app::Json(child.LocalEulerAngles())}};
  const auto* piece = object.GetComponent<BuildingPiece>();
  entry["piece"] = piece != nullptr ? nlohmann::json(piece->m_PieceName) : nlohmann::json(nullptr);
  // A child without a BuildingPiece is still listed, with "piece" null and no "state",
  // "attachedOn" or "health" keys. Readers must check "piece" before those three.
  if (piece == nullptr) return entry;
  entry["state"] = Emberwild::Building::PieceStateName(piece->State());
  entry["attachedOn"] = PathOrNull(piece->AttachedOn.Get());
  const Emberwild::EntityEventHandler* entity = piece->Entity();
  // Null means that the piece has no entity to hold health, which differs from a health of 0.
  entry["health"] = entity != nullptr ? nlohmann::json(entity->Health.Get()) : nlohmann::json(nullptr);
  return entry;
}

// Walks the children of each holder's transform rather than its m_Pieces list. "registered" gives
// that list's size beside them, so a building with 5 children and 4 registered pieces shows both
// numbers.
void WriteBuildings(hearth::World& world, nlohmann::json& section) {
  nlohmann::json buildings = nlohmann::json::array();
  for (hearth::Component* component : world.FindObjectsOfType(BuildingHolder::StaticType(), true)) {
    auto& holder = static_cast<BuildingHolder&>(*component);
    const hearth::Transform& root = holder.GetTransform();
    nlohmann::json pieces = nlohmann::json::array();
    for (const hearth::Transform* child : root.Children()) pieces.push_back(Piece(*child));
    buildings.push_back({{"path", holder.GetGameObject().Path()},
                         {"id", holder.GetGameObject().GetInstanceID()},
                         {"position", app::Json(root.Position())},
                         {"registered", holder.m_Pieces.size()},
                         {"pieces", pieces}});
  }
  section["count"] = buildings.size();
  section["list"] = buildings;
}

// Writes in stages and stops at the first thing that is absent: without a builder only "present"
// is there, and without a preview piece the keys end at "piece", which is then null. "visible" and
// the keys after it exist only while there is a preview.
void WritePreview(hearth::World& world, nlohmann::json& section) {
  auto* builder = static_cast<PlayerBuilder*>(world.FindObjectOfType(PlayerBuilder::StaticType()));
  section["present"] = builder != nullptr;
  if (builder == nullptr) return;
  const Emberwild::Building::BuildingHelpers& helpers = builder->Helpers();
  const Emberwild::PlayerEventHandler* player = builder->Player();
  // The first Get reads the player's value, the second the pointer inside it, which may be null
  // when nothing is selected.
  const BuildingPiece* selected = player != nullptr ? player->SelectedBuildable.Get().Get() : nullptr;
  section["selected"] = selected != nullptr ? nlohmann::json(selected->m_PieceName) : nlohmann::json(nullptr);
  section["canShow"] = player != nullptr && player->CanShowObjectPreview.Get();
  const std::string& lastPlace = LastPlaceOutcome(world);
  // An empty outcome is written as null, so readers need not tell an empty string from a real
  // result.
  section["lastPlace"] = lastPlace.empty() ? nlohmann::json(nullptr) : nlohmann::json(lastPlace);
  section["shakes"] = builder->m_PlaceShake.Count();
  const BuildingPiece* preview = helpers.m_CurrentPreviewPiece.Get();
  section["piece"] = preview != nullptr ? nlohmann::json(preview->m_PieceName) : nlohmann::json(nullptr);
  if (preview == nullptr) return;
  const hearth::Transform& at = preview->GetTransform();
  section["visible"] = preview->GetGameObject().ActiveSelf();
  section["allowed"] = helpers.m_PlacementAllowed;
  section["snapped"] = helpers.m_HasSocket;
  // Written whether or not "snapped" is true, so a path here does not by itself mean that the
  // preview sits on a socket.
  const Emberwild::Building::Socket* socket = helpers.m_LastValidSocket.Get();
  section["socket"] = socket != nullptr ? nlohmann::json(socket->GetGameObject().Path()) : nlohmann::json(nullptr);
  section["position"] = app::Json(at.Position());
  section["euler"] = app::Json(at.EulerAngles());
  section["color"] = app::Json(helpers.m_PreviewColor);
  section["rotationOffset"] = helpers.m_RotationOffset;
  section["blockedByTerrain"] = preview->IsBlockedByTerrain();
}

StateSection s_Buildings("buildings", WriteBuildings);
StateSection s_Preview("preview", WritePreview);

}  // namespace
}  // namespace app
