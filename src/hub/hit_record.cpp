/*
 * Builds hit records from weapon rays and files them in the current controller's bounded log. The
 * ray overload fills in target and surface, then hands the record to the plain overload, which
 * looks up the log.
 */
#include "hub/hit_record.h"

#include <utility>

#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/time.h"
#include "hub/game_controller.h"
#include "hub/surface_database.h"

namespace Emberwild {

void HitLog::Add(HitRecord record) {
  // A time of 0 means unset; a stamp given by the caller is kept.
  if (record.time == 0) record.time = hearth::Time::NowAsDouble();
  m_Recent.push_back(std::move(record));
  while (m_Recent.size() > kKept) m_Recent.pop_front();
  // Not reduced by the trimming above: after 40 hits the log holds 32 and the total is 40.
  ++m_Total;
}

void ReportHit(HitRecord record) {
  if (HitLog* log = GameController::Hits()) log->Add(std::move(record));
}

void ReportHit(std::string weapon, std::string item, const hearth::RaycastHit& hit, float damage) {
  HitRecord record{.weapon = std::move(weapon), .item = std::move(item), .damage = damage, .point = hit.point};
  // When the collider is gone, the hit is still reported, with target and surface left empty.
  if (const hearth::Collider* collider = hit.collider.Get()) {
    record.target = collider->GetGameObject().Path();
    if (SurfaceDatabase* surfaces = GameController::SurfaceDatabase())
      if (const SurfaceData* surface = surfaces->GetSurfaceData(hit)) record.surface = surface->m_Name;
  }
  ReportHit(std::move(record));
}

}  // namespace Emberwild
