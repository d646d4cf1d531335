// State section of the hits every weapon reports and of the surface database they read.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "app/state_json.h"
#include "hub/game_controller.h"
#include "hub/hit_record.h"
#include "hub/player_event_handler.h"
#include "hub/raycast_data.h"
#include "hub/surface_database.h"

namespace app {
namespace {

void WriteHits(hearth::World&, nlohmann::json& section) {
  Emberwild::HitLog* log = Emberwild::GameController::Hits();
  Emberwild::SurfaceDatabase* surfaces = Emberwild::GameController::SurfaceDatabase();
  section["surfaceDatabase"] = surfaces != nullptr ? nlohmann::json(surfaces->AssetPath()) : nlohmann::json(nullptr);
  section["total"] = log != nullptr ? log->Total() : 0;
  nlohmann::json recent = nlohmann::json::array();
  if (log != nullptr) {
    for (const Emberwild::HitRecord& hit : log->Recent())
      recent.push_back({{"weapon", hit.weapon},
                        {"item", hit.item},
                        {"target", hit.target},
                        {"surface", hit.surface},
                        {"damage", hit.damage},
                        {"point", Json(hit.point)},
                        {"time", hit.time}});
  }
  section["recent"] = recent;
  // What the view ray points at now, so a script can aim before it swings.
  nlohmann::json aimed = nullptr;
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  if (surfaces != nullptr && player != nullptr) {
    if (const auto& data = player->RaycastData.Get()) {
      aimed = {{"surface", surfaces->SurfaceNameOf(data->HitInfo().collider.Get())},
               {"distance", data->HitInfo().distance}};
    }
  }
  section["aimed"] = aimed;
}

StateSection hits("hits", WriteHits);

}  // namespace
}  // namespace app
